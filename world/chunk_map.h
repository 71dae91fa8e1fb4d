#pragma once
// Chunk maps: the compact text a chunk of track is written in, compiled into a chunk template.
//
//   # content/chunks/D02.txt: downtown, a barrier and a coin line
//   code D02
//   menu no                 # may not be the first chunk the menu shows (default yes)
//   variants D02B D02C      # chunks that may stand in for this one...
//   percent 30              # ...with this chance, in percent
//   sidewalks no            # no kerbs and pavements (the bonus road; default yes)
//   map                     # one row per 5 units, the far end first; lanes left, middle, right
//   .   .o  .
//   .b  .o  .
//   /   .   .w
//   =   .   .
//   deco                    # TEMPLATE SIDE Z [every N] [x= y= scale= turn=] [extra]
//   DecoLamp both 5 every 20
//   DecoBridge center 30
//
// A cell is a ground mark and an optional holder mark. Ground: "." road, "=" raised deck, "/" ramp up
// to the deck (rising toward the far end), "\" ramp down, "_" no ground (a gap the runner falls
// through, drawn as a pit with edges), "+" bonus-road plate.
// Holders (pieces the obstacles and pickups fill in; a holder's child "Insteads" holds the pieces it
// may hand over to, moved among the chunk's replacement pieces): "o" coin line, "b" low barrier, "h" high
// barrier, "w" blocking vehicle, "v" moving vehicle, "p" power-up, "k" key, "x" special pickup,
// "r" road bonus or balloon, "c" bonus box (the bonus road's chest).
// Decorations: SIDE is left, right, both or center; Z is measured from the chunk's near end; "extra"
// puts the decoration among those hidden at the lowest effects setting.
// Every ground and holder mark is built from a template of content/templates (ChunkRoad, ChunkHolderCoin,
// ...), so the look and the pieces live in data. Does not: place anything at run time.

#include <string>
#include <string_view>
#include <vector>

namespace tv {
class SceneObject;
class World;
}  // namespace tv

namespace game {

inline constexpr float kLaneWidth = 5;     // lane n is centred at x = n * kLaneWidth
inline constexpr float kRowLength = 5;     // one map row along z
inline constexpr float kDeckHeight = 3;    // top of a raised deck
inline constexpr float kTrackEdge = 7.5f;  // the kerb line on each side

// A compiled chunk and where it was written, so later checks (variants naming no chunk) can point
// at the line.
struct CompiledChunk {
  tv::SceneObject* chunk = nullptr;
  std::string file;
  std::vector<int> variantLines;  // source line of each variant code, index-aligned with them
};

// Compiles one chunk map into a template named "Terrain" + code, carrying a TerrainInformation.
// Null with "FILE:LINE: reason" in `error` (nothing is registered then). `variantLines`, when given,
// receives the source line of each variant code.
tv::SceneObject* CompileChunk(tv::World& world, std::string_view text, const std::string& file, std::string* error,
                              std::vector<int>* variantLines = nullptr);

// A chunk map as written, for tools that reason about the track without building it.
struct ChunkMapCell {
  char ground = '.';
  char holder = 0;  // 0: none
};
struct ChunkMap {
  std::string code;
  std::string file;
  std::vector<std::string> variants;
  int percent = 0;
  std::vector<std::vector<ChunkMapCell>> rows;  // far end first, three lanes each
  std::vector<int> rowLines;                    // source line of each row
};
// Reads one chunk map; false with "FILE:LINE: reason".
bool ReadChunkMap(std::string_view text, const std::string& file, ChunkMap& out, std::string* error);
// The template a holder mark is built from ("ChunkHolderBarrierLow" for 'b'), or null.
const char* HolderTemplateName(char mark);

// Compiles every *.txt of a folder, in file-name order. False with the first file's error.
bool CompileChunkFolder(tv::World& world, const std::string& folder, std::vector<CompiledChunk>& out,
                        std::string* error);

// Reads a scene sequence: chunk codes separated by spaces or line breaks, "#" comments. Every code
// must be one of `knownCodes`; false with "FILE:LINE: reason" otherwise.
bool ParseSceneSequence(std::string_view text, const std::string& file, const std::vector<std::string>& knownCodes,
                        std::vector<std::string>& codes, std::string* error);


}  // namespace game
