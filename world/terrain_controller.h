#pragma once
// The track streamer, on the main camera object. The runner stays near z = 0 and the world moves:
// after every frame's updates each shown chunk slides toward -z by the distance the run covered, the
// rearmost chunk is recycled once it is far enough behind and a fresh one is appended at the front.
// It also owns the speed schedule, the distance score and its text, the rival-passed effect and the
// resume point (where the last run stopped, shown again by the menu).
//
//   auto* terrain = game::TerrainController::Current();   // or Get<TerrainController>() on the camera
//   terrain->ResetTerrain();              // run reset: window rebuilt at the stored resume point
//   ... statusGame = play: the world moves, speed steps every timeChangeSpeed seconds ...
//   game::UpdateIndexRunTerrain();        // run end: the resume point is stored in the profile
//   terrain->SetBonusScene();             // the bonus road (runs backward first, then forward)
//   terrain->SetNewScene(-1);             // back to a normal scene (a random one, or the one left)
//
// What it needs from other parts (the runner's ground height, the bonus-road banner)
// comes through world/terrain_hooks.h, so the world does not depend on those folders.
// Does not: create or destroy chunks during a run (the pool made them all), decide what obstacles or
// pickups do (their own components, re-armed through the chunk reset), or move the runner.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "world/create_pool_terrains.h"

namespace game {

class TerrainInformation;

class TerrainController : public tv::Component {
  TV_COMPONENT(TerrainController)
 public:
  int indexScenesNow = 0;
  std::vector<int> listIndexScenesNormal;
  std::vector<int> listIndexScenesBonus;
  int maxShowTerrainFront = 4;
  int maxShowTerrainBack = 4;
  int originMaxShowFront = 4;
  int originMaxShowBack = 4;
  int runFront = 1;
  std::vector<tv::ObjectRef> listShowTerrain;
  int runCodeTerrain = 0;
  float pointCodeTerrain = 0;
  std::string listCodeTerrain;
  float numEditSpeed = 0.75f;
  float pointBySpeed = 1;
  float timeChangeSpeed = 3;
  float stepSpeedMove = 0.001f;
  float destanShowMore = 15;
  tv::ObjectRef effectAvatar;
  tv::ObjectRef containEffectAvatar;
  tv::Ref<CreatePoolTerrains> poolTerrains;
  float oldSpeedGame = 1;
  int oldIndexScenesNow = -1;
  float pointFirst = 0;
  float distanEffect = 3;
  float speedEffect = 0.25f;
  float oldTimeEffect = -1;
  float oldTimeLoad = -1;
  FIELDS(indexScenesNow, listIndexScenesNormal, listIndexScenesBonus, maxShowTerrainFront, maxShowTerrainBack,
         originMaxShowFront, originMaxShowBack, runFront, listShowTerrain, runCodeTerrain, pointCodeTerrain,
         listCodeTerrain, numEditSpeed, pointBySpeed, timeChangeSpeed, stepSpeedMove, destanShowMore,
         effectAvatar, containEffectAvatar, poolTerrains, oldSpeedGame, oldIndexScenesNow, pointFirst,
         distanEffect, speedEffect, oldTimeEffect, oldTimeLoad)

  // The controller of the main scene (the last one created and not yet destroyed), or null.
  static TerrainController* Current();

  void OnCreate() override;
  void OnDestroy() override;
  void OnAfterFrame(float dt) override;

  void ResetTerrain();
  void SetNewScene(int indexScene);
  void SetBonusScene();
  void AddNewTerrain(bool handleSafe);
  // (scene index, sequence position of the first chunk to show or -1, z of that chunk, ground height).
  tv::Vec4 GetPointRunTerrain();
  void GetListCodeTerrainNow();
  void UpdateSpeedMap();
  void UpdateSpeedBack();
  // The rival-passed effect: a short-lived copy of effectAvatar showing the picture and the name.
  void CreateEffectAvatar(const std::string& picture, const std::string& name);
  // Fetches a rival's picture for the rival panel (asynchronous).
  void LoadImage(const std::string& url);
  METHODS(ResetTerrain, UpdateSpeedMap, UpdateSpeedBack, SetBonusScene)

  // Steps of the frame's world move, split out for tests and benchmarks.
  void StepWorld(float dt);
  bool IsNormalScene(int indexScene) const;
  TerrainInformation* InfoOf(const tv::ObjectRef& chunk) const;

 private:
  void HideShownChunks();
  void CheckRivalPanel();
  void ShowScore();
  int ChooseChunk(int position);
  char scoreShown_[24] = {};
};

// Reads the resume point from the terrain controller and stores it in the profile (run end).
void UpdateIndexRunTerrain(TerrainController& terrain);
// The same for the current controller; nothing happens without one.
void UpdateIndexRunTerrain();

// The score as the run shows it: rounded (halves to even), zero-padded to 7 digits.
std::string FormatScore(float score);

}  // namespace game
