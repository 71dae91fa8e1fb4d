#pragma once
// One score board as the player sees it: a list made from a template whose child "Content" holds a
// row "Item" with children "Avatar" (a picture with a placeholder), "Name", "Score" and "Index".
//
//   BoardList list;
//   if (list.Build(world, templateRef, tv::protocol::ParseBoard(body), parent, point, Modules.colorListLine))
//     for (const auto& row : list.rows) owner.StartTask(list.LoadPicture(client, row.index, row.avatar));
//
// Rows keep the service's order; a row's number is its line position + 1 (empty lines count). Rows at
// odd line positions take the list line colour; the player's own row (the name and score just posted)
// takes the highlight colour.
//
// Does not: download anything by itself (the screen owns the picture tasks, which stop when it is
// hidden), or keep the old list: a successful build destroys it.

#include <string>
#include <vector>

#include "online/protocol.h"
#include "platform/net/http.h"
#include "platform/scene/handle.h"
#include "platform/scene/math.h"
#include "platform/scene/task.h"

namespace tv {
class World;
class SceneObject;
}  // namespace tv

namespace game {

struct BoardOwnRow {
  std::string name;   // "" never matches
  std::string score;  // as the board writes it
  tv::Color color{1, 0.84f, 0.31f, 1};
};

class BoardList {
 public:
  struct Row {
    int index = 0;  // position in the built list (and in `pictures`)
    std::string avatar;
    tv::ObjectRef avatarObject;
  };
  tv::ObjectRef panel;                    // the built list; null before the first build
  std::vector<tv::net::Picture> pictures;  // one slot per shown row, filled as pictures arrive
  std::vector<Row> rows;

  // False, and nothing changed, for no data or a broken answer; else the old list is destroyed and
  // the new one placed at `point` under `parent`.
  bool Build(tv::World& world, const tv::ObjectRef& listTemplate, const tv::protocol::BoardParse& board,
             const tv::ObjectRef& parent, tv::Vec3 point, tv::Color lineColor, const BoardOwnRow& own = {});
  bool built() const { return panel.get() != nullptr; }
  // Downloads row `index`'s picture into its "Avatar" (kept in `pictures` too).
  tv::Task LoadPicture(tv::net::HttpClient& client, int index, std::string url);
  void Destroy(tv::World& world);
};

}  // namespace game
