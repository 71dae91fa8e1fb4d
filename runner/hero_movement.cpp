// Lane changes and the remembered swipe.
#include <cmath>

#include "core/modules.h"
#include "core/profile_env.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
// The guide's arrow picture for its angle (0 points left, 90 down, 180 right, 270 up): interface
// images do not turn, so each way has its own picture.
const char* GuideArrowSprite(float arrowZ) {
  static constexpr const char* kByQuarter[] = {"arrow_left", "arrow_down", "arrow_right", "arrow_up"};
  // Rounds to the nearest quarter turn, then wraps into 0 to 3, since C++ % keeps the sign: -90
  // gives -1, then 3 (up), and 450 gives 5, then 1 (down).
  const long quarter = ((std::lround(arrowZ / 90) % 4) + 4) % 4;
  return kByQuarter[quarter];
}
}  // namespace

void HeroController::SetGuideStep(int nextStep, const char* key, const char* english, float arrowZ,
                                  bool hideArrow) {
  // Set before the panel is looked up, so the guide's step advances even when no panel exists to
  // show it.
  Modules.stepGuide = nextStep;
  tv::SceneObject* panel = Modules.panelGameGuide.get();
  if (!panel) return;
  if (tv::SceneObject* text = panel->FindChild("TextGuide"))
    if (auto* t = text->Get<tv::ui::Text>()) t->text = LocalText(key, english);
  if (tv::SceneObject* arrow = panel->FindChild("ArrowGuide")) {
    if (hideArrow)
      arrow->SetActive(false);
    else {
      arrow->transform().SetLocalEulerAngles({0, 0, arrowZ});
      if (auto* image = arrow->Get<tv::ui::Image>()) image->sprite = GuideArrowSprite(arrowZ);
    }
  }
}

namespace {
// Both swipe methods ask this only from an outer lane; inner moves stay free in these modes.
bool EdgeLocked() {
  return GuideRunning() || Modules.useBonus || Modules.useJumper || Modules.useRocket || Modules.useCable;
}
}  // namespace

void HeroController::MoveLeft(bool checkMoreMove) {
  if (!RunInPlay()) return;
  // A swipe during a motion is not run. It is stored as a code in addMoreMove (1 left, 2 right) if
  // checkMoreMove allows, and SetDoneMoveLeftRight replays it on arrival through AutoControlLast.
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = 1;
    return;
  }
  // Past the outer lane the side walls bump the runner back, except where the way must stay clear.
  if (numberLaneOld <= -1 && EdgeLocked()) return;
  // Comes after the refusals above, so a swipe that was turned away or merely remembered does not
  // advance the guide.
  if (GuideRunning() && Modules.stepGuide == 0) SetGuideStep(1, "playSwipeRight", "Swipe right", 180, false);
  Modules.PlayAudioClipFree(Modules.audioSwipeMove, false);
  MoveHero(true);
  PlaySideAni(true);
}

void HeroController::MoveRight(bool checkMoreMove) {
  if (!RunInPlay()) return;
  if (!doneBackHero || !doneMoveLeftRight) {
    if (checkMoreMove) addMoreMove = 2;
    return;
  }
  if (numberLaneOld >= 1 && EdgeLocked()) return;
  if (GuideRunning() && Modules.stepGuide == 1) SetGuideStep(2, "playSwipeUp", "Swipe up", 270, false);
  Modules.PlayAudioClipFree(Modules.audioSwipeMove, false);
  MoveHero(false);
  PlaySideAni(false);
}

void HeroController::MoveHero(bool moveLeft) {
  // On a wall ride, 1 blocks a move to the left and 2 a move to the right; the opposite swipe goes
  // on below and leaves the wall.
  if (handleJumpSkisWall != 0) {
    numberLaneNew = numberLaneOld;
    if ((moveLeft && handleJumpSkisWall == 1) || (!moveLeft && handleJumpSkisWall == 2)) return;  // the wall
  }
  ResetDown(false, false);  // a roll ends with a lane change
  speedMove = numSpeedAct * speedMoveLeftRight;
  ResetCameraFollow();
  // Keeps the centre of the lane being left, not the present x, at the present height.
  oldPointBefore = {moveLeftRight * static_cast<float>(numberLaneOld), position().y, 0};
  // No clamp here: from lane -1 a left move gives -2, so the edge rule rests with MoveLeft and
  // MoveRight.
  numberLaneNew = numberLaneOld + (moveLeft ? -1 : 1);
  doneMoveLeftRight = false;
  sightCheckMove = numberLaneNew < numberLaneOld ? -1 : 1;
  mesStartMove = true;
  stopMoveLeftRight = false;
  // Starting a move drops an older remembered swipe, so it cannot be replayed when this move ends.
  addMoreMove = 0;
}

void HeroController::RunMoveHero(float dt) {
  if (Modules.statusGame == StatusGame::flyScene || Modules.statusGame == StatusGame::bonusEffect)
    mesStartMove = false;
  if (stopMoveLeftRight || !mesStartMove) return;
  // The target takes the runner's current height, so the step changes x and draws z to 0 but
  // leaves a jump or fall alone.
  const tv::Vec3 target{moveLeftRight * static_cast<float>(numberLaneNew), position().y, 0};
  SetPosition(tv::MoveTowards(position(), target, speedMove * dt));
  // The sign of the move makes the remaining distance positive until arrival. Going right to x =
  // 5, 4.9 leaves 0.1 and continues, while 5 leaves 0 and ends the move.
  if ((target.x - position().x) * static_cast<float>(sightCheckMove) <= 0) SetDoneMoveLeftRight();
}

void HeroController::SetDoneMoveLeftRight() {
  handleJumpSkisWall = 0;
  RemoveSpeedSlow();
  // Must be set before AutoControlLast at the end, or the replayed swipe would count as made
  // during a motion and be stored again. numberLaneOld is updated first for the same reason: the
  // replay starts from it.
  doneMoveLeftRight = true;
  mesStartMove = false;
  SetPosition({moveLeftRight * static_cast<float>(numberLaneNew), position().y, 0});
  numberLaneOld = numberLaneNew;
  oldPointBefore = position();
  SetFallingAfterAction(true, true);
  AutoControlLast();
}

void HeroController::AutoControlLast() {
  if (!RunInPlay()) return;
  // Never replayed into the outer edge: a remembered swipe must not throw the runner off the track.
  switch (addMoreMove) {
    case 1: if (numberLaneOld != -1) MoveLeft(true); break;
    case 2: if (numberLaneOld != 1) MoveRight(true); break;
    case 3: MoveUp(true); break;
    case 4: MoveDown(true); break;
    default: break;
  }
}

}  // namespace game
