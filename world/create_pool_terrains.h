#pragma once
// The terrain pool: every chunk instance the track will ever show, built once while the loading
// screen is up and kept for the whole process.
//
//   pool->CallStart();                  // the loading scene does this (through PoolProgress)
//   ... one instance is made per fixed step ...
//   float f = pool->GetPercent();       // 0..1, the loading bar's fill
//   const ListUseTerrain& s = pool->listUseTerrain[scene];   // index-aligned with the scene's codes
//
// The chunk templates are the compiled chunk maps of content/chunks (one file per chunk) plus any
// template the scene names in listTypeTerrain; the scenes are the sequences the scene writes out in
// sceneCodes followed by the sequence files of content/terrain named in listSceneTerrain (the position
// in sceneCodes is the scene index everywhere). All are compiled and checked when the pool is created;
// bad content stops the game with "FILE:LINE: reason".
//
// Hiding the pool (SetShown(false), as the main screen hides) switches off at once only the chunks the
// camera then in use could see, those within its far plane along the track; the others go one a frame
// from the next frame on (the hiding frame has a screen to open), then the pool object itself. The screen that replaces the track then does not pay for all
// of it in its first frame, and sees none of it. Showing it again first undoes an unfinished hide.
//
// Does not: move or show chunks (TerrainController does), or create anything once the pool is full.

#include <cstdint>
#include <string>
#include <vector>

#include "core/pool_progress.h"
#include "platform/scene/component.h"

namespace game {

// One scene's sequence as chunk codes, in running order.
struct ListCodeTerrain {
  std::vector<std::string> listTerrain;
  explicit ListCodeTerrain(std::vector<std::string> codes = {}) : listTerrain(std::move(codes)) {}
};

// One scene's sequence as pooled instances, index-aligned with its ListCodeTerrain.
struct ListUseTerrain {
  std::vector<tv::ObjectRef> listTerrain;
  explicit ListUseTerrain(std::vector<tv::ObjectRef> chunks = {}) : listTerrain(std::move(chunks)) {}
};

// Each reflects as the one list it wraps ([["D01", "D02"], ...] in files and dumps).
inline tv::FieldRef MakeFieldRef(ListCodeTerrain& v) { return tv::MakeFieldRef(v.listTerrain); }
inline tv::FieldRef MakeFieldRef(ListUseTerrain& v) { return tv::MakeFieldRef(v.listTerrain); }

class CreatePoolTerrains : public tv::Component, public PoolProgress {
  TV_COMPONENT(CreatePoolTerrains)
 public:
  // Chunk templates named in the scene; the compiled chunk maps are appended on creation.
  std::vector<tv::ObjectRef> listTypeTerrain;
  // Scene sequences by file name in content/terrain ("Downtown" reads content/terrain/Downtown.txt).
  std::vector<std::string> listSceneTerrain;
  // Compiled sequences: any the scene writes out in place, then the named files in order; the scene
  // index is the position here.
  std::vector<ListCodeTerrain> sceneCodes;
  // The pooled instances, index-aligned with sceneCodes; filled while building.
  std::vector<ListUseTerrain> listUseTerrain;
  int totalObject = 0;
  int runTime = 0;
  bool mesStart = false;
  int indexI = 0;
  int indexJ = 0;
  std::vector<tv::ObjectRef> listTerrainNow;  // the scene being built
  // Folders the content is read from, relative to the world's content folder.
  std::string folderChunks = "chunks";
  std::string folderScenes = "terrain";
  FIELDS(listTypeTerrain, listSceneTerrain, sceneCodes, listUseTerrain, totalObject, runTime, mesStart, indexI,
         indexJ, listTerrainNow, folderChunks, folderScenes)

  void OnCreate() override;
  void OnFixedStep() override;
  void OnFrame(float dt) override;
  void CallStart() override;
  float GetPercent() override;
  void SetShown(bool shown) override;
  bool hiding() const { return !hideLater_.empty(); }
  METHODS(CallStart)

  // Compiles the chunk folder and the named sequences; false with "FILE:LINE: reason". Run on creation;
  // tests and tools may call it directly (or fill listTypeTerrain and sceneCodes themselves).
  bool LoadContent(std::string* error);
  // Builds one instance (what a fixed step does while building); false when there is nothing to build.
  bool CreateNext();
  // Builds the whole pool at once (tests, benchmarks).
  void CreateAll();
  bool complete() const { return mesStart && runTime >= totalObject; }
  // The first template whose code matches, in list order, or null.
  tv::SceneObject* FindTemplate(const std::string& code) const;
  // Number of entries of scene `indexScene`'s sequence (0 for an unknown scene).
  int SceneLength(int indexScene) const;
  // The pooled instance at a position of a scene, or null.
  tv::SceneObject* Chunk(int indexScene, int position) const;

 private:
  void FinishHide();
  bool contentLoaded_ = false;
  std::vector<tv::ObjectRef> hideLater_;   // chunks in no camera's sight, still to switch off
  std::vector<tv::ObjectRef> hiddenEarly_;  // chunks switched off ahead of the pool, to switch back on
  int64_t hideFrame_ = -1;                  // the frame the hide began in: it switches off no more
};

}  // namespace game
