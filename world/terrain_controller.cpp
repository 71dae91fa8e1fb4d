/*
 * Keeps the window of shown track chunks: it rebuilds the window for a run, a new scene or the
 * bonus road, appends chunks end to end, and works out where a later run can resume. Chunks come
 * from the pool by scene and sequence position. runCodeTerrain is the next position,
 * listShowTerrain holds the shown chunks in order, and runFront is the direction, 1 toward +z and
 * -1 toward -z. ResetTerrain, SetNewScene and SetBonusScene empty the window and refill it through
 * AddNewTerrain, while two timers that re-arm themselves raise the speed.
 */
#include "world/terrain_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/modules.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "world/create_pool_terrains.h"
#include "world/terrain_hooks.h"
#include "world/terrain_information.h"

namespace game {

namespace {
TerrainController* g_current = nullptr;

// A stored chunk z further than this from the origin cannot come from a real run.
constexpr float kMaxResumeZ = 1000;

tv::Vec3 PositionOf(const tv::ObjectRef& o) { return o ? o->transform().position() : tv::Vec3{}; }
}  // namespace

TerrainController* TerrainController::Current() { return g_current; }

void TerrainController::OnCreate() {
  g_current = this;
  if (tv::SceneObject* pool = Modules.poolTerrains.get()) poolTerrains.BindFrom(pool);
  // The configured sizes are kept because the bonus road widens the window by one and the resets
  // must restore it.
  originMaxShowFront = maxShowTerrainFront;
  originMaxShowBack = maxShowTerrainBack;
}

void TerrainController::OnDestroy() {
  // A newer controller may have taken over already, and its pointer must survive this one's end.
  if (g_current == this) g_current = nullptr;
}

TerrainInformation* TerrainController::InfoOf(const tv::ObjectRef& chunk) const {
  tv::SceneObject* o = chunk.get();
  return o ? o->Get<TerrainInformation>() : nullptr;
}

bool TerrainController::IsNormalScene(int indexScene) const {
  return std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), indexScene) !=
         listIndexScenesNormal.end();
}

// Hidden chunks count as idle again for ChooseChunk, and the empty list makes AddNewTerrain place
// its next chunk at pointCodeTerrain.
void TerrainController::HideShownChunks() {
  for (const tv::ObjectRef& c : listShowTerrain)
    if (tv::SceneObject* o = c.get()) o->SetActive(false);
  listShowTerrain.clear();
}

// Returns the position to show in place of i: an idle chunk carrying one of i's variant codes, or
// i itself when no variant is drawn or free. The caller must have checked that the pool exists.
int TerrainController::ChooseChunk(int i) {
  CreatePoolTerrains* pool = poolTerrains.get();
  const int n = pool->SceneLength(indexScenesNow);
  TerrainInformation* d = InfoOf(pool->Chunk(indexScenesNow, i));
  if (!d) return i;
  const std::vector<std::string>& a = d->listTerrainRan;
  int v = -1;
  if (listCodeTerrain.empty()) {
    const int r = tv::Random::Range(0, 100);
    // A percentRan of 30 lets r from 0 to 29 pass, 30 chances in 100.
    if (!a.empty() && r < d->percentRan) v = tv::Random::Range(0, static_cast<int>(a.size()));
  } else {
    // Replaying the stored window: the first code is consumed whether or not it matches.
    const size_t sep = listCodeTerrain.find(';');
    // This view points into listCodeTerrain, so the match must be done before the erase below.
    // "X;Y" yields X and leaves "Y"; after the last code the string is empty and rolling resumes.
    const std::string_view first = std::string_view(listCodeTerrain).substr(0, sep);
    if (!a.empty()) {
      auto it = std::find(a.begin(), a.end(), first);
      v = it == a.end() ? -1 : static_cast<int>(it - a.begin());
    }
    if (sep == std::string::npos)
      listCodeTerrain.clear();
    else
      listCodeTerrain.erase(0, sep + 1);
  }
  if (v < 0) return i;
  // Never take a chunk from the stretch about to be shown next.
  auto usable = [&](int p) {
    TerrainInformation* c = InfoOf(pool->Chunk(indexScenesNow, p));
    return c && c->codeTerrain == a[static_cast<size_t>(v)] && !c->object().activeSelf();
  };
  for (int p = 0; p < i; ++p)
    if (usable(p)) return p;
  // With i = 4 and a window of 4, positions 4 to 7 are passed over and the search goes on from 8.
  for (int p = i + maxShowTerrainFront; p < n; ++p)
    if (usable(p)) return p;
  return i;
}

