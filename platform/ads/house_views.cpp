#include "platform/ads/house_views.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace tv::ads {

void AdCountdown::Show(double secondsLeft) {
  const int whole = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft - 1e-6)) : 0;
  if (whole == shown_ && format == shownFormat_) return;  // a new language's format shows at once
  shown_ = whole;
  shownFormat_ = format;
  auto* text = object().Get<ui::Text>();
  if (!text) return;
  if (whole == 0 && !doneText.empty()) {
    text->text = doneText;
    return;
  }
  std::string out = format;
  const std::string number = std::to_string(whole);
  if (size_t at = out.find("{s}"); at != std::string::npos) out.replace(at, 3, number);
  text->text = out;
}

void RegisterAdvertComponents() { RegisterComponent<AdCountdown>(); }

namespace house {

namespace {

void SetOffset(SceneObject* o, Vec2 offset) {
  if (auto* r = o ? o->Get<ui::UiRect>() : nullptr) r->offset = offset;
}

void Countdown(SceneObject* view, double secondsLeft) {
  SceneObject* c = view->Find("Countdown");
  if (auto* label = c ? c->GetInChildren<AdCountdown>(true) : nullptr) label->Show(secondsLeft);
}

constexpr float kLaneWidth = 92;
constexpr float kTrackSpeed = 520;  // canvas units a second, top to bottom
constexpr float kRunnerY = 110;     // below the centre, clear of the footer
constexpr int kCoinLanes[] = {1, 1, -1, 0, 0, -1, 1, 0};
constexpr int kCrateLanes[] = {-1, 1, 0};
constexpr float kCoinSpacing = 125, kCoinPhase = 60, kCrateSpacing = 333;

// Everything on the track comes down its lane in a fixed pattern: the place of item i at a scroll.
float ItemY(int i, float spacing, float phase, double scroll) {
  return static_cast<float>(std::fmod(i * spacing + phase + scroll, 1000.0)) - 500.f;
}
double Scroll(double t) { return t * kTrackSpeed; }

bool CrateNear(int lane, double scroll, float from, float to) {
  for (int i = 0; i < 3; ++i) {
    const float y = ItemY(i, kCrateSpacing, 0, scroll);
    if (kCrateLanes[i] == lane && y > from && y < to) return true;
  }
  return false;
}

// The lane the runner heads for at time t: the next coin's, unless a crate is coming down it.
int TargetLane(double t) {
  const double scroll = Scroll(t);
  auto blocked = [&](int lane) { return CrateNear(lane, scroll, kRunnerY - 280, kRunnerY + 60); };
  float best = -1e9f;
  int want = 0;
  for (int i = 0; i < 8; ++i) {
    const float y = ItemY(i, kCoinSpacing, kCoinPhase, scroll);
    if (y < kRunnerY + 10 && y > best && !blocked(kCoinLanes[i])) {
      best = y;
      want = kCoinLanes[i];
    }
  }
  if (!blocked(want)) return want;
  for (int lane : {0, -1, 1})
    if (!blocked(lane)) return lane;
  return want;
}

// Smoothed over the next moments, so the runner slides over instead of jumping.
float RunnerX(double t) {
  float sum = 0;
  for (int k = 0; k < 6; ++k) sum += static_cast<float>(TargetLane(t + k * 0.05));
  return sum / 6 * kLaneWidth;
}

}  // namespace

SceneObject* Open(World& world, const char* templateName, SceneObject* parent) {
  std::string error;
  SceneObject* tpl = world.Template(templateName, &error);
  if (!tpl) {
    std::fprintf(stderr, "adverts: %s\n", error.c_str());
    return nullptr;
  }
  return world.Instantiate(tpl, parent);
}

int ShowOne(SceneObject* holder, int index) {
  if (!holder || holder->children().empty()) return 0;
  const int n = static_cast<int>(holder->children().size());
  const int pick = ((index % n) + n) % n;
  for (int i = 0; i < n; ++i) holder->children()[static_cast<size_t>(i)]->SetActive(i == pick);
  return n;
}

void WireClose(SceneObject* view, std::function<void()> onClose) {
  std::vector<ui::Button*> buttons;
  view->GetAllInChildren(buttons, true);
  for (ui::Button* b : buttons)
    if (b->object().name == "ButtonClose") b->onClick = onClose;
}

void StepInterstitial(SceneObject* view, double shownFor, float closableAfter) {
  const bool closable = shownFor + 1e-9 >= closableAfter;
  if (SceneObject* c = view->Find("Countdown")) {
    c->SetActive(!closable);
    Countdown(view, closableAfter - shownFor);
  }
  if (SceneObject* b = view->Find("ButtonClose"); b && b->activeSelf() != closable) b->SetActive(closable);
}

void StepReel(SceneObject* view, double t, float length, bool rewarded) {
  const double run = std::min(t, static_cast<double>(length));  // the picture stops at the end
  Countdown(view, rewarded ? 0 : length - t);
  // Once paid, the countdown gives way to its "earned" line.
  if (SceneObject* done = view->Find("Countdown/Done"); done && done->activeSelf() != rewarded) {
    done->SetActive(rewarded);
    if (SceneObject* label = view->Find("Countdown/Label")) label->SetActive(!rewarded);
  }
  if (SceneObject* fill = view->Find("Progress/Fill"))
    if (auto* img = fill->Get<ui::Image>()) img->fillAmount = std::clamp(static_cast<float>(run / length), 0.f, 1.f);

  // Three parts of the reel, each with its caption; the board shows in the last.
  const int part = std::min(2, static_cast<int>(run / (length / 3)));
  ShowOne(view->Find("Captions"), part);
  const double scroll = Scroll(run);
  if (SceneObject* dashes = view->Find("Track/Dashes")) {
    int i = 0;
    for (SceneObject* d : dashes->children()) {
      const float column = (i % 2 == 0) ? -kLaneWidth / 2 : kLaneWidth / 2;
      SetOffset(d, {column, ItemY(i / 2, 125.f, 0, scroll)});
      ++i;
    }
  }
  const float runnerX = RunnerX(run);
  if (SceneObject* coins = view->Find("Track/Coins")) {
    int i = 0;
    for (SceneObject* c : coins->children()) {
      const float y = ItemY(i, kCoinSpacing, kCoinPhase, scroll);
      const float x = static_cast<float>(kCoinLanes[i % 8]) * kLaneWidth;
      SetOffset(c, {x, y});
      // Taken once the runner meets it; none lies under a crate.
      const bool taken = y > kRunnerY - 30 && y < 500 && std::fabs(x - RunnerX(run - (y - kRunnerY) / kTrackSpeed)) < 40;
      c->SetActive(!taken && !CrateNear(kCoinLanes[i % 8], scroll, y - 70, y + 70));
      ++i;
    }
  }
  if (SceneObject* crates = view->Find("Track/Crates")) {
    int i = 0;
    for (SceneObject* c : crates->children()) {
      SetOffset(c, {static_cast<float>(kCrateLanes[i % 3]) * kLaneWidth, ItemY(i, kCrateSpacing, 0, scroll)});
      ++i;
    }
  }
  if (SceneObject* runner = view->Find("Track/Runner")) {
    SetOffset(runner, {runnerX, kRunnerY});
    if (SceneObject* board = runner->FindChild("Board")) board->SetActive(part == 2);
  }
}

}  // namespace house
}  // namespace tv::ads
