#pragma once
// One pooled chunk: its code, its length along z and the pieces it resets each time it is placed.
//
//   info->GetStart();          // once per instance, by the pool: gathers pieces and their positions
//   info->Restart(false);      // every piece back in place at once (the first chunk of a window)
//   info->Restart(true);       // the same spread over frames, handelPerTime pieces a frame
//   info->HidePieces();        // before the chunk shows again: what its last showing left is not live
//
// Display pieces are shown and re-armed ("CallStart" of their obstacle or pickup component) at each
// placement; replacement pieces start hidden and are shown only by the pieces that hand over to them.
// A chunk is centred on its position: it spans z - lengthTerrain / 2 .. z + lengthTerrain / 2.
// Does not: move itself (the terrain controller does), or know what its pieces do.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class TerrainInformation : public tv::Component {
  TV_COMPONENT(TerrainInformation)
 public:
  std::string codeTerrain = "A00";
  float lengthTerrain = 5;
  std::vector<std::string> listTerrainRan;
  int percentRan = 0;
  bool supportMenu = true;
  tv::ObjectRef objectTwoSide;
  tv::ObjectRef containDisplays;
  tv::ObjectRef containInsteads;
  tv::ObjectRef coinDisplays;
  tv::ObjectRef coinInsteads;
  std::vector<tv::ObjectRef> listObjectChilds;
  std::vector<tv::ObjectRef> listDisplays;
  std::vector<tv::ObjectRef> listInsteads;
  std::vector<tv::Vec3> listOriginPointDisplays;
  std::vector<tv::Vec3> listOriginPointInsteads;
  int runReset = 0;
  int typeReset = 0;
  bool startReset = false;
  int handelPerTime = 10;
  FIELDS(codeTerrain, lengthTerrain, listTerrainRan, percentRan, supportMenu, objectTwoSide, containDisplays,
         containInsteads, coinDisplays, coinInsteads, listObjectChilds, listDisplays, listInsteads,
         listOriginPointDisplays, listOriginPointInsteads, runReset, typeReset, startReset, handelPerTime)

  void GetStart();
  void Restart(bool handleSafe);
  // Every display and replacement piece hidden, so a chunk shown again starts from the same pieces
  // whatever its last showing (or the pool) left behind: taken coins, knocked barriers, shown
  // replacements. Called while the chunk itself is hidden, so nothing is switched off live.
  void HidePieces();
  void OnFrame(float dt) override;

 private:
  void ArmDisplay(size_t index);
};

// Re-arms a piece: "CallStart" on its obstacle mover when it has one, else on its pickup.
void ArmPiece(tv::SceneObject& piece);
// True when the object carries an obstacle mover or a pickup.
bool IsPiece(const tv::SceneObject& piece);

}  // namespace game
