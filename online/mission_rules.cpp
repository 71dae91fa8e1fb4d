/*
 * Keeps the state of the taken mission and challenge during a run, all of it in the global
 * Modules. ResetMissions and ResetChallenge parse the taken text into run values, CountMissionItem
 * and CountChallengeItem advance them with each pickup, and the UpdateValue functions copy them to
 * the panels. The pickup that completes an offer moves its text to the old record, saves both and
 * pays through BonusMissionsChallenge. An empty taken text means that nothing is active, and it is
 * what stops a second reward.
 */
#include "online/mission_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "online/protocol.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

namespace p = tv::protocol;

// Collected letters shine; the ones still to find are dark blue.
constexpr tv::Color kLetterCollected{1, 0.92f, 0.016f, 1};
constexpr tv::Color kLetterWaiting{0, 40 / 255.f, 70 / 255.f, 1};

tv::ui::Text* TextAt(tv::SceneObject* o) { return o ? o->Get<tv::ui::Text>() : nullptr; }
tv::ui::Image* ImageAt(tv::SceneObject* o) { return o ? o->Get<tv::ui::Image>() : nullptr; }

// Adds to a total, never past the cap nor past what an int holds; a cap below what is owned keeps it.
int AddCapped(int& total, long long amount, long long cap) {
  // The sum is done in long long, so a total near INT_MAX cannot overflow. With 5 owned, 5 more
  // and a cap of 7, the total becomes 7 and 2 is returned; with 12 owned and the same cap, it
  // stays 12 and 0 is returned.
  const long long before = total;
  const long long after = std::min(before + std::max(amount, 0LL), std::max(cap, before));
  total = static_cast<int>(after);
  return static_cast<int>(after - before);
}

}  // namespace

void ResetMissions() {
  ModulesState& m = Modules;
  if (m.dataMissionsUse.empty()) return;
  const auto fields = p::Split(m.dataMissionsUse, p::kFieldSeparator);
  // A text with the wrong number of fields is ignored as a whole, so the run values are never half
  // replaced.
  if (fields.size() != p::kMissionFields) return;
  // From "M1;Cups;2;5;1;3" this takes item index 2, 5 items to collect, reward kind 1 and reward
  // amount 3. The first two fields are not needed here.
  m.indexItemMissions = ModulesState::IntParseFast(std::string(fields[2]));
  m.totalItemMissions = ModulesState::IntParseFast(std::string(fields[3]));
  m.indexBonusMissions = ModulesState::IntParseFast(std::string(fields[4]));
  m.totalBonusMissions = ModulesState::IntParseFast(std::string(fields[5]));
  m.runItemMissions = 0;
}

void ResetChallenge() {
  ModulesState& m = Modules;
  if (m.dataChallengeUse.empty()) return;
  const auto fields = p::Split(m.dataChallengeUse, p::kFieldSeparator);
  if (fields.size() != p::kChallengeFields) return;
  m.listTextRequire.clear();
  // Each char becomes its own one-letter string, and its position is the index that
  // CountChallengeItem expects.
  for (char c : fields[2]) m.listTextRequire.emplace_back(1, c);
  m.listTextColect.clear();
  m.indexBonusChallenge = ModulesState::IntParseFast(std::string(fields[3]));
  // The upper end is exclusive, so "2,3" gives 2. A single number without a separator serves as
  // both ends and is the reward itself.
  const auto range = p::Split(fields[4], p::kRangeSeparator);
  const int min = ModulesState::IntParseFast(std::string(range[0]));
  const int max = range.size() > 1 ? ModulesState::IntParseFast(std::string(range[1])) : min;
  m.totalBonusChallenge = tv::Random::Range(min, max);  // min when the range is empty
}

void UpdateValueMissions() {
  const ModulesState& m = Modules;
  tv::SceneObject* panel = m.panelMissions.get();
  if (!panel) return;
  if (tv::ui::Image* icon = ImageAt(panel->FindChild("IconMissions"))) {
    const int i = m.indexItemMissions;
    // An index outside the list leaves the icon as it was.
    if (i >= 0 && i < static_cast<int>(m.listMissions.size())) icon->sprite = m.listMissions[static_cast<size_t>(i)].icon;
  }
  if (tv::ui::Text* text = TextAt(panel->Find("TextMissions/TextMissions")))
    text->text = std::to_string(m.runItemMissions) + "/" + std::to_string(m.totalItemMissions);
}

// The word's letters reuse the slots "Text", "Text1", ... under "Content"; a slot is copied from
// "Text" only when a word is longer than any shown before, and spare slots are hidden.
void UpdateValueChallenge() {
  const ModulesState& m = Modules;
  tv::SceneObject* panel = m.panelChallenge.get();
  tv::SceneObject* content = panel ? panel->FindChild("Content") : nullptr;
  tv::SceneObject* first = content ? content->FindChild("Text") : nullptr;
  if (!first) return;
  const size_t letters = m.listTextRequire.size();
  std::vector<tv::SceneObject*> slots{first};
  // Slots are gathered before any are added, so the child list does not change while it is being
  // walked.
  for (tv::SceneObject* c : content->children())
    if (c != first && c->name.starts_with("Text")) slots.push_back(c);
  while (slots.size() < letters) {
    tv::SceneObject* copy = content->world().Instantiate(first, content);
    // The new name uses the current slot count, so with "Text" alone the first copy is "Text1".
    // The prefix is what lets the next call find it again.
    copy->name = "Text" + std::to_string(slots.size());
    slots.push_back(copy);
  }
  for (size_t i = 0; i < slots.size(); ++i) {
    const bool used = i < letters;
    slots[i]->SetActive(used || i == 0);
    tv::ui::Text* text = TextAt(slots[i]);
    if (!text) continue;
    text->text = used ? m.listTextRequire[i] : std::string();
    // Letters are collected strictly from the left, so the number collected is enough to tell
    // which slots are lit.
    text->color = i < m.listTextColect.size() ? kLetterCollected : kLetterWaiting;
  }
}

