// Power-ups: what each pickup (or bought item) does to the run, how the timed ones end, the double-tap
// hoverboard and the clean-up before a continue.
#include <algorithm>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"
#include "runner/panel_show_use_item.h"
#include "runner/runner_hooks.h"
#include "world/item_information.h"
#include "world/terrain_controller.h"

namespace game {

namespace {
// Icons of the countdown panels, by their place in Modules.listIconItem.
enum IconItem { kIconSkis = 0, kIconPower, kIconMagnet, kIconRocket, kIconXPoint, kIconCable };

// An index outside the list gives an empty sprite instead of reading past the end, so a short icon
// list only costs the picture.
SpriteRef Icon(int index) {
  const auto& list = Modules.listIconItem;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : SpriteRef{};
}

void ShowXPoint() {
  tv::SceneObject* o = Modules.textXPointPlay.get();
  if (auto* t = o ? o->Get<tv::ui::Text>() : nullptr) t->text = "x" + std::to_string(Modules.xPointPlayer);
}

void ShowAddPoint(int n) {
  if (RunnerHooks().showAddPoint) RunnerHooks().showAddPoint(n);
}

// The main screen's object (it carries the terrain controller and the screen's own handlers).
void TellMainScreen(std::string_view method) {
  // With no current terrain controller there is no main screen to tell, and the message is
  // dropped.
  if (TerrainController* terrain = TerrainController::Current()) terrain->object().SendMessage(method);
}

// What a pickup adds to the player's stock or to a mission, rather than to the run.
bool PaysReward(TypeItems codeItem, bool useBuy) {
  // Anything listed here is skipped in a practice run. A score booster depends on its source:
  // picked up, it goes into the stock and counts as a reward; bought, it only raises the
  // multiplier of this run and is let through.
  switch (codeItem) {
    case TypeItems::key: case TypeItems::hoverboard: case TypeItems::headStart: case TypeItems::mysteryBox:
    case TypeItems::missions: case TypeItems::challenge:
      return true;
    case TypeItems::scoreBooster: return !useBuy;
    default: return false;
  }
}

template <class T>
void AddCapped(T& total, T cap) {
  // With a cap of 10, a stock of 9 becomes 10 and 10 stays 10. A stock of 12 is already over, so
  // the limit rises to 12 and it stays 12.
  total = std::min(total + 1, std::max(cap, total));  // a cap never takes away what is already owned
}
}  // namespace

// Applies one item to the run. The timed ones attach their model only while their flag is still
// off, then set the flag and call SetPanelShowItem every time, so a repeat pickup does not put on
// a second model. The flying ones choose the lane first, then the flight's speed and width, then
// the running style, and jump last.
void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
  // This leans on the order of the enum: a type placed after boxBonus is ignored here, even if it
  // gets a case below.
  if (static_cast<int>(codeItem) > static_cast<int>(TypeItems::boxBonus)) return;
  if (Modules.PracticeRun() && PaysReward(codeItem, useBuy)) return;  // taken, but a practice run keeps nothing
  tv::SceneObject* self = &object();
  switch (codeItem) {
    case TypeItems::coin:
      Modules.coinPlayer += 1;
      ShowCoinCount();
      break;
    case TypeItems::key:
      Modules.totalKey += 1;
      Modules.SaveKey();
      break;
    case TypeItems::sneaker:
      if (!Modules.usePower) {
        SetModelUseItem(self, codeBody, Modules.itemShoeLeft.get(), "ShoeLeft", true);
        SetModelUseItem(self, codeBody, Modules.itemShoeRight.get(), "ShoeRight", true);
      }
      Modules.usePower = true;
      SetPanelShowItem(TypeItems::sneaker, Icon(kIconPower));
      break;
    case TypeItems::magnet: {
      // The old state is kept because the flag is set before the style is changed. A second magnet
      // only reaches the panel call; the model and the style are already in place.
      const bool was = Modules.useMagnet;
      if (!was) SetModelUseItem(self, codeBody, Modules.itemMagnet.get(), "Magnet", true);
      Modules.useMagnet = true;
      SetPanelShowItem(TypeItems::magnet, Icon(kIconMagnet));
      if (!was) SetAniAddMagnet();
      break;
    }
    case TypeItems::jetpack:
      if (!Modules.useRocket) SetModelUseItem(self, codeBody, Modules.itemRocket.get(), "Rocket", true);
      SetLaneFollowItem(pointXItems);
      Modules.distanceEnemy = 2;
      Modules.useRocket = true;
      SetPanelShowItem(TypeItems::jetpack, Icon(kIconRocket));
      // Must come before SetAniAddRocket, which is written not to disturb these values when it
      // ends a hoverbike.
      CreateEffectItemFly(1);
      SetAniAddRocket();
      JumpHero();
      break;
    case TypeItems::trampoline:
      SetLaneFollowItem(pointXItems);
      Modules.distanceEnemy = 2;
      Modules.useJumper = true;
      CreateEffectItemFly(0.75f);
      SetAniAddJumper();
      JumpHero();
      break;
    case TypeItems::xpoint:
      // The share added is stored so that exactly that much can be taken off later. At a
      // multiplier of 5, numberXpoint becomes 5 and the multiplier 10; a second pickup while this
      // one runs does not double it again. If a booster is bought meanwhile the 11 drops to 6, not
      // to 5.
      if (!Modules.useXPoint) {
        Modules.numberXpoint = Modules.xPointPlayer;
        Modules.xPointPlayer += Modules.numberXpoint;
        ShowAddPoint(Modules.numberXpoint);
        // The total on screen is refreshed 0.3 seconds after the added amount is announced. Invoke
        // takes the method by name, so the string must follow any renaming.
        Invoke("UpdateXPoint", 0.3f);
      }
      Modules.useXPoint = true;
      SetPanelShowItem(TypeItems::xpoint, Icon(kIconXPoint));
      break;
    case TypeItems::hoverboard:
      AddCapped(Modules.totalSkis, Modules.maxHoverboard);
      Modules.SaveSkis();
      break;
    case TypeItems::scoreBooster:
      // A bought booster works at once, on this run's multiplier. One picked up goes into the
      // saved stock, up to its cap.
      if (useBuy) {
        Modules.xPointPlayer += 1;
        ShowAddPoint(1);
        Invoke("UpdateXPoint", 0.3f);
      } else {
        AddCapped(Modules.totalScoreBooster, Modules.maxScorebooster);
        Modules.SaveScoreBooster();
      }
      break;
    case TypeItems::headStart:
      AddCapped(Modules.totalHeadStart, Modules.maxHeadstart);
      Modules.SaveHeadStart();
      break;
    case TypeItems::mysteryBox: Modules.totalMysteryBox += 1; break;
    case TypeItems::hoverbike:
      if (!Modules.useCable) SetModelUseItem(self, codeBody, Modules.itemCable.get(), "Cable", true);
      SetLaneFollowItem(pointXItems);
      Modules.distanceEnemy = 2;
      Modules.useCable = true;
      SetPanelShowItem(TypeItems::hoverbike, Icon(kIconCable));
      CreateEffectItemFly(1);
      SetAniAddCable();
      JumpHero();
      break;
    case TypeItems::balloon: StartBalloonFlight(pointXItems); break;
    case TypeItems::roadBonus: StartRoadBonus(pointXItems); break;
    case TypeItems::boxBonus: TakeBoxBonus(); break;
    case TypeItems::missions: TellMainScreen("CountMissionItem"); break;
    case TypeItems::challenge:
      TellMainScreen("CountChallengeItem");
      // While letters remain the challenge panel shows the word for a moment.
      if (Modules.listTextColect.size() < Modules.listTextRequire.size())
        if (tv::SceneObject* panel = Modules.panelChallenge.get()) {
          panel->SetActive(true);
          Invoke("AudoHideChallenge", 2);
        }
      break;
    default: break;  // nextGate: the camera did its part on contact
  }
}

