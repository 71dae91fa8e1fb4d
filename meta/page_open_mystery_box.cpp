/*
 * Takes the player through boxes in a two-tap cycle: CallStart stages a fresh box and glow, the
 * first tap bursts the box and schedules the reward, and the second starts the next round or
 * leaves. openDone tells TapScene which of the two taps it is handling, while allowTap and the
 * pending CreateItemBonus call hold taps off in between. CreateItemBonus draws the roll and the
 * amount, and GrantReward turns them into a model, a grant and texts. The box count in Modules,
 * lowered by GrantReward, decides whether another round follows.
 */
#include "meta/page_open_mystery_box.h"

#include <string>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/tap_prompt.h"
#include "meta/shop_economy.h"
#include "meta/shop_widgets.h"
#include "platform/input/input.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

namespace {
// The ref is cleared even when its object is already gone, so this can be called in any state,
// including before the first box.
void DestroyIfAny(tv::ObjectRef& ref) {
  if (tv::SceneObject* o = ref.get()) o->world().Destroy(o);
  ref = {};
}

// The screen keeps its models hidden beside it; a copy shows.
tv::SceneObject* Spawn(tv::SceneObject* tpl, tv::SceneObject* parent) {
  // A missing template or parent gives null, which callers accept: the screen then goes on without
  // that model.
  tv::SceneObject* o = tpl && parent ? parent->world().Instantiate(tpl, parent) : nullptr;
  if (o) o->SetActive(true);
  return o;
}
tv::SceneObject* Spawn(const tv::ObjectRef& tpl, tv::SceneObject* parent) { return Spawn(tpl.get(), parent); }

// Opens a screen holder and starts its controller (a holder whose screen is not built yet shows its
// empty stand-in, which brings the menu back).
void OpenHolder(const SceneRef& holder) {
  tv::SceneObject* h = holder.get();
  if (!h) return;
  h->SetActive(true);
  tv::SceneObject* cam = h->FindChild("MainCamera");
  if (cam && HasMethod(cam, "CallStart")) cam->SendMessage("CallStart");
}
}  // namespace

void PageOpenMysteryBox::OnFrame(float) {
  if (tv::Input::Get().KeyPressed(tv::kKeyBack)) TapScene();
}

void PageOpenMysteryBox::CallStart() {
  ModulesState& m = Modules;
  openDone = false;
  allowTap = true;
  SetLocalNumber(textKey, m.totalKey);
  SetLocalNumber(textCoin, m.totalCoin);
  SetLocalNumber(textBox, m.totalMysteryBox);
  // Leftovers of the previous round go first, since the reward model stays on stage until the next
  // box or until Leave.
  DestroyIfAny(mysteryBoxUse);
  DestroyIfAny(effectAuraUse);
  DestroyIfAny(itemBonus);
  tv::SceneObject* contain = m.containOpenBox.get();
  mysteryBoxUse = Spawn(mysteryBox, contain);
  effectAuraUse = Spawn(effectAura, contain);
  Show(textTitleItem, false);
  Show(textNoteItem, false);
  SetTapPrompt(textStatus, "otherTapOpen", LangFont::A);
}

void PageOpenMysteryBox::TapScene() {
  // The two timers are independent. By default the reward comes at 0.5 s and taps return at 1 s,
  // but with timeCreateItem above 1 s allowTap would be true again while openDone is still false,
  // and a tap would start a second opening. The IsInvoking test prevents that.
  if (!allowTap || IsInvoking("CreateItemBonus")) return;
  ModulesState& m = Modules;
  if (!openDone) {
    allowTap = false;
    m.PlayAudioClipFree(m.audioOpenBox, false);
    if (tv::SceneObject* box = mysteryBoxUse.get()) {
      Trigger(mysteryBoxUse, "TriOpen");
      // The delay leaves the box on stage for 0.4 s after its opening trigger, which ends before
      // the default reward time.
      box->world().Destroy(box, 0.4f);
    }
    if (tv::SceneObject* burst = Spawn(effectExplosion, m.containOpenBox.get())) {
      burst->transform().SetLocalPosition({0, 0, 0});
      burst->world().Destroy(burst, 2.f);
    }
    Invoke("CreateItemBonus", timeCreateItem);
    Invoke("AllowClickTap", 1.f);
    return;
  }
  PlayButtonSound();
  // GrantReward has already taken off the box just opened, so this counts the boxes left: starting
  // with 2, the first pass sees 1 and restarts, the second sees 0 and leaves.
  if (m.totalMysteryBox >= 1)
    CallStart();
  else
    Leave();
}

