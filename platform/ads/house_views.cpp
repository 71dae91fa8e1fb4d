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
  if (whole == shown_) return;
  shown_ = whole;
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

// The runner's lane through the reel: a dodge every second or so, the same at every showing.
constexpr int kRunnerLanes[] = {0, -1, -1, 0, 1, 1, 0, -1, 0, 1, 0, 0, -1, 1, 0, 0};
constexpr float kLaneWidth = 92;
constexpr float kTrackSpeed = 520;  // canvas units a second, top to bottom

float RunnerX(double t) {
  const int n = static_cast<int>(std::size(kRunnerLanes));
  const double beat = 1.0;
  const int i = static_cast<int>(t / beat);
  const float from = static_cast<float>(kRunnerLanes[std::clamp(i, 0, n - 1)]);
  const float to = static_cast<float>(kRunnerLanes[std::clamp(i + 1, 0, n - 1)]);
  // Holds its lane most of the beat, then slides over in the last fifth.
  const float k = std::clamp(static_cast<float>((t - i * beat) / beat - 0.8) / 0.2f, 0.f, 1.f);
  return (from + (to - from) * k * k * (3 - 2 * k)) * kLaneWidth;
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
  if (SceneObject* fill = view->Find("Progress/Fill"))
    if (auto* img = fill->Get<ui::Image>()) img->fillAmount = std::clamp(static_cast<float>(run / length), 0.f, 1.f);

  // Three parts of the reel, each with its caption; the board shows in the last.
  const int part = std::min(2, static_cast<int>(run / (length / 3)));
  ShowOne(view->Find("Captions"), part);
  const float scroll = static_cast<float>(std::fmod(run * kTrackSpeed, 1000.0));
  if (SceneObject* dashes = view->Find("Track/Dashes")) {
    int i = 0;
    for (SceneObject* d : dashes->children()) {
      const float column = (i % 2 == 0) ? -kLaneWidth / 2 : kLaneWidth / 2;
      const float y = std::fmod(static_cast<float>(i / 2) * 125.f + scroll, 1000.f) - 500.f;
      SetOffset(d, {column, y});
      ++i;
    }
  }
  // Coins and crates come down their lanes in a fixed pattern; a coin the runner meets is taken.
  const float runnerX = RunnerX(run);
  const float runnerY = 220;
  auto drift = [&](SceneObject* holder, float spacing, float phase, const int* lanes, int laneCount, bool takeable) {
    if (!holder) return;
    int i = 0;
    for (SceneObject* o : holder->children()) {
      const float y = std::fmod(static_cast<float>(i) * spacing + phase + scroll, 1000.f) - 500.f;
      const float x = static_cast<float>(lanes[i % laneCount]) * kLaneWidth;
      SetOffset(o, {x, y});
      if (takeable) o->SetActive(!(std::fabs(y - runnerY) < 40 && std::fabs(x - runnerX) < 40));
      ++i;
    }
  };
  static constexpr int kCoinLanes[] = {1, 1, -1, 0, 0, -1, 1, 0};
  static constexpr int kCrateLanes[] = {-1, 1, 0};
  drift(view->Find("Track/Coins"), 125.f, 60.f, kCoinLanes, 8, true);
  drift(view->Find("Track/Crates"), 333.f, 0.f, kCrateLanes, 3, false);
  if (SceneObject* runner = view->Find("Track/Runner")) {
    SetOffset(runner, {runnerX, runnerY});
    if (SceneObject* board = runner->FindChild("Board")) board->SetActive(part == 2);
  }
}

}  // namespace house
}  // namespace tv::ads
