// Which clip the runner plays for each running style and action, and the return to running when a
// one-shot clip ends. The clip that is playing is state: a jump clip blocks the next jump until it is
// replaced, and a jump or fall clip keeps the automatic return waiting for the landing.
#include "core/modules.h"
#include "platform/anim/clip_player.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
int Kind(TypeAniRun t) { return static_cast<int>(t); }
// Tests a stretch of the enum, so the order of TypeAniRun matters: a value added or moved between
// two bounds changes the jump and return rules below.
bool InRange(TypeAniRun t, TypeAniRun lo, TypeAniRun hi) { return Kind(t) >= Kind(lo) && Kind(t) <= Kind(hi); }

// Relies on the upper bound of Range being exclusive: three clips give an index of 0 to 2. The
// pointer goes into the list itself, so it must be used before the list changes.
const std::string* Pick(const std::vector<std::string>& list) {
  if (list.empty()) return nullptr;
  return &list[static_cast<size_t>(tv::Random::Range(0, static_cast<int>(list.size())))];
}

bool Flying() { return Modules.useRocket || Modules.useJumper || Modules.useCable; }
}  // namespace

// Falls back to the runner's own object when aniHero is not set. An aniHero without a player gives
// null, which the callers treat as having no clip.
tv::ClipPlayer* HeroController::clipPlayer() const {
  tv::SceneObject* o = aniHero.get();
  return o ? o->Get<tv::ClipPlayer>() : object().Get<tv::ClipPlayer>();
}

// The speed is speedAdd + numSpeedAni * speedMore, with -1 for no cap. At a numSpeedAni of 3, a
// factor of 1.75 gives 5.25, while a running clip with a cap of 1.75 is cut from 3 to 1.75.
// mesAniRunNow changes after the clip is found, so a missing clip leaves the old kind and its
// rules in force.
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
  // Rewinds, so a clip that is asked for again starts from its beginning.
  state->time = 0;
  state->wrap = loopAni ? tv::WrapMode::Loop : tv::WrapMode::Once;
  player->Play(clip);
}

// Returns the seconds one pass takes at this speed, 0 when nothing was started. mesAniRunNow is
// left as it was, so the checks below do not learn of this clip.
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
  return InRange(mesAniRunNow, TypeAniRun::runNormal, TypeAniRun::runJumper);
}

// The range runs on to fallJumper, past the jump kinds, because a fall clip that ends in the air
// must not turn into running either.
bool HeroController::CheckAniAllowReturnRun() const {
  return !InRange(mesAniRunNow, TypeAniRun::jumpNormal, TypeAniRun::fallJumper);
}

// Stops at jumpSkisMagnetPower, short of the bound in CheckAniAllowReturnRun. A jump clip blocks
// by its kind, even after it has finished playing, until another clip sets a new kind.
bool HeroController::CheckAniAllowJump() const {
  return !InRange(mesAniRunNow, TypeAniRun::jumpNormal, TypeAniRun::jumpSkisMagnetPower) && CheckAniAllowDown();
}

bool HeroController::CheckAniAllowDown() const { return !Flying(); }

bool HeroController::CheckAniAllowSkis() const { return !Modules.useSkis && CheckAniAllowDown(); }

// Acts once the player has stopped, which a looping clip does not do by itself. A one-shot clip
// therefore leads back to the running style from here, while a running loop is left alone.
void HeroController::ReturnRunBasic() {
  tv::ClipPlayer* player = clipPlayer();
  if (!player || player->IsPlaying()) return;
  const StatusGame status = Modules.statusGame;
  if (status == StatusGame::flyScene) {
    if (mesAniRunNow == TypeAniRun::balloonDown) {
      SetReturnRunBasic(true);
      Modules.statusGame = StatusGame::play;  // the balloon trip is over
    } else if (mesAniRunNow == TypeAniRun::balloonUp) {
      CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1, 0, Modules.maxSpeedAni);
      FlyBalloon();  // the climb is over: the flight itself takes the runner up
    }
  }
  // The crushed runner's glass crack (status over, fallB) is shown by OnFrame once its clip is down.
  if (RunInPlay() && !CheckAniRunBasic()) SetReturnRunBasic(true);
}

