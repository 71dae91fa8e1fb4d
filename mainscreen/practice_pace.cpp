/*
 * Sets the game's pace each frame from the run state and the practice speed, and keeps the
 * practice label in step. Pace is separate from the time scale that a pause sets to 0, so the two
 * do not overwrite each other. The practice flag is only raised here; the run reset clears it.
 */
#include "mainscreen/practice_pace.h"

#include <string>

#include "core/modules.h"
#include "core/profile_env.h"
#include "mainscreen/screen_widgets.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"

namespace game {
namespace {

constexpr int kArabic = 6;

// A crash still counts as under way: without over, slowest_ would fall back to 100 and a continued
// run would forget its slower stretch.
bool RunUnderWay(StatusGame s) {
  return s == StatusGame::start || s == StatusGame::play || s == StatusGame::flyScene || s == StatusGame::over ||
         s == StatusGame::bonusEffect;
}

std::string Digits(std::string text) {
  if (Modules.indexLanguage != kArabic) return text;
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9')
      out += std::string{"\xD9"} + static_cast<char>('\xA0' + (c - '0'));  // U+0660..U+0669
    else
      out += c;
  return out;
}

}  // namespace

std::string PracticeLabelText(int percent) {
  std::string text = LocalText("playPractice", "PRACTICE ? %: no score, no rewards");
  const size_t mark = text.find('?');
  if (mark != std::string::npos) text.replace(mark, 1, Digits(std::to_string(percent)));
  return text;
}

void PracticePace::OnFrame(float) {
  const bool running = RunUnderWay(Modules.statusGame);
  const int speed = Modules.practiceSpeed;
  const bool slow = running && speed < 100 && speed > 0;
  if (slow) Modules.practiceRun = true;
  if (!running) slowest_ = 100;
  // Speeds of 85, then 70, then 100 leave slowest_ at 70, so the label still says 70 while the
  // pace is 1.
  if (slow && speed < slowest_) slowest_ = speed;
  tv::Time::SetPace(slow ? static_cast<float>(speed) / 100.f : 1.f);

  tv::SceneObject* panel = label.get();
  if (!panel) return;
  const bool shown = running && Modules.PracticeRun();
  if (panel->activeSelf() != shown) panel->SetActive(shown);
  // The run is told by the slowest speed it went at: back at 100 % it is still that practice run.
  const int told = slowest_ < 100 ? slowest_ : speed;
  if (!shown || (told == shownSpeed_ && Modules.indexLanguage == shownLanguage_)) return;
  // Stored before the child lookup, so a panel without a "Text" child is not searched again every
  // frame.
  shownSpeed_ = told;
  shownLanguage_ = Modules.indexLanguage;
  tv::SceneObject* text = panel->FindChild("Text");
  if (!text) return;
  SetLanguageFont(text->ref());
  SetText(text->ref(), PracticeLabelText(told));
}

void PracticePace::OnDestroy() {
  if (tv::World::Current()) tv::Time::SetPace(1);  // the next scene starts at full pace
}

}  // namespace game