// Reads the multiplier when the delay is over, so two changes close together both end up showing
// the latest total.
void HeroController::UpdateXPoint() { ShowXPoint(); }

void HeroController::AudoHideChallenge() {
  if (tv::SceneObject* p = Modules.panelChallenge.get()) p->SetActive(false);
}

void HeroController::RemoveGuide() {
  if (tv::SceneObject* p = Modules.panelGameGuide.get()) p->SetActive(false);
  // The hook goes first when one is set; the message to the main screen is the fallback, so the
  // two are not both sent.
  if (RunnerHooks().showMissionsChallenge)
    RunnerHooks().showMissionsChallenge();
  else
    TellMainScreen("ShowMissionsChallenge");
}

void HeroController::RemoveProgress(TypeItems codeItem) {
  // An item without a countdown panel is left alone, so callers need not check whether it is in
  // use.
  if (PanelShowUseItem* panel = FindPanel(codeItem)) panel->RemovePanel(false);
}

// --- ending power-ups ---

void HeroController::RemovePowerItem() {
  Modules.usePower = false;
  RemoveModelUseItem(&object(), "ShoeLeft");
  RemoveModelUseItem(&object(), "ShoeRight");
}

void HeroController::RemoveMagnetItem(bool setAni) {
  // The flag is cleared before the style changes. With setAni false the running style stays as it
  // is and the caller has to choose the next one.
  Modules.useMagnet = false;
  RemoveModelUseItem(&object(), "Magnet");
  if (setAni) SetAniRemoveMagnet();
}

void HeroController::RemoveSkisItem(bool setAni) {
  // Cleared first so that a flight ending later finds no board to bring back.
  Modules.useSkis = false;
  RemoveModelUseItem(&object(), "Skis");
  skisNow = {};
  if (setAni) SetAniRemoveSkis();
}

void HeroController::RemoveXPointItem() {
  // Without this check a second call would take the same share off the multiplier again.
  if (Modules.useXPoint) {
    Modules.xPointPlayer -= Modules.numberXpoint;  // boosters bought meanwhile stay
    ShowXPoint();
  }
  Modules.useXPoint = false;
}