// With autoReturn the call comes from a clip that ran out, and a jump or fall kind refuses it.
// Passing false skips that refusal and starts the running clip at once. The early returns leave
// statusHero as it is here.
void HeroController::SetReturnRunBasic(bool autoReturn) {
  if (ResetDown(true, true) || overBonusRoad) return;  // the roll ended over a drop: falling instead
  if (autoReturn && !CheckAniAllowReturnRun()) return;  // a jump or fall clip waits for the landing
  if (mesAniRunNow == TypeAniRun::callSkis) {
    // The board has been called: ride it. The swipe remembered during the call is not replayed.
    if (typeAniRun == TypeAniRun::runSkis)
      CallAniNew(aniRunSkis, TypeAniRun::runSkis, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
    else if (typeAniRun == TypeAniRun::runSkisMagnet)
      CallAniNew(aniRunSkisMagnet, TypeAniRun::runSkisMagnet, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
    // This branch returns before AutoControlLast, and that is what leaves the remembered swipe
    // untouched.
    RemoveSpeedSlow();
    statusHero = StatusHero::run;
    return;
  }
  // typeAniRun says which style to go back to, while mesAniRunNow says what is playing now. A
  // style outside this range starts no clip, yet the runner still counts as running.
  if (InRange(typeAniRun, TypeAniRun::runNormal, TypeAniRun::runJumper)) {
    PlayRunStyle();
    if (typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet)
      if (tv::SceneObject* board = skisHide.get()) board->SetActive(true);
  }
  statusHero = StatusHero::run;
  // Comes last, when the clip and statusHero already say running, so what it starts is not
  // overwritten by them.
  AutoControlLast();
}

// Plays the fall clip of the current style once, at plain speed and without a cap. A style with no
// row or an empty clip name still ends in the fall state, so the rest of the runner's logic does
// not depend on a clip.
void HeroController::SetAniFalling() {
  struct Row {
    TypeAniRun style;
    const std::string HeroController::*clip;
    TypeAniRun kind;
  };
  // The rows hold member pointers, not strings, so one constant table serves whatever names the
  // runner's fields hold at the time of the call.
  static constexpr Row rows[] = {
      {TypeAniRun::runNormal, &HeroController::aniFallNormal, TypeAniRun::fallNormal},
      {TypeAniRun::runMagnet, &HeroController::aniFallMagnet, TypeAniRun::fallMagnet},
      {TypeAniRun::runSkis, &HeroController::aniFallSkis, TypeAniRun::fallSkis},
      {TypeAniRun::runSkisMagnet, &HeroController::aniFallSkisMagnet, TypeAniRun::fallSkisMagnet},
  };
  for (const Row& r : rows)
    if (typeAniRun == r.style && !(this->*r.clip).empty()) {
      CallAniNew(this->*r.clip, r.kind, false, 1, 0, -1);
      break;
    }
  statusHero = StatusHero::fall;  // the flight styles fall without a clip of their own
}

// In mid-jump or while falling no side clip starts. It would replace the jump or fall kind, which
// is what blocks the next jump and holds back the return to running. In flight doneJumpHero does
// not matter.
void HeroController::PlaySideAni(bool left) {
  if (!(doneJumpHero || Flying()) || checkFalling) return;
  struct Row {
    TypeAniRun style;
    const std::string HeroController::*leftClip;
    const std::string HeroController::*rightClip;
    TypeAniRun leftKind, rightKind;
  };
  static constexpr Row singles[] = {
      {TypeAniRun::runNormal, &HeroController::aniLeftNormal, &HeroController::aniRightNormal,
       TypeAniRun::moveNormalLeft, TypeAniRun::moveNormalRight},
      {TypeAniRun::runMagnet, &HeroController::aniLeftMagnet, &HeroController::aniRightMagnet,
       TypeAniRun::moveMagnetLeft, TypeAniRun::moveMagnetRight},
      {TypeAniRun::runSkis, &HeroController::aniLeftSkis, &HeroController::aniRightSkis, TypeAniRun::moveSkisLeft,
       TypeAniRun::moveSkisRight},
      {TypeAniRun::runSkisMagnet, &HeroController::aniLeftSkisMagnet, &HeroController::aniRightSkisMagnet,
       TypeAniRun::moveSkisMagnetLeft, TypeAniRun::moveSkisMagnetRight},
      {TypeAniRun::runRocket, &HeroController::aniLeftRocket, &HeroController::aniRightRocket,
       TypeAniRun::moveRocketLeft, TypeAniRun::moveRocketRight},
      {TypeAniRun::runRocketMagnet, &HeroController::aniLeftRocketMagnet, &HeroController::aniRightRocketMagnet,
       TypeAniRun::moveRocketMagnetLeft, TypeAniRun::moveRocketMagnetRight},
  };
  for (const Row& r : singles)
    if (typeAniRun == r.style) {
      // A factor of 0.75 makes the side step slower than the style's plain speed: 3 becomes 2.25.
      // The clip runs once, and ReturnRunBasic then brings the running clip back.
      CallAniNew(this->*(left ? r.leftClip : r.rightClip), left ? r.leftKind : r.rightKind, false, 0.75f, 0, -1);
      return;
    }
  // The hoverbike leans into the turn one of several ways; the trampoline has no side clip.
  const std::vector<std::string>* list = nullptr;
  TypeAniRun kind = TypeAniRun::none;
  if (typeAniRun == TypeAniRun::runCable) {
    list = left ? &aniLeftCable : &aniRightCable;
    kind = left ? TypeAniRun::moveCableLeft : TypeAniRun::moveCableRight;
  } else if (typeAniRun == TypeAniRun::runCableMagnet) {
    list = left ? &aniLeftCableMagnet : &aniRightCableMagnet;
    kind = left ? TypeAniRun::moveCableMagnetLeft : TypeAniRun::moveCableMagnetRight;
  }
  // An empty list or another style starts nothing, so the present clip and its kind go on.
  if (list)
    if (const std::string* c = Pick(*list)) CallAniNew(*c, kind, false, 0.75f, 0, -1);
}

// Picks one clip at random from the list of the current style. The sneakers choose between two
// lists, and an empty power list does not fall back to the plain one. At a numSpeedAni of 3 a
// looping power jump runs at 6, the others at 5.25. The jump itself is not started here, so a
// missing clip does not stop it.
void HeroController::PlayJumpAni() {
  struct Row {
    TypeAniRun style;
    const std::vector<std::string> HeroController::*power;
    TypeAniRun powerKind;
    bool powerLoops;  // on foot the sneakers' long hang loops its clip until the landing
    const std::vector<std::string> HeroController::*plain;
    TypeAniRun plainKind;
  };
  static constexpr Row rows[] = {
      {TypeAniRun::runNormal, &HeroController::aniJumpPower, TypeAniRun::jumpPower, true,
       &HeroController::aniJumpNormal, TypeAniRun::jumpNormal},
      {TypeAniRun::runMagnet, &HeroController::aniJumpMagnetPower, TypeAniRun::jumpMagnetPower, true,
       &HeroController::aniJumpMagnet, TypeAniRun::jumpMagnet},
      {TypeAniRun::runSkis, &HeroController::aniJumpSkisPower, TypeAniRun::jumpSkisPower, false,
       &HeroController::aniJumpSkis, TypeAniRun::jumpSkis},
      {TypeAniRun::runSkisMagnet, &HeroController::aniJumpSkisMagnetPower, TypeAniRun::jumpSkisMagnetPower, false,
       &HeroController::aniJumpSkisMagnet, TypeAniRun::jumpSkisMagnet},
  };
  for (const Row& r : rows) {
    if (typeAniRun != r.style) continue;
    if (Modules.usePower) {
      if (const std::string* c = Pick(this->*r.power))
        CallAniNew(*c, r.powerKind, r.powerLoops, r.powerLoops ? 2.f : 1.75f, 0, -1);
    } else if (const std::string* c = Pick(this->*r.plain)) {
      CallAniNew(*c, r.plainKind, false, 1.75f, 0, -1);
    }
    break;
  }
}

// Starts the roll clip once, chosen at random for the style. The flight styles have no row and
// keep their clip; the roll's own state is not touched here.
void HeroController::PlayDownAni() {
  struct Row {
    TypeAniRun style;
    const std::vector<std::string> HeroController::*clips;
    TypeAniRun kind;
  };
  static constexpr Row rows[] = {
      {TypeAniRun::runNormal, &HeroController::aniDownNormal, TypeAniRun::downNormal},
      {TypeAniRun::runMagnet, &HeroController::aniDownMagnet, TypeAniRun::downMagnet},
      {TypeAniRun::runSkis, &HeroController::aniDownSkis, TypeAniRun::downSkis},
      {TypeAniRun::runSkisMagnet, &HeroController::aniDownSkisMagnet, TypeAniRun::downSkisMagnet},
  };
  for (const Row& r : rows)
    if (typeAniRun == r.style) {
      if (const std::string* c = Pick(this->*r.clips)) CallAniNew(*c, r.kind, false, 1, 0, -1);
      return;
    }
}

}  // namespace game
