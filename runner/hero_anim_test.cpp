// The runner's clip choice: the clip, kind, wrap and speed of every action in every running style, and
// the rules that return it to running.
#include <gtest/gtest.h>

#include "platform/anim/anim_clip.h"
#include "platform/anim/animation.h"
#include "platform/anim/clip_player.h"
#include "runner/hero_test_fixture.h"

namespace game::test {
namespace {

using K = TypeAniRun;

// Adds a clip player with a full set of test clips to the shared runner fixture. Begin may be
// called again inside a test to get a fresh runner for the next table row.
class HeroAnim : public HeroRun {
 public:
  void SetUp() override { Begin(); }
  // A runner whose clips all exist, each with a name of its own and 0.5 s long.
  void Begin() {
    Start();
    // Without the animation system no clip would advance, and the tests that wait for a clip to
    // end would wait in vain.
    world->AddSystem(tv::MakeAnimationSystem());
    player = runner->Add<tv::ClipPlayer>();
    HeroController& h = *hero;
    // The counter runs on through both loops, so no two fields share a name and a clip from the
    // wrong field is noticed.
    int n = 0;
    for (auto* f : {&h.aniRunNormal, &h.aniRunMagnet, &h.aniRunSkis, &h.aniRunSkisMagnet, &h.aniRunRocket,
                    &h.aniRunRocketMagnet, &h.aniRunJumper, &h.aniRunCable, &h.aniRunCableMagnet, &h.aniLeftNormal,
                    &h.aniRightNormal, &h.aniLeftMagnet, &h.aniRightMagnet, &h.aniLeftRocket, &h.aniRightRocket,
                    &h.aniLeftRocketMagnet, &h.aniRightRocketMagnet, &h.aniLeftSkis, &h.aniRightSkis,
                    &h.aniLeftSkisMagnet, &h.aniRightSkisMagnet, &h.aniFallNormal, &h.aniFallMagnet, &h.aniFallSkis,
                    &h.aniFallSkisMagnet, &h.aniFallRocket, &h.aniFallJumper, &h.aniFallCable, &h.aniCallSkis,
                    &h.aniMoveUp, &h.aniMoveDown, &h.aniDriver})
      *f = Clip("c" + std::to_string(n++));
    // One clip per list makes the random choice certain, so the tests can expect element 0.
    for (auto* f : {&h.aniJumpPower, &h.aniJumpMagnetPower, &h.aniJumpSkisPower, &h.aniJumpSkisMagnetPower,
                    &h.aniJumpNormal, &h.aniJumpMagnet, &h.aniJumpSkis, &h.aniJumpSkisMagnet, &h.aniDownNormal,
                    &h.aniDownMagnet, &h.aniDownSkis, &h.aniDownSkisMagnet, &h.aniLeftCable, &h.aniRightCable,
                    &h.aniLeftCableMagnet, &h.aniRightCableMagnet})
      *f = {Clip("c" + std::to_string(n++))};
    // Comes after the names are filled in, so the restart can already find its clips; the few
    // steps let the run get going.
    hero->ReStart();
    Step(5);
  }
  // Registers a clip under this name and hands the name back for the field. The struct holds its
  // own copy, so moving the struct away leaves the returned string whole.
  static std::string Clip(std::string name) {
    tv::AnimClip c;
    c.name = name;
    c.length = 0.5f;
    tv::AnimClips().Add(std::move(c));
    return name;
  }
  // The clip now playing must be `clip`, at `speed`, looping or not.
  void ExpectPlaying(const std::string& clip, float speed, bool loop, const std::string& why) {
    // Catches a case whose field was not filled in, which would otherwise compare against an empty
    // name. A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_FALSE(clip.empty()) << why;
    EXPECT_TRUE(player->IsPlaying(clip)) << why;
    tv::ClipState* s = player->State(clip);
    ASSERT_NE(s, nullptr) << why;
    EXPECT_NEAR(s->speed, speed, 1e-4f) << why;
    EXPECT_EQ(s->wrap == tv::WrapMode::Loop, loop) << why;
  }