void PageOpenMysteryBox::Leave() {
  ModulesState& m = Modules;
  DestroyIfAny(mysteryBoxUse);
  DestroyIfAny(effectAuraUse);
  DestroyIfAny(itemBonus);
  Show(m.containOpenBox, false);
  // Any value other than "ShopItems" leads to the leaderboards.
  if (m.nextPageOpenBox == "ShopItems")
    OpenHolder(m.containShopItem);
  else
    OpenHolder(m.containAchievement);
}

void PageOpenMysteryBox::CreateItemBonus() {
  Trigger(effectAuraUse, "TriOpen");
  const int r = tv::Random::Range(0, 100);
  // GrantReward derives the same index from the same roll, so the amount range and the model shown
  // belong to one template. Without a template or its information the range is 1 to 1.
  const int k = static_cast<int>(BonusKindForRoll(r));
  tv::SceneObject* tpl = k < static_cast<int>(listItemBonus.size()) ? listItemBonus[k].get() : nullptr;
  const ItemBonusInformation* info = tpl ? tpl->Get<ItemBonusInformation>() : nullptr;
  const tv::Vec2 range = info ? info->valueItem : tv::Vec2{1, 1};
  GrantReward(r, tv::Random::Range(range.x, range.y));
}

void PageOpenMysteryBox::GrantReward(int r, float drawnAmount) {
  ModulesState& m = Modules;
  const BonusKind kind = BonusKindForRoll(r);
  const int k = static_cast<int>(kind);
  DestroyIfAny(itemBonus);
  tv::SceneObject* tpl = k < static_cast<int>(listItemBonus.size()) ? listItemBonus[k].get() : nullptr;
  if (tv::SceneObject* reward = Spawn(tpl, containItemBonus.get())) {
    reward->transform().SetLocalPosition({0, 0, 0});
    reward->transform().SetLocalEulerAngles({0, 0, 0});
    itemBonus = reward;
  }
  Trigger(containItemBonus, "TriOpen");
  const ItemBonusInformation* info = tpl ? tpl->Get<ItemBonusInformation>() : nullptr;
  const int indexInfo = info ? info->indexInfo : k;
  int n = RoundHalfEven(drawnAmount);
  // Coins are rounded before the grant, so the title names the same n that is passed to
  // GrantBonus.
  if (kind == BonusKind::coins) n = RoundCoinReward(n);
  // The grant precedes the label updates because they read the totals from Modules.
  GrantBonus(kind, n);
  if (kind == BonusKind::coins) SetLocalNumber(textCoin, m.totalCoin);
  if (kind == BonusKind::keys) SetLocalNumber(textKey, m.totalKey);

  // Before its digits are localised, an amount of 3 reads "3x" plus the name for a counted item,
  // while 300 coins read "300" plus the name.
  const bool counted = kind != BonusKind::coins && kind != BonusKind::keys;
  std::string title = LocalDigits(std::to_string(n)) + (counted ? "x" : "") + " " +
                      AllLanguages::ItemText("otherNameItemBonus", indexInfo);
  Show(textTitleItem, true);
  Show(textNoteItem, true);
  SetLangString(textTitleItem, title, LangFont::A);
  SetLangString(textNoteItem, AllLanguages::ItemText("otherInfoItemBonus", indexInfo), LangFont::B);
  if (m.totalMysteryBox > 0) m.totalMysteryBox -= 1;
  if (m.totalMysteryBox < 0) m.totalMysteryBox = 0;
  SetLocalNumber(textBox, m.totalMysteryBox);
  SetTapPrompt(textStatus, "otherTapContinue", LangFont::A);
  // From here the next tap moves on instead of opening, once AllowClickTap has run.
  openDone = true;
}

}  // namespace game
