// Which clip the runner plays, for the normal running style, and the return to running when a one-shot
// clip ends. The clip that is playing is state: a jump clip blocks the next jump until it is replaced.
#include "core/modules.h"
#include "platform/anim/clip_player.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
int Kind(TypeAniRun t) { return static_cast<int>(t); }

const std::string* Pick(const std::vector<std::string>& list) {
  if (list.empty()) return nullptr;
  return &list[static_cast<size_t>(tv::Random::Range(0, static_cast<int>(list.size())))];
}
}  // namespace

tv::ClipPlayer* HeroController::clipPlayer() const {
  tv::SceneObject* o = aniHero.get();
  return o ? o->Get<tv::ClipPlayer>() : object().Get<tv::ClipPlayer>();
}

void HeroController::CallAniNew(std::string_view clip, TypeAniRun typeAni, bool loopAni, float speedMore,
                                float speedAdd, float maxSpeed) {
  tv::ClipPlayer* player = clipPlayer();
  if (!player || clip.empty()) return;
  tv::ClipState* state = player->State(clip);
  if (!state) return;
  float speed = speedAdd + numSpeedAni * speedMore;
  if (maxSpeed != -1 && speed > maxSpeed) speed = maxSpeed;
  mesAniRunNow = typeAni;
  state->speed = speed;
  state->time = 0;
  state->wrap = loopAni ? tv::WrapMode::Loop : tv::WrapMode::Once;
  player->Play(clip);
}

float HeroController::CallAniMenu(std::string_view clip, float speedAni, bool loopAni) {
  tv::ClipPlayer* player = clipPlayer();
  if (!player || clip.empty() || speedAni <= 0) return 0;
  tv::ClipState* state = player->State(clip);
  if (!state) return 0;
  state->speed = speedAni;
  state->wrap = loopAni ? tv::WrapMode::Loop : tv::WrapMode::Once;
  const float length = state->length();
  player->Play(clip);
  return length / speedAni;
}

bool HeroController::CheckAniRunBasic() const {
  return Kind(mesAniRunNow) >= Kind(TypeAniRun::runNormal) && Kind(mesAniRunNow) <= Kind(TypeAniRun::runJumper);
}

bool HeroController::CheckAniAllowReturnRun() const {
  return !(Kind(mesAniRunNow) >= Kind(TypeAniRun::jumpNormal) && Kind(mesAniRunNow) <= Kind(TypeAniRun::fallJumper));
}

bool HeroController::CheckAniAllowJump() const {
  const bool jumping = Kind(mesAniRunNow) >= Kind(TypeAniRun::jumpNormal) &&
                       Kind(mesAniRunNow) <= Kind(TypeAniRun::jumpSkisMagnetPower);
  return !jumping && CheckAniAllowDown();
}

bool HeroController::CheckAniAllowDown() const {
  return !(Modules.useRocket || Modules.useJumper || Modules.useCable);
}

bool HeroController::CheckAniAllowSkis() const { return !Modules.useSkis && CheckAniAllowDown(); }

void HeroController::ReturnRunBasic() {
  tv::ClipPlayer* player = clipPlayer();
  if (!player) return;
  if (RunInPlay() && !CheckAniRunBasic() && !player->IsPlaying()) SetReturnRunBasic(true);
}

void HeroController::SetReturnRunBasic(bool autoReturn) {
  if (ResetDown(true, true) || overBonusRoad) return;  // the roll ended over a drop: falling instead
  if (autoReturn && !CheckAniAllowReturnRun()) return;  // a jump or fall clip waits for the landing
  PlayRunStyle();
  statusHero = StatusHero::run;
  AutoControlLast();
}

void HeroController::SetAniFalling() {
  if (typeAniRun == TypeAniRun::runNormal && !aniFallNormal.empty())
    CallAniNew(aniFallNormal, TypeAniRun::fallNormal, false, 1, 0, -1);
  statusHero = StatusHero::fall;
}

void HeroController::PlaySideAni(bool left) {
  const bool flying = Modules.useJumper || Modules.useRocket || Modules.useCable;
  if (!(doneJumpHero || flying) || checkFalling) return;
  if (typeAniRun != TypeAniRun::runNormal) return;
  if (left)
    CallAniNew(aniLeftNormal, TypeAniRun::moveNormalLeft, false, 0.75f, 0, -1);
  else
    CallAniNew(aniRightNormal, TypeAniRun::moveNormalRight, false, 0.75f, 0, -1);
}

void HeroController::PlayJumpAni() {
  if (typeAniRun != TypeAniRun::runNormal) return;
  if (Modules.usePower) {
    if (const std::string* c = Pick(aniJumpPower)) CallAniNew(*c, TypeAniRun::jumpPower, true, 2, 0, -1);
  } else if (const std::string* c = Pick(aniJumpNormal)) {
    CallAniNew(*c, TypeAniRun::jumpNormal, false, 1.75f, 0, -1);
  }
}

void HeroController::PlayDownAni() {
  if (typeAniRun != TypeAniRun::runNormal) return;
  if (const std::string* c = Pick(aniDownNormal)) CallAniNew(*c, TypeAniRun::downNormal, false, 1, 0, -1);
}

}  // namespace game
