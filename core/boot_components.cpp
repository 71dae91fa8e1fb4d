/*
 * Carries the game from the logo through loading into the main scene. The logo fade loads
 * "LoadData"; there the profile is loaded on creation, the scene's resources are copied into the
 * global Modules at the first frame, and a polling loop follows the terrain pool until it is full,
 * draws glyphs ahead of the run and changes scene. Modules is the shared state: components write
 * their scene references into it and other code reads them there. Delayed steps are started by
 * name through Invoke, so those strings must stay in step with the METHODS lists in the header.
 */
#include "core/boot_components.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_notice.h"
#include "core/pool_progress.h"
#include "core/profile_env.h"
#include "platform/anim/animator.h"
#include "platform/scene/time.h"
#include "platform/scene/verbose.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "platform/scene/world.h"

namespace game {
namespace {

// Returns null both when the referenced object is gone and when it has no such component, so
// callers need a single check and an unset reference in a scene simply does nothing.
template <class T>
T* Widget(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<T>() : nullptr;
}

// The boot screens' texts are in the player's language, so they take that language's font too (a
// Japanese "Loading" in the Latin face is a row of empty boxes).
void SetText(const tv::ObjectRef& ref, std::string_view text) {
  auto* t = Widget<tv::ui::Text>(ref);
  if (!t) return;
  t->text.assign(text);  // reuses the text's buffer
  // An index outside the language list leaves the widget's language as it was; the text itself is
  // already set by then.
  const std::vector<std::string>& codes = Env().listLangShort;
  const int language = Modules.indexLanguage;
  if (language >= 0 && language < static_cast<int>(codes.size())) t->language.assign(codes[language]);
}

// An object without an Animator is left alone, so panels need not be animated.
void Trigger(tv::SceneObject& o, std::string_view trigger) {
  if (auto* a = o.Get<tv::Animator>()) a->SetTrigger(trigger);
}

// Matches by dynamic_cast, so a component of whatever concrete type counts as long as it is also a
// PoolProgress; the first match wins. Accepts null, which lets callers pass a reference's get()
// directly.
PoolProgress* FindPool(tv::SceneObject* pool) {
  if (!pool) return nullptr;
  for (const auto& c : pool->components())
    if (auto* p = dynamic_cast<PoolProgress*>(c.get())) return p;
  return nullptr;
}

std::vector<SceneRef> Refs(const std::vector<tv::ObjectRef>& objects) { return {objects.begin(), objects.end()}; }

// Draws the current language's glyphs of every loaded text, and of the characters a score, a coin
// count or a countdown shows, into the glyph atlas now, so a run never rasterises one mid-way (and
// never re-uploads the atlas page for it).
void PrewarmGlyphs(tv::World& world) {
  auto* ui = world.GetSystem<tv::ui::UiSystem>();
  if (!ui) return;
  const std::vector<std::string>& codes = Env().listLangShort;
  // The cast turns a negative index into a huge one, so the single comparison below catches both
  // ends: -1 and an index past the list both fall back to "EN".
  const auto index = static_cast<std::size_t>(Modules.indexLanguage);
  const std::string_view code = index < codes.size() ? std::string_view(codes[index]) : "EN";
  ui->PrewarmLoadedTexts(code, "0123456789x+-:. ");
  // The advert strip's slides take turns over the run, each fitted to the strip's width when it
  // shows: their texts at every size they may be fitted to.
  if (const tv::SceneObject* banner = world.Template("AdBanner")) ui->PrewarmTexts(*banner, code);
}

}  // namespace

// ---- PreLoader ----

void PreLoader::OnCreate() {
  // Roots of other scenes can be present too, so only this object's own scene is searched for the
  // cover. If no group is found, the fade still runs on fadeAlpha_ alone and the scene change
  // still happens.
  for (tv::SceneObject* root : object().world().roots()) {
    if (root->sceneName() != object().sceneName()) continue;
    if (auto* group = root->GetInChildren<tv::ui::CanvasGroup>(true)) {
      fadeGroup_ = group;
      break;
    }
  }
  SetAlpha(1);
  const float t = static_cast<float>(tv::Time::sinceStart());
  // The later of now and the minimum logo time: created at 0.5 s it is 3, created at 4.2 s it is
  // 4.2. It is therefore never 0 once OnCreate has run, which OnFrame requires before it fades
  // back in.
  loadTime_ = t < minimumLogoTime_ ? minimumLogoTime_ : t;
}

// Clamping here lets OnFrame pass raw time differences: at 2 s it passes -1, which becomes 0.
void PreLoader::SetAlpha(float a) {
  fadeAlpha_ = std::clamp(a, 0.f, 1.f);
  if (auto* group = fadeGroup_.get()) group->alpha = fadeAlpha_;
}

// The fade follows the time since start, not the time since this object was created. With the
// minimum of 3 s, alpha is 0.75 at 0.25 s, 0 from 1 s to 3 s, 0.4 at 3.4 s and 1 at 4 s, when the
// next scene is loaded. A first frame later than 4 s loads it at once.
void PreLoader::OnFrame(float /*dt*/) {
  const float t = static_cast<float>(tv::Time::sinceStart());
  if (t < minimumLogoTime_) {
    SetAlpha(1 - t);  // the cover fades out over the first second
  } else if (t > minimumLogoTime_ && loadTime_ != 0 && !changing_) {
    SetAlpha(t - minimumLogoTime_);  // and back in over the next
    const tv::ui::CanvasGroup* group = fadeGroup_.get();
    if ((group ? group->alpha : fadeAlpha_) >= 1) {
      // Set before the load so that further frames of this scene neither move the fade nor request
      // the scene again.
      changing_ = true;
      object().world().LoadScene("LoadData");
      tv::VerboseLine("Change the Scene..");
    }
  }
}

// ---- LoadController ----

void LoadController::OnCreate() {
  if (startOnCreate) CallStart();
}

// Publishes the pools in Modules first, then leaves one second before the build begins.
void LoadController::CallStart() {
  Modules.poolTerrains = poolTerrains;
  Modules.poolOthers = poolOthers;
  Invoke("CallRun", 1.f);
}

// Starts the pool once; from here on CheckProgress only polls it.
void LoadController::CallRun() {
  if (PoolProgress* pool = FindPool(poolTerrains.get())) pool->CallStart();
  Invoke("CheckProgress", 0.02f);
}

// Reschedules itself every 0.02 s until the pool reports 1 or more, then takes the final branch,
// which does not poll again.
void LoadController::CheckProgress() {
  PoolProgress* pool = FindPool(poolTerrains.get());
  // A pool object without a pool has nothing to build.
  progress = pool ? pool->GetPercent() : 1.f;
  const float f = std::clamp(progress, 0.f, 1.f);
  if (auto* bar = Widget<tv::ui::Image>(imgProgress)) {
    bar->fillAmount = progress;
    // Blends each channel linearly using the clamped f, so the colour never leaves the range
    // between the two ends. With the default colours, half way gives red 1 + (0.3 - 1) * 0.5 =
    // 0.65 and green 0.7.
    bar->color = {colorStart.r + (colorEnd.r - colorStart.r) * f, colorStart.g + (colorEnd.g - colorStart.g) * f,
                  colorStart.b + (colorEnd.b - colorStart.b) * f, colorStart.a + (colorEnd.a - colorStart.a) * f};
  }
  if (progress >= 1) {
    PrewarmGlyphs(object().world());
    if (tv::SceneObject* panel = effectPanel.get()) {
      panel->SetActive(true);
      if (auto* p = panel->Get<RunEffectPanel>()) p->CallClose();
    }
    // Leaves the panel time to play its closing animation before the scene is replaced.
    Invoke("NextScene", 1.2f);
  } else {
    Invoke("CheckProgress", 0.02f);
  }
}

// Cancelling without a name drops whatever calls of this component are still pending before the
// scene changes.
void LoadController::NextScene() {
  CancelInvoke();
  object().world().LoadScene(nameSceneLoad);
}

// ---- LoadDataGame ----

void LoadDataGame::OnCreate() {
  // The time scale is global, so a value left by an earlier scene would otherwise carry over into
  // loading. The profile is loaded on creation because ListResourcesGame needs the player's
  // language at its first frame.
  tv::Time::SetScale(1);
  CountLaunchAndLoadProfile();
  Modules.listResources = listResources;
}

// ---- ListResourcesGame ----

void ListResourcesGame::OnFirstFrame() {
  ModulesState& m = Modules;
  m.listIconItem = listIconItem;
  m.listIconBonus = listIconBonus;
  // Modules outlives the scene, so both lists are emptied first; loading the scene again would
  // otherwise append duplicates.
  m.listMissions.clear();
  // The object list sets the length. With three missions and two icons the third gets an empty
  // icon, and surplus icons are ignored. The challenge letters below follow the same rule.
  for (std::size_t i = 0; i < listMissions.size(); ++i)
    m.listMissions.push_back({i < listMissionsIcon.size() ? listMissionsIcon[i] : std::string(), listMissions[i]});
  m.listChallenge.clear();
  for (std::size_t i = 0; i < listChallenge.size(); ++i)
    m.listChallenge.push_back(
        {i < listChallengeValue.size() ? listChallengeValue[i] : std::string(), listChallenge[i]});
  m.iconHeadStart = iconHeadStart;
  m.iconScoreBooster = iconScoreBooster;
  m.iconAvatarNull = iconAvatarNull;
  m.audioSource = Refs(audioSource);
  m.audioBackgrond = audioBackgrond;
  m.audioRoadBonus = audioRoadBonus;
  m.audioButton = audioButton;
  m.audioTapPlay = audioTapPlay;
  m.audioOpenBox = audioOpenBox;
  m.audioSwipeMove = audioSwipeMove;
  m.audioSwipeUp = audioSwipeUp;
  m.audioSwipeDown = audioSwipeDown;
  m.audioUpSkis = audioUpSkis;
  m.audioCollider = audioCollider;
  m.audioColliderDie = audioColliderDie;
  m.audioSurprise = audioSurprise;
  m.audioShowMessage = audioShowMessage;
  m.audioRocket = audioRocket;
  m.audioCable = audioCable;
  m.audioTrapoline = audioTrapoline;
  m.audioBrokenGlass = audioBrokenGlass;
  m.audioParReborn = audioParReborn;
  m.audioParColSkis = audioParColSkis;
  m.audioBonusText = audioBonusText;
  m.audioEatBonusBox = audioEatBonusBox;
  m.audioPoStart = audioPoStart;
  m.audioPoNear = audioPoNear;
  m.audioPoFar = audioPoFar;
  SetText(textWaitAMoment, LocalText("menuWaitMoment", "Wait a moment..."));
}

// ---- ListCharacterUse ----

void ListCharacterUse::OnCreate() {
  // The templates built here are used by the main scene.
  if (!object().parent()) object().persistent = true;
}

// The references stay usable in the main scene because OnCreate made a root holder persistent.
void ListCharacterUse::OnFirstFrame() {
  Modules.listHeroUse = Refs(listHeroUse);
  Modules.listSkisUse = Refs(listSkisUse);
}

// ---- TextLoading ----

void TextLoading::OnEnable() { CallStart(); }
// Stops the chain while the object is hidden; OnEnable starts it afresh.
void TextLoading::OnDisable() { CancelInvoke("UpdateText"); }

void TextLoading::CallStart() {
  originText = LocalText("topLoading", "Loading");
  // Calling this again must not leave two chains of UpdateText running, which would make the dots
  // advance too fast.
  CancelInvoke("UpdateText");
  numDots_ = 0;
  Invoke("UpdateText", 0.25f);
}

void TextLoading::UpdateText() {
  if (++numDots_ > 3) numDots_ = 0;
  // Rebuilt from originText on each step, so dots never pile up; the member string keeps its
  // buffer between steps.
  shown_.assign(originText);
  shown_.append(static_cast<std::size_t>(numDots_), '.');
  SetText(textLoading, shown_);
  Invoke("UpdateText", 1.f);
}

// ---- RunEffectPanel ----

void RunEffectPanel::OnFirstFrame() {
  // A panel that starts open also schedules its own destruction after timeRun. With startOpen off
  // it does neither and waits for CallClose, which plays the animation but does not destroy the
  // object.
  if (!startOpen) return;
  Trigger(object(), "TriOpen");
  object().world().Destroy(&object(), timeRun);
}

void RunEffectPanel::CallClose() { Trigger(object(), "TriClose"); }

// ---- CheckActiveMain ----

namespace {
// A pool with a PoolProgress is told through SetShown and its object's active state is not touched
// here; a plain object is switched on or off instead. With no pool in Modules nothing happens.
void ShowPool(bool shown) {
  tv::SceneObject* pool = Modules.poolTerrains.get();
  if (PoolProgress* p = FindPool(pool))
    p->SetShown(shown);
  else if (pool)
    pool->SetActive(shown);
}
}  // namespace

void CheckActiveMain::OnEnable() { ShowPool(true); }

void CheckActiveMain::OnDisable() { ShowPool(false); }

// ---- DebugController ----

void DebugController::OnCreate() { Modules.textDebug = textDebug; }

void DebugController::OnFirstFrame() {
  if (checkFPS) InvokeRepeating("ShowFPS", 1.f, 1.f);
  InvokeRepeating("ClearText", 3.f, 3.f);
}

void DebugController::ShowFPS() {
  auto* t = Widget<tv::ui::Text>(textDebug);
  if (!t) return;
  // The smoothed frame time may be 0, so that case prints 0 rather than dividing by it.
  const float smooth = tv::Time::smoothDelta();
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, smooth > 0 ? 1.f / smooth : 0.f);
  // to_chars writes no terminating zero, so the end of the number is taken from r.ptr.
  t->text.append("\nFPS:").append(buf, r.ptr);
}