void TerrainController::AddNewTerrain(bool handleSafe) {
  CreatePoolTerrains* pool = poolTerrains.get();
  if (!pool) return;
  const int n = pool->SceneLength(indexScenesNow);
  if (n <= 0) return;
  // Past its end the sequence starts over, but with useBonus set nothing more is added.
  if (runCodeTerrain >= n) {
    if (Modules.useBonus) return;
    runCodeTerrain = 0;
  }
  if (runCodeTerrain < 0) {
    // The bonus road's backward stretch ran out: turn round and run the rest of it forward.
    runCodeTerrain = static_cast<int>(listShowTerrain.size());
    // Going backward, the last chunk added has the lowest z. After the reversal the one with the
    // highest z is last, which is where forward chunks attach. Five shown chunks hold positions 0
    // to 4, so the next is 5.
    std::reverse(listShowTerrain.begin(), listShowTerrain.end());
    CancelInvoke("UpdateSpeedBack");
    Modules.speedGame = oldSpeedGame;
    Modules.startBonusRoad = true;
    runFront = 1;
    AddNewTerrain(handleSafe);
    if (TerrainHooks().showMessageBonusRoad) TerrainHooks().showMessageBonusRoad(2);
    return;
  }
  if (Modules.gameGuide == "YES" && runCodeTerrain >= maxShowTerrainFront) runCodeTerrain = 0;

  // Variants are drawn going forward; the backward stretch takes its entries as they stand.
  const int chosen = runFront >= 1 ? ChooseChunk(runCodeTerrain) : runCodeTerrain;
  tv::SceneObject* c = pool->Chunk(indexScenesNow, chosen);
  TerrainInformation* ci = c ? c->Get<TerrainInformation>() : nullptr;
  if (!ci) return;
  float z = pointCodeTerrain;
  if (!listShowTerrain.empty()) {
    const tv::ObjectRef& last = listShowTerrain.back();
    TerrainInformation* li = InfoOf(last);
    const float lastLength = li ? li->lengthTerrain : 0;
    // Positions are chunk centres, so half of each length lies between them: a last chunk at -7 of
    // length 50 and a new one of length 10 give -7 + 25 + 5 = 23.
    z = PositionOf(last).z + static_cast<float>(runFront) * 0.5f * lastLength +
        static_cast<float>(runFront) * 0.5f * ci->lengthTerrain;
  }
  c->transform().SetPosition({0, 0, z});
  // This must be asked before SetActive, which would make every chunk look as if it were already
  // up.
  if (!c->activeSelf()) ci->HidePieces();
  c->SetActive(true);
  ci->Restart(handleSafe);
  listShowTerrain.push_back(c->ref());
  // Counted from the sequence position, not from chosen, so a variant doesn't shift the order.
  runCodeTerrain += runFront >= 1 ? 1 : -1;
}

