/*
 * Decides whether a pickup shows when it is armed, then runs it until it is hidden. CallStart goes
 * through the reasons to hide, rolls the chance and sets startNow, without which OnFixedStep does
 * nothing. Coins and flight pickups also set checkShowItems, and UpdateShowItems clears it when it
 * reveals their children. A lost roll passes the place to objectOther through ArmAlternative,
 * which can call CallStart on another pickup.
 */
#include "world/item_information.h"

#include <cstdio>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "world/high_items_controller.h"
#include "world/magnet_controller.h"

namespace game {

namespace {
void SetChildrenActive(tv::SceneObject& o, bool on) {
  for (tv::SceneObject* c : o.children()) c->SetActive(on);
}

float RunnerZ() {
  tv::SceneObject* hero = Modules.mainCharacter.get();
  // Without a runner the track's zero stands in for its position.
  return hero ? hero->transform().position().z : 0.f;
}
}  // namespace

void ShowCoinCount() {
  tv::SceneObject* o = Modules.textCoinPlay.get();
  auto* text = o ? o->Get<tv::ui::Text>() : nullptr;
  if (!text) return;
  // Sixteen bytes hold any 32-bit count: at most 11 characters with the sign, plus the terminator.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", Modules.coinPlayer);
  text->text.assign(buf);
}

void ArmAlternative(tv::SceneObject& other) {
  other.SetActive(true);
  // Obstacles live beside the pickups and answer by name, so either may come first.
  if (tv::Component* barrier = FindComponentNamed(&other, "BarrierController")) {
    barrier->CallMethod("CallStart");
    return;
  }
  if (auto* item = other.Get<ItemInformation>()) {
    // The alternative makes its own checks and roll, so it may hide or pass the place on in turn.
    item->CallStart();
    return;
  }
  for (tv::SceneObject* child : other.children()) {
    child->SetActive(true);
    if (auto* item = child->Get<ItemInformation>()) item->CallStart();
  }
}

bool ItemInformation::BeingPulled() const { return ActivePull(object()) != nullptr; }

// A pickup without children gives false, so MagnetController::Scan passes over it.
bool ItemInformation::FirstChildShown() const {
  const auto& children = object().children();
  return !children.empty() && children.front()->activeSelf();
}

void ItemInformation::CallStart() {
  tv::SceneObject& self = object();
  if (Modules.gameGuide == "YES") {
    self.SetActive(false);
    return;
  }
  // Before the run proper, pickups up to rangeTakeOff are hidden. The bonus effect counts as such
  // only while useBonus is off, and states not listed hide the pickup outright.
  bool checkStartArea = false;
  switch (Modules.statusGame) {
    case StatusGame::play: break;
    case StatusGame::menu:
    case StatusGame::start:
    case StatusGame::flyScene: checkStartArea = true; break;
    case StatusGame::bonusEffect: checkStartArea = !Modules.useBonus; break;
    default: self.SetActive(false); return;
  }
  if (checkStartArea && transform().position().z <= Modules.rangeTakeOff) {
    self.SetActive(false);  // the menu's stretch of track stays clear
    return;
  }
  if ((Modules.useRocket || Modules.useCable) && !heightItem) {
    self.SetActive(false);  // ground pickups vanish while the runner flies
    return;
  }
  if ((typeItem == TypeItems::missions && Modules.dataMissionsUse.empty()) ||
      (typeItem == TypeItems::challenge && Modules.dataChallengeUse.empty())) {
    self.SetActive(false);
    return;
  }
  // The roll is 0 to 99, so 100 always shows, 0 never does and 30 shows on 0 to 29. Only a lost
  // roll brings in the alternative; the other refusals leave the place empty.
  if (tv::Random::Range(0, 100) >= percentShow) {
    ShowAlternative();
    return;
  }
  if (PopsIn()) {
    SetChildrenActive(self, false);
    checkShowItems = true;
  }
  if ((typeItem == TypeItems::challenge || typeItem == TypeItems::missions) && !TakeTokenModel()) {
    self.SetActive(false);
    return;
  }
  startNow = true;
}

void ItemInformation::ShowAlternative() {
  if (tv::SceneObject* other = objectOther.get()) ArmAlternative(*other);
  object().SetActive(false);
}

bool ItemInformation::TakeTokenModel() {
  tv::SceneObject* model = nullptr;
  if (typeItem == TypeItems::challenge) {
    // The number of letters collected is also the index of the next one: with two in, the token
    // takes listTextRequire[2].
    const size_t n = Modules.listTextColect.size();
    if (n >= Modules.listTextRequire.size()) return false;  // every letter is in already
    valueText = Modules.listTextRequire[n];
    indexText = static_cast<int>(n);
    for (const ListChallengeClass& c : Modules.listChallenge)
      if (c.value == valueText) {
        model = c.model.get();
        break;
      }
  } else {
    const int i = Modules.indexItemMissions;
    // The mission index is checked at both ends, so an index outside the list leaves the token
    // without a model and CallStart hides it.
    if (i >= 0 && i < static_cast<int>(Modules.listMissions.size()))
      model = Modules.listMissions[static_cast<size_t>(i)].model.get();
  }
  if (!model) return false;
  tv::World& world = object().world();
  // The previous copy goes first, so a token armed again and again holds one model at a time.
  if (tv::SceneObject* old = meshShow.get()) world.Destroy(old);
  tv::SceneObject* copy = world.Instantiate(model, &object());
  copy->transform().SetLocalPosition({});
  copy->SetActive(true);
  meshShow = copy;
  return true;
}

void ItemInformation::ResetItem() {
  startNow = false;
  if (tv::SceneObject* mesh = meshShow.get()) mesh->transform().SetLocalEulerAngles({});
}

void ItemInformation::OnFixedStep() {
  if (!startNow) return;
  if (tv::SceneObject* mesh = meshShow.get(); mesh && mesh->activeSelf())
    mesh->transform().Rotate({0, speedRotate * kFixedStepSeconds, 0});
  // Measured from the track's zero, not from the runner, and only during play.
  if (Modules.statusGame == StatusGame::play && transform().position().z <= -Modules.rangeHireBack) {
    object().SetActive(false);  // behind the runner: out of sight until the chunk comes round again
    return;
  }
  if (PopsIn()) UpdateShowItems();
}

void ItemInformation::UpdateShowItems() {
  if (!checkShowItems || BeingPulled()) return;
  const bool flight = Modules.useRocket || Modules.useCable;
  // Returning here keeps checkShowItems set, so a ground coin can still pop in if the flight ends
  // while it is ahead. A trampoline does not hold ground coins back.
  if (!heightItem && flight) return;
  if (heightItem && !(flight || Modules.useJumper)) return;
  const float z = transform().position().z;
  if (z > Modules.rangeShowCoin || z <= RunnerZ()) return;
  // The sparkle is optional: at reducedEffect 2 or above, or outside play, the children still
  // appear without it.
  if (Modules.reducedEffect < 2 && Modules.statusGame == StatusGame::play)
    if (HighItemsController* high = HighItemsController::Of()) high->PlayEffectCoin(object());
  SetChildrenActive(object(), true);
  checkShowItems = false;
}

}  // namespace game