void DebugController::ClearText() {
  auto* t = Widget<tv::ui::Text>(textDebug);
  if (!t) return;
  const std::string& text = t->text;
  // Keeps the last 30 lines. With 32 newlines there are 33 lines, so cut moves past three newlines
  // and the erase drops the three oldest lines. There are always more newlines than lines to drop,
  // so find cannot fail.
  std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (lines <= 30) return;
  std::size_t cut = 0;
  for (std::size_t drop = lines - 30; drop > 0; --drop) cut = text.find('\n', cut) + 1;
  t->text.erase(0, cut);
}

// ---- PlayAudioOnEnable ----

void PlayAudioOnEnable::OnEnable() { Modules.PlayAudioClipFree(Modules.audioBonusText, false); }

// ---- MainGameBindings ----

void MainGameBindings::OnCreate() {
  // Plain copies, done on creation so the references are in place before the main screen's first
  // frame. A new reference needs its member and FIELDS entry in the header as well as a line here.
  ModulesState& m = Modules;
  m.containMainGame = containMainGame;
  m.containHeroConstruct = containHeroConstruct;
  m.containAchievement = containAchievement;
  m.containShopItem = containShopItem;
  m.containHighScore = containHighScore;
  m.containOpenBox = containOpenBox;
  m.textCoinPlay = textCoinPlay;
  m.textScorePlay = textScorePlay;
  m.textXPointPlay = textXPointPlay;
  m.textHighScore = textHighScore;
  m.containMesItems = containMesItems;
  m.containButtonBuy = containButtonBuy;
  m.containEffectAddPoint = containEffectAddPoint;
  m.panelShowEatItemsLeft = panelShowEatItemsLeft;
  m.panelShowEatItemsRight = panelShowEatItemsRight;
  m.panelEffectAddPoint = panelEffectAddPoint;
  m.panelHighScoreNow = panelHighScoreNow;
  m.panelViewEnemy = panelViewEnemy;
  m.panelGameGuide = panelGameGuide;
  m.panelMissions = panelMissions;
  m.panelChallenge = panelChallenge;
  m.panelBonus = panelBonus;
  m.panelCrackGlass = panelCrackGlass;
  m.panelBGEffectBonus = panelBGEffectBonus;
  m.panelTextEffectBonus = panelTextEffectBonus;
  m.panelTextEffectWinLose = panelTextEffectWinLose;
  m.parSpeedFly = parSpeedFly;
  m.parReborn = parReborn;
  m.parSkisCollider = parSkisCollider;
  m.mesSaveMeBox = mesSaveMeBox;
  m.mesNotEnoughKey = mesNotEnoughKey;
  m.itemShoeLeft = itemShoeLeft;
  m.itemShoeRight = itemShoeRight;
  m.itemMagnet = itemMagnet;
  m.itemRocket = itemRocket;
  m.itemCable = itemCable;
  m.bonusFirstBox = bonusFirstBox;
  m.resultOnlineBox = resultOnlineBox;
  m.parentResultOnline = parentResultOnline;
  m.panelFakeCity = panelFakeCity;
}

// Must run before a scene that names one of these types is loaded, and a new component type needs
// its own line here.
void RegisterCoreComponents() {
  tv::RegisterComponent<PreLoader>();
  tv::RegisterComponent<SplashManager>();
  tv::RegisterComponent<LoadController>();
  tv::RegisterComponent<LoadDataGame>();
  tv::RegisterComponent<ListResourcesGame>();
  tv::RegisterComponent<ListCharacterUse>();
  tv::RegisterComponent<TextLoading>();
  tv::RegisterComponent<RunEffectPanel>();
  tv::RegisterComponent<CheckActiveMain>();
  tv::RegisterComponent<DebugController>();
  tv::RegisterComponent<PlayAudioOnEnable>();
  tv::RegisterComponent<MainGameBindings>();
  tv::RegisterComponent<ProfileNoticePanel>();
}

}  // namespace game