void TerrainController::ResetTerrain() {
  // A timer left from the last run would otherwise raise the speed alongside the one started
  // below.
  CancelInvoke("UpdateSpeedBack");
  CancelInvoke("UpdateSpeedMap");
  oldIndexScenesNow = -1;
  if (tv::SceneObject* city = Modules.panelFakeCity.get()) city->SetActive(true);
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  indexScenesNow = Modules.indexTypeTerrain;
  runCodeTerrain = Modules.indexRunTerrain;
  pointCodeTerrain = Modules.pointRunTerrain;
  runFront = 1;
  listCodeTerrain = Modules.listCodeTerrain;

  // A resume point from other content (a scene or chunk that is gone) starts the first scene afresh.
  CreatePoolTerrains* pool = poolTerrains.get();
  const int n = pool ? pool->SceneLength(indexScenesNow) : 0;
  const bool sceneOk = n > 0 && (listIndexScenesNormal.empty() || IsNormalScene(indexScenesNow));
  // NaN compares false with any limit, so the range test alone would let it through.
  if (!sceneOk || runCodeTerrain < 0 || runCodeTerrain >= n || !std::isfinite(pointCodeTerrain) ||
      std::fabs(pointCodeTerrain) > kMaxResumeZ) {
    indexScenesNow = listIndexScenesNormal.empty() ? 0 : listIndexScenesNormal.front();
    runCodeTerrain = 0;
    pointCodeTerrain = 0;
    listCodeTerrain.clear();
  }

  HideShownChunks();
  // The first chunk placed gets handleSafe false, later ones true. Counting k ends the loop even
  // when no chunk can be added.
  for (int k = 0; k < maxShowTerrainFront && static_cast<int>(listShowTerrain.size()) < maxShowTerrainFront; ++k)
    AddNewTerrain(!listShowTerrain.empty());
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

void TerrainController::SetNewScene(int indexScene) {
  if (tv::SceneObject* city = Modules.panelFakeCity.get()) city->SetActive(true);
  runFront = 1;
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  HideShownChunks();
  const int previous = indexScenesNow;
  int next = indexScene;
  // The scene left for the bonus road wins over the argument, and is used once.
  if (oldIndexScenesNow != -1) {
    next = oldIndexScenesNow;
    oldIndexScenesNow = -1;
  }
  if (next < 0 && !listIndexScenesNormal.empty()) {
    // Draw a scene other than the one in use; with no other scene listed, stay.
    const bool other = std::any_of(listIndexScenesNormal.begin(), listIndexScenesNormal.end(),
                                   [&](int s) { return s != previous; });
    // Without the test of other, a list holding just the current scene would loop forever.
    do {
      next = listIndexScenesNormal[static_cast<size_t>(
          tv::Random::Range(0, static_cast<int>(listIndexScenesNormal.size())))];
    } while (other && next == previous);
  }
  if (next < 0) next = previous;
  indexScenesNow = next;
  pointCodeTerrain = 0;
  listCodeTerrain.clear();
  for (int k = 0; k < maxShowTerrainFront; ++k) AddNewTerrain(true);
}

void TerrainController::SetBonusScene() {
  CreatePoolTerrains* pool = poolTerrains.get();
  if (!pool || listIndexScenesBonus.empty()) return;
  if (tv::SceneObject* city = Modules.panelFakeCity.get()) city->SetActive(false);
  maxShowTerrainFront = originMaxShowFront + 1;
  maxShowTerrainBack = originMaxShowBack + 1;
  // Saved before the speed is zeroed; AddNewTerrain puts it back when the road turns round.
  oldSpeedGame = Modules.speedGame;
  Modules.speedGame = 0;
  runFront = -1;
  HideShownChunks();
  oldIndexScenesNow = indexScenesNow;
  indexScenesNow = listIndexScenesBonus[static_cast<size_t>(
      tv::Random::Range(0, static_cast<int>(listIndexScenesBonus.size())))];
  // The road starts at its last entry and counts down, each chunk further toward -z.
  runCodeTerrain = pool->SceneLength(indexScenesNow) - 1;
  pointCodeTerrain = 0;
  listCodeTerrain.clear();
  for (int k = 0; k < maxShowTerrainBack; ++k) AddNewTerrain(true);
  Invoke("UpdateSpeedBack", Modules.timeShowChest);
}

void TerrainController::UpdateSpeedMap() {
  if (Modules.statusGame == StatusGame::play) {
    // The cap is tested before the step, so the speed can pass it for one interval: 1.4995 plus
    // 0.001 gives 1.5005, and the next call sets 1.5.
    if (Modules.speedGame > Modules.maxSpeedGame) {
      Modules.speedGame = Modules.maxSpeedGame;
      return;  // the cap is reached: the schedule ends until the next run reset
    }
    Modules.speedGame += stepSpeedMove;
  }
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

void TerrainController::UpdateSpeedBack() {
  Modules.speedGame += 0.75f;
  // From 0 this takes 14 steps: 9.75 re-arms, 10.5 ends it.
  if (Modules.speedGame < 10) Invoke("UpdateSpeedBack", 0.25f);
}

tv::Vec4 TerrainController::GetPointRunTerrain() {
  if (!IsNormalScene(indexScenesNow)) return {0, 0, 0, 0};
  CreatePoolTerrains* pool = poolTerrains.get();
  const float x = static_cast<float>(indexScenesNow);
  // The first shown chunk lies a full window behind the next one to add. Next 1 with a window of 4
  // gives -3, which wraps to 2 in a scene of 5.
  int p = runCodeTerrain - maxShowTerrainFront;
  float w = 0;
  if (TerrainHooks().heroGroundHeight)
    w = TerrainHooks().heroGroundHeight();
  else if (tv::SceneObject* hero = Modules.mainCharacter.get())
    w = hero->transform().position().y;
  listCodeTerrain.clear();
  if (p < 0) p += Modules.gameGuide == "YES" ? maxShowTerrainFront : (pool ? pool->SceneLength(indexScenesNow) : 0);
  if (listShowTerrain.size() >= 2) {
    const int k = p;
    TerrainInformation* f = InfoOf(listShowTerrain[0]);
    TerrainInformation* g = InfoOf(listShowTerrain[1]);
    const bool fMenu = f && f->supportMenu, gMenu = g && g->supportMenu;
    const float gz = PositionOf(listShowTerrain[1]).z;
    // Far means the near edge is at least destanShowMore ahead: with 15 and a length of 5, a
    // centre at 17.5 or more.
    const bool gFar = g && gz >= destanShowMore + 0.5f * g->lengthTerrain;
    if (fMenu && !gMenu && !gFar) {
      GetListCodeTerrainNow();
      return {x, static_cast<float>(k), 0, 0};
    }
    if (!fMenu) {
      // Takes the nearest earlier chunk that supports the menu. The codes stay empty, since they
      // describe a window that starts elsewhere.
      for (int q = k - 1; q >= 0; --q) {
        TerrainInformation* c = pool ? InfoOf(pool->Chunk(indexScenesNow, q)) : nullptr;
        if (c && c->supportMenu) return {x, static_cast<float>(q), 0, 0};
      }
      return {x, -1, 0, 0};
    }
  }
  if (!listShowTerrain.empty()) {
    GetListCodeTerrainNow();
    return {x, static_cast<float>(p), PositionOf(listShowTerrain[0]).z, w};
  }
  return {x, static_cast<float>(p), 0, w};
}

// Appends to listCodeTerrain, so the caller clears it first. The result, such as "D;E;A;B", is
// what ChooseChunk consumes code by code.
void TerrainController::GetListCodeTerrainNow() {
  bool first = true;
  for (const tv::ObjectRef& c : listShowTerrain) {
    TerrainInformation* info = InfoOf(c);
    if (!info) continue;
    if (!first) listCodeTerrain += ';';
    listCodeTerrain += info->codeTerrain;
    first = false;
  }
}

void UpdateIndexRunTerrain(TerrainController& terrain) {
  const tv::Vec4 point = terrain.GetPointRunTerrain();
  const int r = tv::RoundToInt(point.y);
  // A position of -1 means no chunk suits the menu, and the resume point stored earlier stays.
  if (r < 0) return;
  Modules.indexTypeTerrain = tv::RoundToInt(point.x);
  Modules.indexRunTerrain = r;
  Modules.pointRunTerrain = point.z;
  Modules.pointHeroTerrain = point.w;
  // Read after GetPointRunTerrain, which rebuilds this string as it works out the point.
  Modules.listCodeTerrain = terrain.listCodeTerrain;
  Modules.SaveIndexTypeTerrain();
  Modules.SaveIndexRunTerrain();
  Modules.SavePointRunTerrain();
  Modules.SavePointHeroTerrain();
  Modules.SaveCodeRunTerrain();
}

void UpdateIndexRunTerrain() {
  if (TerrainController* t = TerrainController::Current()) UpdateIndexRunTerrain(*t);
}

}  // namespace game
