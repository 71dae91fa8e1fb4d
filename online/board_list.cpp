/*
 * Builds a score list from a template and fills in its pictures as they arrive. Build gives each
 * row an entry in rows and an empty slot in pictures at the same index, which LoadPicture uses
 * later. Objects are kept as handles, because a list can be destroyed while a download is still
 * running.
 */
#include "online/board_list.h"

#include "online/web_service.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "platform/ui/rect_layout.h"

namespace game {
namespace {

void SetChildText(tv::SceneObject* row, const char* child, const std::string& text) {
  tv::SceneObject* o = row->FindChild(child);
  if (auto* t = o ? o->Get<tv::ui::Text>() : nullptr) {
    t->richText = false;  // names are the players' own words
    t->text = text;
  }
}

}  // namespace

void BoardList::Destroy(tv::World& world) {
  if (tv::SceneObject* old = panel.get()) world.Destroy(old);
  panel = {};
  rows.clear();
  pictures.clear();
}

bool BoardList::Build(tv::World& world, const tv::ObjectRef& listTemplate, const tv::protocol::BoardParse& board,
                      const tv::ObjectRef& parent, tv::Vec3 point, tv::Color lineColor, const BoardOwnRow& own) {
  if (board.rows.empty() || board.broken) return false;
  const tv::SceneObject* tpl = listTemplate.get();
  if (!tpl) return false;
  Destroy(world);
  tv::SceneObject* list = world.Instantiate(tpl, parent.get());
  list->SetActive(true);
  list->transform().SetLocalPosition(point);
  panel = list->ref();
  tv::SceneObject* content = list->FindChild("Content");
  tv::SceneObject* item = content ? content->FindChild("Item") : nullptr;
  if (!item) return true;  // a template without rows: an empty list
  bool ownShown = false;
  for (size_t k = 0; k < board.rows.size(); ++k) {
    const tv::protocol::BoardRow& r = board.rows[k];
    // The template's own Item becomes row 0 and the rest are copies of it: three scores need two
    // copies.
    tv::SceneObject* row = k == 0 ? item : world.Instantiate(item, content);
    row->SetActive(true);
    SetChildText(row, "Name", r.name);
    SetChildText(row, "Score", r.score);
    SetChildText(row, "Index", std::to_string(r.number));
    if (auto* back = row->Get<tv::ui::Image>()) {
      // Goes by the row's number, not by k, so 2 and 4 are coloured even if an empty line was
      // skipped.
      if ((r.number - 1) % 2 == 1) back->color = lineColor;
      // Runs after the striping so the highlight wins, and only for the first match: another
      // player with the same name and score is not marked.
      if (!ownShown && !own.name.empty() && r.name == own.name && r.score == own.score) {
        back->color = own.color;
        ownShown = true;
      }
    }
    pictures.emplace_back();
    tv::SceneObject* avatar = row->FindChild("Avatar");
    rows.push_back({static_cast<int>(k), r.avatar, avatar ? avatar->ref() : tv::ObjectRef{}});
  }
  return true;
}

tv::Task BoardList::LoadPicture(tv::net::HttpClient& client, int index, std::string url) {
  // An index out of range gives an empty handle, so nothing is drawn. The callback also holds
  // this, so the BoardList must still exist when the picture arrives.
  tv::ObjectRef target = index >= 0 && index < static_cast<int>(rows.size()) ? rows[index].avatarObject : tv::ObjectRef{};
  tv::ObjectRef list = panel;
  return DownloadPictureTask(
      client, std::move(url), [target] { return target.get() != nullptr; },
      [this, target, list, index](const tv::net::Picture& p) {
        tv::SceneObject* o = target.get();
        auto* raw = o ? o->Get<tv::ui::RawImage>() : nullptr;
        if (!raw) return;
        // A list rebuilt meanwhile has its own slots: only this list's slot takes the picture.
        if (list.get() && list.get() == panel.get() && index < static_cast<int>(pictures.size())) pictures[index] = p;
        raw->SetPicture(p.width, p.height, p.rgba);
      });
}

}  // namespace game
