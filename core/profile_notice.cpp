/*
 * Warns the player about the state of the saved game, one message at a time on a card over the
 * game. Posting a notice marks its kind, logs a line and, when a world exists, makes sure the
 * panel is there. The panel then looks each idle frame for a kind that is posted but not yet
 * shown, puts it up and counts down its time. The two flag arrays are the only link between the
 * halves, so a notice posted while another is on screen simply waits.
 */
#include "core/profile_notice.h"

#include <cstdio>
#include <string>

#include "core/modules.h"
#include "core/profile_env.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

// The notice's enum value indexes both flag arrays and kWords, so a new kind needs this count
// raised and its words added in enum order.
constexpr int kKinds = 3;
bool g_posted[kKinds] = {};
bool g_shown[kKinds] = {};

struct NoticeWords {
  const char* key;
  const char* english;
  const char* log;
};
constexpr NoticeWords kWords[kKinds] = {
    {"noteProfileReadOnly", "Your progress can't be saved right now. Free some space on the device, then restart the game.",
     "the profile cannot be written"},
    {"noteProfileSetAside", "Your saved game was damaged, so it was put aside safely. You are starting fresh.",
     "the profile was set aside"},
    {"noteProfileMemoryOnly", "Playing without saving: your progress will be lost when you quit.",
     "the profile is kept in memory only for this launch"},
};

// The name alone is not enough: the root must also carry the panel component.
tv::SceneObject* FindPanel(tv::World& world) {
  for (tv::SceneObject* root : world.roots())
    if (root->name == "ProfileNotice" && root->Get<ProfileNoticePanel>()) return root;
  return nullptr;
}

tv::ui::Text* AddText(tv::World& world, tv::SceneObject* parent, const char* name, tv::Vec2 anchorMin,
                      tv::Vec2 anchorMax, tv::Vec2 size, tv::Vec2 offset) {
  tv::SceneObject* o = world.CreateObject(name, parent);
  auto* rect = o->Add<tv::ui::UiRect>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->size = size;
  rect->offset = offset;
  return o->Add<tv::ui::Text>();
}

// A rounded dark card across the top third: a gold title over the message.
void BuildPanel(tv::World& world) {
  tv::SceneObject* root = world.CreateObject("ProfileNotice");
  root->persistent = true;
  root->Add<tv::ui::Canvas>()->sortOrder = 1000;  // over every screen and dialog
  auto* group = root->Add<tv::ui::CanvasGroup>();
  // The group and both images let presses through; an image that caught them would block the
  // screen below.
  group->blocksRaycasts = false;
  group->interactable = false;
  tv::SceneObject* card = world.CreateObject("Card", root);
  auto* rect = card->Add<tv::ui::UiRect>();
  rect->anchorMin = rect->anchorMax = {0.5f, 0};
  rect->pivot = {0.5f, 0};
  rect->size = {440, 118};
  rect->offset = {0, 24};
  auto* back = card->Add<tv::ui::Image>();
  back->sprite = "panel";
  back->color = {0.12f, 0.16f, 0.30f, 0.96f};
  back->raycastTarget = false;
  tv::SceneObject* edge = world.CreateObject("Edge", card);
  auto* edgeRect = edge->Add<tv::ui::UiRect>();
  edgeRect->anchorMin = {0, 0};
  edgeRect->anchorMax = {1, 1};
  edgeRect->size = {0, 0};
  auto* outline = edge->Add<tv::ui::Image>();
  outline->sprite = "panel_outline";
  outline->color = {1.0f, 0.82f, 0.25f, 0.9f};
  outline->raycastTarget = false;
  tv::ui::Text* title = AddText(world, card, "Title", {0, 0}, {1, 0}, {-36, 30}, {0, 22});
  title->bold = true;
  title->fontSize = 20;
  title->color = {1.0f, 0.82f, 0.25f, 1};
  tv::ui::Text* body = AddText(world, card, "Message", {0, 0}, {1, 1}, {-36, -52}, {0, 20});
  body->fontSize = 18;
  body->color = {1, 1, 1, 1};
  // Added last, once the objects it looks up by path exist. Renaming "Card", "Title" or "Message"
  // would break those lookups without an error.
  root->Add<ProfileNoticePanel>();
}

}  // namespace

std::string ProfileNoticeText(ProfileNotice notice) {
  const NoticeWords& w = kWords[static_cast<int>(notice)];
  return LocalText(w.key, w.english);
}

void PostProfileNotice(ProfileNotice notice, std::string_view detail) {
  const int i = static_cast<int>(notice);
  // A repeated kind stops here, so its detail is not logged either.
  if (g_posted[i]) return;
  g_posted[i] = true;
  // A string_view need not end in a zero byte, so its length is passed along with the pointer.
  std::fprintf(stderr, "profile: %s%s%.*s\n", kWords[i].log, detail.empty() ? "" : "; ",
               static_cast<int>(detail.size()), detail.data());
  tv::World* world = tv::World::Current();
  if (world && !FindPanel(*world)) BuildPanel(*world);
}

bool ProfileNoticePosted(ProfileNotice notice) { return g_posted[static_cast<int>(notice)]; }

void ResetProfileNotices() {
  // Both flags must go together: with g_shown left set, a kind posted again would be logged but
  // never displayed.
  for (int i = 0; i < kKinds; ++i) g_posted[i] = g_shown[i] = false;
}

void ProfileNoticePanel::Show(ProfileNotice notice) {
  showing_ = static_cast<int>(notice);
  // Marked when it comes up, not when it ends, so OnFrame will not pick the same kind again.
  g_shown[showing_] = true;
  left_ = showSeconds;
  SetTexts();
  // The end of an earlier notice leaves the card inactive.
  if (tv::SceneObject* card = object().Find("Card")) card->SetActive(true);
}

void ProfileNoticePanel::SetTexts() {
  // Remembers which language these texts are in, so OnFrame can see a change.
  const int language = language_ = Modules.indexLanguage;
  // An index outside the list falls back to "EN": with 11 languages, -1 and 11 both do.
  const std::string code =
      language >= 0 && language < static_cast<int>(Env().listLangShort.size()) ? Env().listLangShort[language] : "EN";
  auto set = [&](const char* path, std::string text) {
    tv::SceneObject* o = object().Find(path);
    if (auto* t = o ? o->Get<tv::ui::Text>() : nullptr) {
      t->text = std::move(text);
      t->language = code;  // that language's font: the notice may come in any script
    }
  };
  set("Card/Title", LocalText("noteProfileTitle", "SAVED GAME"));
  set("Card/Message", ProfileNoticeText(static_cast<ProfileNotice>(showing_)));
}

void ProfileNoticePanel::OnFrame(float) {
  if (showing_ >= 0) {
    // Real time rather than the frame's dt, so the countdown also runs while the game is paused.
    left_ -= tv::Time::unscaledDelta();
    if (left_ > 0) {
      if (language_ != Modules.indexLanguage) SetTexts();
      return;
    }
    showing_ = -1;
    // There is no return after this, so a waiting notice takes over the card in the same frame.
    if (tv::SceneObject* card = object().Find("Card")) card->SetActive(false);
  }
  // Waiting notices go by enum order, not by time of posting: with setAside and memoryOnly both
  // waiting, setAside comes first.
  for (int i = 0; i < kKinds; ++i)
    if (g_posted[i] && !g_shown[i]) return Show(static_cast<ProfileNotice>(i));
}

}  // namespace game
