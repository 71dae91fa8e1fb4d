// The touch area: one runner call per swipe, decided as soon as the finger has travelled past the
// threshold, and a second tap close to the first within 0.25 s for the hoverboard. With tap zones on,
// a touch let go before it became a swipe steers by where it fell: the left or right third of the
// screen changes lane, the top or bottom half of the middle third jumps or rolls.
#include <cmath>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "runner/hero_controller.h"

namespace game {

tv::Vec2 PageMainGame::screen() const {
  if (screen_.x > 0 && screen_.y > 0) return screen_;
  return tv::Input::Get().screenSize();
}

void PageMainGame::ReadTouchArea() {
  tv::Input& in = tv::Input::Get();
  const float height = screen().y;
  for (const tv::PointerEvent& e : in.pointerEvents()) {
    if (e.consumedByUi) continue;
    pointer_ = {e.position.x, height - e.position.y};  // the input counts y down from the top
    switch (e.phase) {
      case tv::PointerPhase::Press:
        pressPlaced_ = e.placed;
        InputButtonDown();
        // In the menu the whole touch area is the tap-to-play control: a press released without a swipe.
        tapPlayArmed_ = Modules.statusGame == StatusGame::menu && CheckNoMessageShow();
        break;
      case tv::PointerPhase::Hold:
        InputButtonStay();
        if (!firstSwipe_) tapPlayArmed_ = false;
        break;
      case tv::PointerPhase::Release: {
        const bool tapped = tapPlayArmed_ && firstSwipe_;
        tapPlayArmed_ = false;
        InputButtonUp();
        if (tapped && Modules.statusGame == StatusGame::menu) {
          tv::SceneObject* menu = containUIMenu.get();
          if (!menu || menu->activeInHierarchy()) ClickPlayGame(true);
        }
        break;
      }
    }
  }
}

void PageMainGame::InputButtonDown() {
  const tv::Vec2 p = pointer_;
  const float d = (p - oldTap_).Length();
  const float limit = screen().x / 480.f * 10.f;
  if (d > limit) {  // a first tap, or one far from the last
    oldTap_ = p;
    CancelInvoke("ResetDoubleTap");
    Invoke("ResetDoubleTap", 0.25f);
  } else {
    if (HeroController* h = hero()) h->UseSkis();
    oldTap_ = {-1000, -1000};
  }
  startPos_ = p;
  firstSwipe_ = true;
  rodeSkis_ = d <= limit;  // the second tap of a double tap rides, it does not steer too
}

std::string_view PageMainGame::TapZoneAt(tv::Vec2 p) const {
  const tv::Vec2 size = screen();
  if (p.x < size.x / 3) return "left";
  if (p.x > size.x * 2 / 3) return "right";
  return p.y >= size.y / 2 ? "up" : "down";  // y counts up from the bottom here
}

void PageMainGame::TapZone() {
  // A key's or button's tap (Enter, Space) has no place on the screen: it steers nothing.
  if (Modules.tapZones < 1 || Modules.statusGame == StatusGame::menu || rodeSkis_ || !pressPlaced_) return;
  HeroController* h = hero();
  if (!h) return;
  const std::string_view zone = TapZoneAt(pointer_);
  lastTapZone_ = zone;
  if (zone == "left") h->MoveLeft(true);
  else if (zone == "right") h->MoveRight(true);
  else if (zone == "up") h->MoveUp(true);
  else h->MoveDown(true);
}

void PageMainGame::ResetDoubleTap() { oldTap_ = {-1000, -1000}; }

void PageMainGame::InputButtonUp() {
  if (firstSwipe_) TapZone();  // let go before it became a swipe: a tap
  rodeSkis_ = false;
  pressPlaced_ = true;
  firstSwipe_ = false;
  oldSwipe_ = {};
}

void PageMainGame::InputButtonStay() {
  if (!firstSwipe_) return;
  const tv::Vec2 p = pointer_;
  const float dx = p.x - startPos_.x, dy = p.y - startPos_.y;
  const tv::Vec2 size = screen();
  HeroController* h = hero();
  if (std::fabs(dx) > std::fabs(dy)) {
    if (std::fabs(dx) <= minSwipeDistX * size.x / Modules.KTCScenes.x) return;
    const bool first = oldSwipe_.empty();
    if (dx > 0) {
      oldSwipe_ = "right";
      if (h) h->MoveRight(first);
    } else {
      oldSwipe_ = "left";
      if (h) h->MoveLeft(first);
    }
  } else {  // ties go vertical
    if (std::fabs(dy) <= minSwipeDistY * size.y / Modules.KTCScenes.y) return;
    const bool first = oldSwipe_.empty();
    if (dy > 0) {
      oldSwipe_ = "up";
      if (h) h->MoveUp(first);
    } else {
      oldSwipe_ = "down";
      if (h) h->MoveDown(first);
    }
  }
  firstSwipe_ = false;
}

bool PageMainGame::CheckNoMessageShow() const {
  const tv::ObjectRef* dialogs[] = {&mesSetting,         &mesPauseGame,           &Modules.mesSaveMeBox,
                                    &Modules.mesNotEnoughKey, &getSkisBox,       &getKeysBox,
                                    &missionsBox,        &challengeBox,           &listLanguageBox,
                                    &mesCountTime,       &rateBox,                &shareFBBox,
                                    &inviteFBBox,        &networkBox,             &roomBox,
                                    &findOpponentsBox,   &Modules.bonusFirstBox,  &Modules.resultOnlineBox};
  for (const tv::ObjectRef* d : dialogs)
    if (tv::SceneObject* o = d->get(); o && o->activeInHierarchy()) return false;
  return true;
}

}  // namespace game