  tv::ClipPlayer* player = nullptr;
};

TEST_F(HeroAnim, EveryActionPlaysTheClipOfItsStyle) {
  enum class Act { jump, jumpPower, roll, left, right, fall };
  // A row sets the style and the action, then either the expected field and kind or K::none. Rows
  // that expect a clip fill exactly one of single and list, and the check at the end of the loop
  // relies on that.
  struct Case {
    K style;
    Act act;
    std::string HeroController::*single;               // the expected clip's field, or
    std::vector<std::string> HeroController::*list;    // its list
    K kind;                                            // none: no clip, the kind stays as it was
    bool loop;
    // The speeds are 3 times the factor of the action: 1.75 gives 5.25 for a jump, 2 gives 6 for a
    // looping power jump, 0.75 gives 2.25 for a side step, and 1 gives 3 for a roll or a fall.
    float speed;  // numSpeedAni 3
  } cases[] = {
      {K::runNormal, Act::jump, nullptr, &HeroController::aniJumpNormal, K::jumpNormal, false, 5.25f},
      {K::runNormal, Act::jumpPower, nullptr, &HeroController::aniJumpPower, K::jumpPower, true, 6},
      {K::runMagnet, Act::jump, nullptr, &HeroController::aniJumpMagnet, K::jumpMagnet, false, 5.25f},
      {K::runMagnet, Act::jumpPower, nullptr, &HeroController::aniJumpMagnetPower, K::jumpMagnetPower, true, 6},
      {K::runSkis, Act::jump, nullptr, &HeroController::aniJumpSkis, K::jumpSkis, false, 5.25f},
      {K::runSkis, Act::jumpPower, nullptr, &HeroController::aniJumpSkisPower, K::jumpSkisPower, false, 5.25f},
      {K::runSkisMagnet, Act::jumpPower, nullptr, &HeroController::aniJumpSkisMagnetPower, K::jumpSkisMagnetPower,
       false, 5.25f},
      {K::runRocket, Act::jump, nullptr, nullptr, K::none, false, 0},
      {K::runNormal, Act::roll, nullptr, &HeroController::aniDownNormal, K::downNormal, false, 3},
      {K::runMagnet, Act::roll, nullptr, &HeroController::aniDownMagnet, K::downMagnet, false, 3},
      {K::runSkis, Act::roll, nullptr, &HeroController::aniDownSkis, K::downSkis, false, 3},
      {K::runSkisMagnet, Act::roll, nullptr, &HeroController::aniDownSkisMagnet, K::downSkisMagnet, false, 3},
      {K::runCable, Act::roll, nullptr, nullptr, K::none, false, 0},
      {K::runNormal, Act::left, &HeroController::aniLeftNormal, nullptr, K::moveNormalLeft, false, 2.25f},
      {K::runMagnet, Act::right, &HeroController::aniRightMagnet, nullptr, K::moveMagnetRight, false, 2.25f},
      {K::runSkis, Act::left, &HeroController::aniLeftSkis, nullptr, K::moveSkisLeft, false, 2.25f},
      {K::runSkisMagnet, Act::right, &HeroController::aniRightSkisMagnet, nullptr, K::moveSkisMagnetRight, false,
       2.25f},
      {K::runRocket, Act::left, &HeroController::aniLeftRocket, nullptr, K::moveRocketLeft, false, 2.25f},
      {K::runRocketMagnet, Act::right, &HeroController::aniRightRocketMagnet, nullptr, K::moveRocketMagnetRight,
       false, 2.25f},
      {K::runCable, Act::left, nullptr, &HeroController::aniLeftCable, K::moveCableLeft, false, 2.25f},
      {K::runCableMagnet, Act::right, nullptr, &HeroController::aniRightCableMagnet, K::moveCableMagnetRight, false,
       2.25f},
      {K::runJumper, Act::left, nullptr, nullptr, K::none, false, 0},
      {K::runNormal, Act::fall, &HeroController::aniFallNormal, nullptr, K::fallNormal, false, 3},
      {K::runMagnet, Act::fall, &HeroController::aniFallMagnet, nullptr, K::fallMagnet, false, 3},
      {K::runSkis, Act::fall, &HeroController::aniFallSkis, nullptr, K::fallSkis, false, 3},
      {K::runSkisMagnet, Act::fall, &HeroController::aniFallSkisMagnet, nullptr, K::fallSkisMagnet, false, 3},
      {K::runRocket, Act::fall, nullptr, nullptr, K::none, false, 0},
  };
  for (const Case& c : cases) {
    // A new runner for each row, because a fall or jump left over from the row before would change
    // what the next action may do; side steps, for one, are refused while falling.
    Begin();
    const std::string why = "style " + std::to_string(static_cast<int>(c.style)) + ", action " +
                            std::to_string(static_cast<int>(c.act));
    hero->typeAniRun = c.style;
    // Puts the running clip of the style on first, so the kind stored below is the one that a
    // refused action has to leave in place.
    hero->PlayRunStyle();
    const K before = hero->mesAniRunNow;
    // Both jump actions make the same call; this flag alone decides which list it draws from.
    Modules.usePower = c.act == Act::jumpPower;
    switch (c.act) {
      case Act::jump:
      case Act::jumpPower: hero->PlayJumpAni(); break;
      case Act::roll: hero->PlayDownAni(); break;
      case Act::left: hero->PlaySideAni(true); break;
      case Act::right: hero->PlaySideAni(false); break;
      case Act::fall:
        hero->SetAniFalling();
        EXPECT_EQ(hero->statusHero, StatusHero::fall) << why << ": falls with or without a clip";
        break;
    }
    // Styles without a clip for the action must not touch the kind, since the jump and return
    // rules read it.
    if (c.kind == K::none) {
      EXPECT_EQ(hero->mesAniRunNow, before) << why;
      continue;
    }
    EXPECT_EQ(hero->mesAniRunNow, c.kind) << why;
    ExpectPlaying(c.single ? (*hero).*c.single : ((*hero).*c.list)[0], c.speed, c.loop, why);
  }
}

TEST_F(HeroAnim, RunningClipsSpeedUpWithTheRunToTheirCap) {
  // The speed is 3 + more, cut at cap: 3 becomes 1.75, 3 - 2 gives 1 and stays under the cap, and
  // with a cap of 5 the sums 3 and 4 pass unchanged.
  struct Case {
    float more, cap, speed;
  } cases[] = {{0, 1.75f, 1.75f}, {-2, 1.75f, 1}, {0, 5, 3}, {1, 5, 4}};
  for (const Case& c : cases) {
    Modules.moreSpeedAni = c.more;
    Modules.maxSpeedAni = c.cap;
    hero->typeAniRun = K::runMagnet;
    // false asks for the running clip directly, without the wait that applies to a jump or fall
    // clip.
    hero->SetReturnRunBasic(false);
    ExpectPlaying(hero->aniRunMagnet, c.speed, true, "more " + std::to_string(c.more));
  }
}

TEST_F(HeroAnim, EndOfAFlightFallsByItsStyleThenPicksTheStyleLeft) {
  // The flight decides which fall clip plays, while the skis and magnet flags decide the style
  // that follows. With both set the runner goes on in runSkisMagnet, with neither in runNormal.
  struct Case {
    K flight;
    std::string HeroController::*clip;
    K kind;
    bool skis, magnet;
    K after;
  } cases[] = {
      {K::runRocketMagnet, &HeroController::aniFallRocket, K::fallRocket, false, true, K::runMagnet},
      {K::runJumper, &HeroController::aniFallJumper, K::fallJumper, true, false, K::runSkis},
      {K::runCable, &HeroController::aniFallCable, K::fallCable, true, true, K::runSkisMagnet},
      {K::runRocket, &HeroController::aniFallRocket, K::fallRocket, false, false, K::runNormal},
  };
  for (const Case& c : cases) {
    Begin();
    Modules.useSkis = c.skis;
    Modules.useMagnet = c.magnet;
    hero->typeAniRun = c.flight;
    hero->SetAniRemoveJumperRocketCable();
    EXPECT_EQ(hero->mesAniRunNow, c.kind);
    // The fall clip runs once at the plain speed of 3, above the 1.75 that caps the running clips.
    ExpectPlaying((*hero).*c.clip, 3, false, "flight " + std::to_string(static_cast<int>(c.flight)));
    // The next style is already chosen while the fall clip still plays, so the later return to
    // running only has to read it.
    EXPECT_EQ(hero->typeAniRun, c.after);
  }
}

TEST_F(HeroAnim, JumpsAndTheReturnToRunning) {
  // A second jump waits for the jump clip to be replaced; flights refuse jumps and rolls outright.
  hero->MoveUp(true);
  EXPECT_EQ(hero->mesAniRunNow, K::jumpNormal);
  // Refused because of the kind of the clip now playing, not because of the runner's height.
  EXPECT_FALSE(hero->CheckAniAllowJump());
  // The clip (0.5 s at 5.25) ends in mid-air: nothing else starts before the landing.
  Step(12);
  ASSERT_FALSE(player->IsPlaying());
  // Makes sure the runner has not landed yet; otherwise the unchanged kind checked next would
  // prove nothing about waiting in the air.
  ASSERT_FALSE(hero->doneJumpHero && hero->statusHero == StatusHero::run);
  EXPECT_EQ(hero->mesAniRunNow, K::jumpNormal);
  StepUntil([&] { return hero->CheckAniRunBasic(); });
  // Plain speed would be 3; the running clip is held at the cap of 1.75.
  ExpectPlaying(hero->aniRunNormal, 1.75f, true, "back to running after the landing");
  EXPECT_TRUE(hero->CheckAniAllowJump());
  // The flag alone is enough for the refusals below; no flight has to be started, and the running
  // kind stays in place.
  Modules.useCable = true;
  EXPECT_FALSE(hero->CheckAniAllowJump());
  EXPECT_FALSE(hero->CheckAniAllowDown());
  EXPECT_FALSE(hero->CheckAniAllowSkis());
  Modules.useCable = false;
  // Riding a board forbids calling another one but still allows a roll, so CheckAniAllowSkis is
  // stricter than CheckAniAllowDown.
  Modules.useSkis = true;
  EXPECT_TRUE(hero->CheckAniAllowDown());
  EXPECT_FALSE(hero->CheckAniAllowSkis());
}

TEST_F(HeroAnim, OneShotClipsReturnToTheStylesRunningClip) {
  // The style is changed without playing its clip. The side step and the return both go by
  // typeAniRun, so the runner must end up in runMagnet although runNormal was on before.
  hero->typeAniRun = K::runMagnet;
  hero->PlaySideAni(true);
  EXPECT_EQ(hero->mesAniRunNow, K::moveMagnetLeft);
  // The side clip lasts 0.5 / 2.25, about 0.22 s, and then ReturnRunBasic takes over; 60 bounds
  // the wait.
  StepUntil([&] { return hero->CheckAniRunBasic(); }, 60);
  EXPECT_EQ(hero->mesAniRunNow, K::runMagnet);
  ExpectPlaying(hero->aniRunMagnet, 1.75f, true, "side step over");
}

TEST_F(HeroAnim, BoardCallEndsOnTheBoardWithoutReplayingTheSwipe) {
  // The style is already runSkis while the call clip plays. When that clip ends, the style tells
  // SetReturnRunBasic which riding clip to start.
  hero->typeAniRun = K::runSkis;
  hero->CallAniNew(hero->aniCallSkis, K::callSkis, false, 1, 0, -1);
  hero->addMoreMove = 1;  // a swipe left remembered during the call
  StepUntil([&] { return hero->mesAniRunNow != K::callSkis; }, 60);
  EXPECT_EQ(hero->mesAniRunNow, K::runSkis);
  ExpectPlaying(hero->aniRunSkis, 1.75f, true, "riding");
  // Still 1, so the swipe was kept and not used up by the return to running.
  EXPECT_EQ(hero->addMoreMove, 1);
  EXPECT_TRUE(hero->doneMoveLeftRight) << "no lane change started";
}

TEST_F(HeroAnim, BalloonClimbTurnsToTheDriverAndTheDescentEndsTheTrip) {
  Modules.statusGame = StatusGame::flyScene;
  // A one-shot clip of 0.5 s at speed 3 ends after about 0.17 s, and its kind then tells
  // ReturnRunBasic to go on to the driver clip.
  hero->CallAniNew(hero->aniMoveUp, K::balloonUp, false, 1, 0, -1);
  StepUntil([&] { return hero->mesAniRunNow != K::balloonUp; }, 60);
  EXPECT_EQ(hero->mesAniRunNow, K::balloonDriver);
  ExpectPlaying(hero->aniDriver, 1.75f, true, "steering the balloon");
  // The end of the climb changes the clip but not the status, since the trip is still on.
  EXPECT_EQ(Modules.statusGame, StatusGame::flyScene);

  // The driver clip loops and would not end by itself, so the descent has to be started from
  // outside. When it ends, the status goes back to play and the running clip returns.
  hero->CallAniNew(hero->aniMoveDown, K::balloonDown, false, 1, 0, -1);
  StepUntil([&] { return Modules.statusGame != StatusGame::flyScene; }, 60);
  EXPECT_EQ(Modules.statusGame, StatusGame::play);
  EXPECT_EQ(hero->mesAniRunNow, K::runNormal);
}

TEST_F(HeroAnim, MissingClipLeavesTheKindAndStillJumps) {
  // An empty list stands for a missing jump clip: Pick finds nothing, so the kind stays at
  // runNormal while MoveUp still sets the jump state.
  hero->aniJumpNormal.clear();
  hero->MoveUp(true);
  EXPECT_EQ(hero->mesAniRunNow, K::runNormal);
  EXPECT_EQ(hero->statusHero, StatusHero::jump);
  // A name the player does not know gives a length of 0 instead of an error.
  EXPECT_EQ(hero->CallAniMenu("no such clip", 1, true), 0);
  // The time returned is that of one pass at the given speed: 0.5 s at speed 2 is 0.25 s.
  EXPECT_NEAR(hero->CallAniMenu(hero->aniRunNormal, 2, true), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace game::test