void HeroController::RemoveRocketItem(bool setAni) {
  Modules.useRocket = false;
  RemoveModelUseItem(&object(), "Rocket");
  // The style still names the flight at this point, which is how the right fall clip is found.
  // SetAniAddJumper passes false because it sets its own style next.
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveCableItem(bool setAni) {
  Modules.useCable = false;
  RemoveModelUseItem(&object(), "Cable");
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

void HeroController::RemoveJumperItem(bool setAni) {
  // Only the flag is cleared, as the trampoline attaches no model to the runner.
  Modules.useJumper = false;
  if (setAni) SetAniRemoveJumperRocketCable();
  RemoveEffectItemFly();
}

// --- the double-tap hoverboard ---

void HeroController::UseSkis() {
  // Every refusal comes before the stock is touched, so a tap that is turned down costs no board.
  if (onlyShowMenu >= 1 || !RunInPlay() || Modules.useBonus || !CheckAniAllowSkis() || Modules.totalSkis < 1) return;
  if (GuideRunning()) {
    // The guide waits for this tap at step 4. With no head start in stock the guide is finished
    // and saved as done; otherwise it goes on to show the head start button, and the board is used
    // in both cases.
    if (Modules.stepGuide == 4) {
      Modules.stepGuide = 5;
      tv::SceneObject* panel = Modules.panelGameGuide.get();
      tv::SceneObject* text = panel ? panel->FindChild("TextGuide") : nullptr;
      auto* guideText = text ? text->Get<tv::ui::Text>() : nullptr;
      if (Modules.totalHeadStart < 1) {
        if (guideText) guideText->text = LocalText("playBeginMove", "Let's go!");
        Modules.gameGuide = "NO";
        Modules.SaveGameGuide();
        Invoke("RemoveGuide", 1);
      } else {
        RunnerSetAllowHoverbike(true);
        if (guideText) guideText->text = LocalText("playUseHoverbike", "Tap the head start");
        if (tv::SceneObject* icon = panel ? panel->FindChild("IconItemBuy") : nullptr) {
          icon->SetActive(true);
          if (auto* img = icon->Get<tv::ui::Image>()) img->SetEnabled(true);
        }
      }
    }
    // A tap at step 4 has just moved the guide to 5 and goes on. At an earlier step, say 3, it
    // stops here and no board is spent.
    if (GuideRunning() && Modules.stepGuide != 5) return;
  }
  Modules.PlayAudioClipFree(Modules.audioUpSkis, false);
  SetPanelShowItem(TypeItems::hoverboard, Icon(kIconSkis));
  Modules.useSkis = true;
  Modules.totalSkis -= 1;
  Modules.SaveSkis();
  RemoveModelUseItem(&object(), "Skis");  // never two boards under one runner
  skisNow = SetModelUseItem(&object(), codeBody, mySkis.get(), "Skis", true);
  // Only the two ground styles change to their board versions; any other style is kept.
  if (typeAniRun == TypeAniRun::runNormal) typeAniRun = TypeAniRun::runSkis;
  else if (typeAniRun == TypeAniRun::runMagnet) typeAniRun = TypeAniRun::runSkisMagnet;
  // With a call clip, that clip plays first. Without one the board's running style starts
  // directly, and the slowdown is lifted here as well.
  if (!aniCallSkis.empty()) {
    CallAniNew(aniCallSkis, TypeAniRun::callSkis, false, 1, 0, -1);
  } else {
    RemoveSpeedSlow();
    PlayRunStyle();
  }
  ResetDown(false, false);
}

// --- the start of a run ---

void HeroController::PrepareItems() {
  // The names and source models are the same ones that the pickups and UseSkis pass to
  // SetModelUseItem later, so a change to one has to be made in both places.
  tv::SceneObject* self = &object();
  PrepareModelUseItem(self, codeBody, Modules.itemShoeLeft.get(), "ShoeLeft");
  PrepareModelUseItem(self, codeBody, Modules.itemShoeRight.get(), "ShoeRight");
  PrepareModelUseItem(self, codeBody, Modules.itemMagnet.get(), "Magnet");
  PrepareModelUseItem(self, codeBody, Modules.itemRocket.get(), "Rocket");
  PrepareModelUseItem(self, codeBody, Modules.itemCable.get(), "Cable");
  PrepareModelUseItem(self, codeBody, mySkis.get(), "Skis");
  PreparePanels();
}

// --- continue ---

void HeroController::ResetItemUse() {
  tv::SceneObject* runner = Modules.mainCharacter.get();
  // Falls back to this controller's own object when no main character is set.
  if (!runner) runner = &object();
  for (const char* name : {"Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Parasol", "Cable"})
    RemoveModelUseItem(runner, name);
  skisNow = {};
  if (Modules.useXPoint) {
    Modules.xPointPlayer -= Modules.numberXpoint;
    ShowXPoint();
  }
  // Called without asking whether a flight was on, since it only puts the normal speed and width
  // back.
  RemoveEffectItemFly();
  // Sets the style only; no clip is started here.
  typeAniRun = TypeAniRun::runNormal;
}

}  // namespace game