bool CountMissionItem() {
  ModulesState& m = Modules;
  m.runItemMissions += 1;
  // The count goes up even with no mission taken, so the taken text has to be checked as well.
  // After completion that text is empty and further items pay nothing.
  if (!m.dataMissionsUse.empty() && m.runItemMissions == m.totalItemMissions) {
    m.newMissions = false;
    // Copied before the clear below, which would otherwise lose the text.
    m.dataMissionsOld = m.dataMissionsUse;
    m.SaveDataMissionsOld();
    m.dataMissionsUse.clear();
    m.SaveDataMissions();
    if (tv::SceneObject* panel = m.panelMissions.get()) panel->SetActive(false);
    BonusMissionsChallenge(m.indexBonusMissions, "", m.totalBonusMissions, {});
    return true;
  }
  if (!m.dataMissionsUse.empty()) {
    UpdateValueMissions();
    if (tv::SceneObject* panel = m.panelMissions.get()) panel->SetActive(true);
  }
  return false;
}

bool CountChallengeItem(int indexText) {
  ModulesState& m = Modules;
  if (m.dataChallengeUse.empty() || indexText < 0) return false;
  const size_t have = m.listTextColect.size();
  // The letter must be the next one due: with one collected, only index 1 counts, so repeats and
  // letters further on are ignored. The second test guards a word that is empty or already
  // complete.
  if (static_cast<size_t>(indexText) != have || have >= m.listTextRequire.size()) return false;
  m.listTextColect.push_back(m.listTextRequire[have]);
  if (m.listTextColect.size() == m.listTextRequire.size()) {
    m.newChallenge = false;
    m.dataChallengeOld = m.dataChallengeUse;
    m.SaveDataChallengeOld();
    m.dataChallengeUse.clear();
    m.SaveDataChallenge();
    if (tv::SceneObject* panel = m.panelChallenge.get()) panel->SetActive(false);
    BonusMissionsChallenge(m.indexBonusChallenge, "", m.totalBonusChallenge, {});
    return true;
  }
  UpdateValueChallenge();  // the runner shows the panel for a moment
  return false;
}

int RoundMissionCoins(int amount) {
  // Under the default rounding mode 250 gives 2.5 and then 2, so 200 coins, while 350 gives 3.5
  // and then 4, so 400. The upper limit on the next line is the largest whole hundred an int can
  // hold.
  const double hundreds = std::nearbyint(std::max(amount, 100) / 100.0);  // halves to even
  return static_cast<int>(std::min(hundreds * 100, static_cast<double>(INT_MAX / 100 * 100)));
}

// Pays into the total for the given kind and saves it, whether or not the panel exists. The panel
// parts are found by position in the box: 0 icon, 1 amount, 2 title.
int BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus, tv::Vec3) {
  ModulesState& m = Modules;
  tv::SceneObject* panel = m.panelBonus.get();
  tv::SceneObject* box = panel && panel->children().size() > 1 ? panel->children()[1] : nullptr;
  auto part = [box](size_t i) { return box && box->children().size() > i ? box->children()[i] : nullptr; };
  if (panel) panel->SetActive(true);
  if (tv::SceneObject* titleObject = part(2)) {
    titleObject->SetActive(!title.empty());
    if (!title.empty()) {
      SetLangFont(titleObject->ref(), LangFont::A);
      if (tv::ui::Text* t = TextAt(titleObject)) t->text = title;
    }
  }
  int paid = 0;
  // Coins show the rounded reward even if the total could take less; the other known kinds show
  // what was really added after the cap.
  int shown = valueBonus;
  switch (indexBonus) {
    case kRewardCoins:
      shown = RoundMissionCoins(valueBonus);
      paid = AddCapped(m.totalCoin, shown, INT_MAX);
      m.SaveCoin();
      break;
    case kRewardKeys:
      paid = shown = AddCapped(m.totalKey, valueBonus, INT_MAX);
      m.SaveKey();
      break;
    case kRewardHoverboards:
      paid = shown = AddCapped(m.totalSkis, valueBonus, m.maxHoverboard);
      m.SaveSkis();
      break;
    case kRewardHeadStarts:
      paid = shown = AddCapped(m.totalHeadStart, valueBonus, m.maxHeadstart);
      m.SaveHeadStart();
      break;
    case kRewardScoreBoosters:
      paid = shown = AddCapped(m.totalScoreBooster, valueBonus, m.maxScorebooster);
      m.SaveScoreBooster();
      break;
    default: break;
  }
  if (indexBonus == kRewardHeadStarts || indexBonus == kRewardScoreBoosters)
    if (PageMainGame* page = PageMainGame::Main()) page->ReCreateButtonItemBuys();
  if (tv::ui::Image* icon = ImageAt(part(0)))
    if (indexBonus >= 0 && indexBonus < static_cast<int>(m.listIconBonus.size()))
      icon->sprite = m.listIconBonus[static_cast<size_t>(indexBonus)];
  if (tv::ui::Text* amount = TextAt(part(1))) amount->text = "x" + std::to_string(shown);
  return paid;
}

}  // namespace game
