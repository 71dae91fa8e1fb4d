/*
 * Loads the rivals a player can chase and shows one of them in the score panel. LoadListEnemy
 * clears the shared lists in Modules, posts the player's score, waits until the post is marked
 * done and then asks for the country's board, from which AppendRivals fills the lists. RivalPanel
 * polls those lists for a limited number of tries and shows the last entry, or a placeholder and
 * the high-score label if they stay empty. The two classes meet through Modules, so the three
 * lists must grow together and keep one order.
 */
#include "online/rival_list.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "online/web_service.h"
#include "platform/net/http.h"
#include "platform/scene/math.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/task.h"
#include "platform/ui/graphics.h"
#include "world/terrain_hooks.h"

namespace game {
namespace {

// A whole number as the service writes it: an optional minus and digits, in 32 bits.
bool ParseScore(std::string_view text, int32_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be used up, so "12x" fails, as does a number beyond 32 bits. from_chars
  // takes no leading '+' or space either.
  return ec == std::errc() && ptr == end;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Follows a path such as "Avatar/Picture" one child at a time. A null panel or a missing child
// gives null, so calls can be nested unchecked.
tv::SceneObject* PanelChild(tv::SceneObject* panel, std::string_view path) {
  tv::SceneObject* o = panel;
  while (o && !path.empty()) {
    const size_t slash = path.find('/');
    o = o->FindChild(std::string(path.substr(0, slash)));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return o;
}

}  // namespace

// Adds the rows that score at least best, leaving out the player's own. With best 50 and own name
// "Ann", the rows Bob 60, Ann 50 and Cy 40 add only Bob. The list pointers must not be null.
int AppendRivals(std::string_view body, float best, const RivalLists& lists, std::string_view ownName) {
  int added = 0;
  const long long own = tv::RoundToInt(best);
  // Without an own name there is no row to leave out, so it counts as already seen.
  bool ownSeen = ownName.empty();
  // A broken line ends the rows ParseBoard returns; a score that is no whole number ends them here.
  for (const tv::protocol::BoardRow& row : tv::protocol::ParseBoard(body).rows) {
    int32_t score = 0;
    if (!ParseScore(row.score, score)) break;
    const float value = static_cast<float>(score);
    // Skips the row instead of stopping, so the board need not be sorted.
    if (value < best) continue;
    if (!ownSeen && score == own && row.name == ownName) {
      // Only the first match is dropped; a later row with the same name and score is kept as a
      // rival.
      ownSeen = true;
      continue;
    }
    lists.names->push_back(row.name);
    lists.avatars->push_back(row.avatar);
    lists.scores->push_back(value);
    ++added;
  }
  return added;
}

void LoadListEnemy::CallStart() {
  statusPost = false;
  Modules.fbNameEnemy.clear();
  Modules.fbAvatarEnemy.clear();
  Modules.fbHighScore.clear();
  // A re-check still waiting from an earlier reset (its post failed) would read the board a second
  // time into the same lists: this reset's chain replaces it.
  CancelInvoke("PostScoreWorld");
  StopAllTasks();
  // Marks answers to earlier requests as out of date. It is raised before the early return, so
  // they are dropped even when no new load starts.
  ++generation_;
  if (Modules.countryEnemy != 1) return;
  // The post is handed statusPost, the flag PostScoreWorld polls before it asks for the board.
  StartTask(PostScoreTask(tv::net::HttpClient::Main(), Env().deviceUniqueIdentifier, statusPost));
  Invoke("PostScoreWorld", 0);
}

void LoadListEnemy::PostScoreWorld() {
  if (!statusPost) {
    Invoke("PostScoreWorld", 1);
    return;
  }
  const std::string country = tv::protocol::OrNull(SaveLoadData::LoadData("CodeCountry", true));
  const int generation = generation_;
  StartTask(RequestTask(tv::net::HttpClient::Main(), Modules.linkGetCountry,
                        tv::protocol::CountryBoardForm(country), Modules.requestTime, Modules.maxTime,
                        [this, generation](const std::string& body) {
                          // The lists were cleared for a newer reset, and a late answer would mix
                          // its rows into them.
                          if (generation != generation_) return;
                          AppendRivals(body, Modules.totalScore,
                                       {&Modules.fbNameEnemy, &Modules.fbAvatarEnemy, &Modules.fbHighScore},
                                       Modules.fbName);
                        }));
}

RivalPanel* RivalPanel::Instance = nullptr;

void RivalPanel::OnCreate() {
  Instance = this;
  TerrainHooks().loadRivalPicture = [](const std::string& url) {
    // Goes through Instance, not a captured panel, so a call after the panel is gone does nothing.
    if (Instance) Instance->LoadImage(url);
  };
}

void RivalPanel::OnDestroy() {
  // If a newer panel has taken over, the hook is its own and must stay.
  if (Instance != this) return;
  Instance = nullptr;
  TerrainHooks().loadRivalPicture = nullptr;
}

void RivalPanel::CheckAvatarEnemy() {
  if (Modules.fbHighScore.empty()) {
    ++Runtime;
    // With Runtime at 0 and maxTime at 3, three calls on an empty list wait again and the fourth
    // goes on to show the placeholder.
    if (Runtime <= maxTime) {
      Invoke("CheckAvatarEnemy", 1);
      return;
    }
  }
  Runtime = 0;
  UpdateAvatarEnemy();
}

void RivalPanel::UpdateAvatarEnemy() {
  if (Modules.startViewOnline) {
    if (tv::SceneObject* duel = Modules.panelViewEnemy.get()) {
      duel->SetActive(true);
      for (const auto& c : duel->components())
        if (c->CallMethod("ResetView")) break;
    }
  } else if (tv::SceneObject* panel = Modules.panelHighScoreNow.get()) {
    panel->SetActive(true);
  }
  // The player's own total is the default target; a rival's score replaces it below when there is
  // one.
  Modules.totalScoreNow = Modules.totalScore;
  tv::SceneObject* panel = Modules.panelHighScoreNow.get();
  tv::SceneObject* avatar = PanelChild(panel, "Avatar");
  tv::SceneObject* name = PanelChild(panel, "TextHighScore");
  auto* text = name ? name->Get<tv::ui::Text>() : nullptr;
  if (!Modules.fbHighScore.empty()) {
    // Picture, name and score are all taken from the end of their lists, so they belong to the
    // same board row.
    if (!Modules.fbAvatarEnemy.empty()) LoadImage(Modules.fbAvatarEnemy.back());
    if (text && !Modules.fbNameEnemy.empty()) text->text = Upper(Modules.fbNameEnemy.back());
    Modules.totalScoreNow = Modules.fbHighScore.back();
    return;
  }
  if (auto* image = avatar ? avatar->Get<tv::ui::Image>() : nullptr) image->sprite = Modules.iconAvatarNull;
  if (auto* picture = PanelChild(avatar, "Picture")) {
    if (auto* raw = picture->Get<tv::ui::RawImage>()) raw->SetPicture(0, 0, {});
  }
  if (text) text->text = LocalText("playHighScore", "HIGH SCORE");
}

void RivalPanel::LoadImage(const std::string& url) {
  tv::SceneObject* picture = PanelChild(PanelChild(Modules.panelHighScoreNow.get(), "Avatar"), "Picture");
  auto* raw = picture ? picture->Get<tv::ui::RawImage>() : nullptr;
  if (!raw) return;
  raw->SetPicture(0, 0, {});  // the last rival's picture goes; the placeholder shows until this one comes
  // The image may be destroyed while the download runs, so both callbacks ask this reference
  // instead of keeping the raw pointer.
  tv::Ref<tv::ui::RawImage> target(raw);
  StartTask(DownloadPictureTask(
      tv::net::HttpClient::Main(), url, [target] { return target.get() != nullptr; },
      [target](const tv::net::Picture& p) {
        if (tv::ui::RawImage* r = target.get()) r->SetPicture(p.width, p.height, p.rgba);
      }));
}

}  // namespace game
