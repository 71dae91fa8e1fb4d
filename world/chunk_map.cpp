/*
 * Turns text maps of lanes and rows into scene templates. Parser fills a ChunkText, and
 * CompileChunk checks the templates it needs before it builds ground, holders and decorations
 * under a new root. ReadChunkMap stops after parsing and hands back the grid, CompileChunkFolder
 * compiles a folder's maps in path order, and ParseSceneSequence checks a list of chunk codes
 * against the known ones. Rows are kept far end first while z grows toward the far end, so RowZ
 * and the name tags reverse the row index.
 */
#include "world/chunk_map.h"

#include "platform/scene/text_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/scene/world.h"
#include "world/barrier_information.h"
#include "world/obstacle_check.h"
#include "world/terrain_information.h"

namespace game {

namespace {

constexpr int kLanes = 3;
// Row accepts a ground mark by this list alone. A mark added here without a case in GroundTemplate
// would be built as a gap, because BuildGround takes a null template to mean one.
constexpr std::string_view kGroundMarks = ".=/\\_+";
// Each mark needs its case in HolderTemplate, since CompileChunk uses the returned name without
// testing it for null.
constexpr std::string_view kHolderMarks = "obhwvpkxrc";
// What a gap is drawn with (none of it can be stood on): the pit, its side walls, the edge at each end.
constexpr const char* kGapPieces[] = {"ChunkGap", "ChunkGapSide", "ChunkGapEdge"};

const char* GroundTemplate(char mark) {
  switch (mark) {
    case '.': return "ChunkRoad";
    case '=': return "ChunkDeck";
    case '/': return "ChunkRampUp";
    case '\\': return "ChunkRampDown";
    case '+': return "ChunkPlate";
    default: return nullptr;  // '_': nothing to stand on (drawn as a gap instead)
  }
}

const char* HolderTemplate(char mark) {
  switch (mark) {
    case 'o': return "ChunkHolderCoin";
    case 'b': return "ChunkHolderBarrierLow";
    case 'h': return "ChunkHolderBarrierHigh";
    case 'w': return "ChunkHolderBlock";
    case 'v': return "ChunkHolderVehicle";
    case 'p': return "ChunkHolderPowerUp";
    case 'k': return "ChunkHolderKey";
    case 'x': return "ChunkHolderSpecial";
    case 'r': return "ChunkHolderRoadBonus";
    case 'c': return "ChunkHolderBonusBox";
    default: return nullptr;
  }
}

// Surface height of a ground mark at the middle of its row.
float SurfaceHeight(char ground) {
  switch (ground) {
    case '=': return kDeckHeight;
    case '/':
    case '\\': return kDeckHeight * 0.5f;
    default: return 0;
  }
}

// One lane of one row; a holder of 0 means that nothing stands on the ground there.
struct Cell {
  char ground = '.';
  char holder = 0;
};

// One decoration to place, after 'both' and 'every' have been expanded into copies. z counts from
// the chunk's near end; x counts outward from the track edge, or from the centre line when side is
// 0.
struct Deco {
  std::string name;
  int side = 0;  // -1 left, 0 centre, +1 right
  float z = 0;
  float x = 0, y = 0, scale = 1, turn = 0;
  bool extra = false;
};

// The parsed map, before an object exists. The defaults stand for header lines that are left out;
// a code and at least one row are required by Run.
struct ChunkText {
  std::string code;
  int codeLine = 1;
  std::vector<int> variantLines;  // index-aligned with variants
  bool menu = true;
  std::vector<std::string> variants;
  int percent = 0;
  int handlePerTime = 10;
  bool sidewalks = true;
  std::vector<std::array<Cell, kLanes>> rows;  // far end first, as written
  std::vector<Deco> decos;
};

// The words are views into the caller's text and are valid only while that text lives. A '\r'
// counts as a blank, so lines ending in CR LF split like the others.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The copy gives strtof the terminating zero that a view lacks. The entire word must be a finite
// number, so '2.5m' fails at the 'm'. out is written even on failure, so callers must go by the
// result.
bool ParseFloat(std::string_view s, float& out) {
  std::string text(s);
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end && *end == 0 && std::isfinite(out);
}

// The range is tested on the long before it is narrowed to int, and strtol's clamped result for a
// huge number falls outside it too. out keeps its old value on failure.
bool ParseInt(std::string_view s, int& out) {
  std::string text(s);
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || !end || *end || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ValidCode(std::string_view code) {
  if (code.empty() || code.size() > 16) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

// Made for one Run: the line counter and the line lists are not reset. It keeps a view of the text
// and a reference to the file name, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  bool Run(ChunkText& out, std::string* error) {
    error_ = error;
    // The section moves forward only, from header to map to deco. Decoration can therefore rely on
    // the row count being final when it works out the chunk's length.
    enum { header, map, deco } section = header;
    size_t pos = 0;
    while (pos < text_.size()) {
      size_t eol = text_.find('\n', pos);
      if (eol == std::string_view::npos) eol = text_.size();
      std::string_view line = text_.substr(pos, eol - pos);
      pos = eol + 1;
      ++line_;
      // The line has been counted before its comment is cut off and blank lines are skipped, so
      // the numbers in error messages match the file.
      if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
      std::vector<std::string_view> w = Words(line);
      if (w.empty()) continue;
      if (w[0] == "map" && w.size() == 1) {
        if (section != header) return Fail("a second map");
        section = map;
        continue;
      }
      if (w[0] == "deco" && w.size() == 1) {
        if (section != map) return Fail("deco before the map");
        section = deco;
        continue;
      }
      bool ok = section == header ? Header(w, out) : section == map ? Row(w, out) : Decoration(w, out);
      if (!ok) return false;
    }
    if (out.code.empty()) return Fail("no code line");
    if (out.rows.empty()) return Fail("no map rows");
    return true;
  }

 private:
  bool Fail(const std::string& reason) {
    if (error_) *error_ = file_ + ":" + std::to_string(line_) + ": " + reason;
    return false;
  }

  // A key given twice replaces its earlier value, except variants, which adds to the list and
  // records the source line of each code beside it.
  bool Header(const std::vector<std::string_view>& w, ChunkText& out) {
    const std::string_view key = w[0];
    if (key == "code") {
      if (w.size() != 2 || !ValidCode(w[1])) return Fail("expected 'code NAME' (letters, digits, '-')");
      out.code = std::string(w[1]);
      out.codeLine = line_;
    } else if (key == "menu") {
      if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return Fail("expected 'menu yes' or 'menu no'");
      out.menu = w[1] == "yes";
    } else if (key == "variants") {
      if (w.size() < 2) return Fail("expected 'variants CODE...'");
      for (size_t i = 1; i < w.size(); ++i) {
        if (!ValidCode(w[i])) return Fail("bad variant code '" + std::string(w[i]) + "'");
        out.variants.emplace_back(w[i]);
        out.variantLines.push_back(line_);
      }
    } else if (key == "percent") {
      if (w.size() != 2 || !ParseInt(w[1], out.percent) || out.percent < 0 || out.percent > 100)
        return Fail("expected 'percent N' with N from 0 to 100");
    } else if (key == "sidewalks") {
      if (w.size() != 2 || (w[1] != "yes" && w[1] != "no")) return Fail("expected 'sidewalks yes' or 'sidewalks no'");
      out.sidewalks = w[1] == "yes";
    } else if (key == "handle") {
      if (w.size() != 2 || !ParseInt(w[1], out.handlePerTime) || out.handlePerTime < 1)
        return Fail("expected 'handle N' with N at least 1");
    } else {
      return Fail("unknown line '" + std::string(key) + "' (expected code, menu, variants, percent, sidewalks, handle or map)");
    }
    return true;
  }

  bool Row(const std::vector<std::string_view>& w, ChunkText& out) {
    if (w.size() != kLanes)
      return Fail("ragged row: " + std::to_string(w.size()) + " cells, a row has " + std::to_string(kLanes) +
                  " lanes");
    std::array<Cell, kLanes> row;
    for (int lane = 0; lane < kLanes; ++lane) {
      std::string_view cell = w[static_cast<size_t>(lane)];
      // Words yields no empty word, so cell[0] exists. A cell is a ground mark with an optional
      // holder mark: '=b' puts a low barrier on the deck, and '.' is bare road.
      if (cell.size() > 2 || kGroundMarks.find(cell[0]) == std::string_view::npos)
        return Fail("unknown cell '" + std::string(cell) + "' (ground is one of . = / \\ _ +)");
      row[static_cast<size_t>(lane)].ground = cell[0];
      if (cell.size() == 2) {
        if (kHolderMarks.find(cell[1]) == std::string_view::npos)
          return Fail("unknown piece '" + std::string(1, cell[1]) + "' in cell '" + std::string(cell) + "'");
        if (cell[0] == '_') return Fail("a piece over no ground in cell '" + std::string(cell) + "'");
        row[static_cast<size_t>(lane)].holder = cell[1];
      }
    }
    // The two lists must grow together, because CompileChunk uses one row index for both when it
    // reports an error.
    out.rows.push_back(row);
    rowLines_.push_back(line_);
    return true;
  }

  bool Decoration(const std::vector<std::string_view>& w, ChunkText& out) {
    if (w.size() < 3) return Fail("expected 'TEMPLATE SIDE Z ...'");
    Deco d;
    d.name = std::string(w[0]);
    int sides = 0;
    if (w[1] == "left") d.side = -1, sides = 1;
    else if (w[1] == "right") d.side = 1, sides = 1;
    else if (w[1] == "center") d.side = 0, sides = 1;
    else if (w[1] == "both") d.side = -1, sides = 2;
    else return Fail("unknown side '" + std::string(w[1]) + "' (left, right, both or center)");
    if (!ParseFloat(w[2], d.z) || d.z < 0) return Fail("expected a distance from the near end, got '" + std::string(w[2]) + "'");
    float every = 0;
    for (size_t i = 3; i < w.size(); ++i) {
      std::string_view k = w[i];
      float* target = nullptr;
      if (k == "extra") {
        d.extra = true;
        continue;
      }
      if (k == "every") {
        if (i + 1 >= w.size() || !ParseFloat(w[i + 1], every) || every < 1) return Fail("expected 'every N' with N at least 1");
        ++i;
        continue;
      }
      // Without an '=' the key is the entire word, so a bare 'x' does find a target. The npos test
      // below then refuses it before the value is read, where eq + 1 would wrap to 0.
      size_t eq = k.find('=');
      std::string_view key = k.substr(0, eq);
      if (key == "x") target = &d.x;
      else if (key == "y") target = &d.y;
      else if (key == "scale") target = &d.scale;
      else if (key == "turn") target = &d.turn;
      if (!target || eq == std::string_view::npos || !ParseFloat(k.substr(eq + 1), *target))
        return Fail("unknown decoration option '" + std::string(k) + "' (x=, y=, scale=, turn=, every N, extra)");
    }
    if (d.scale <= 0) return Fail("scale must be above 0");
    const float length = static_cast<float>(out.rows.size()) * kRowLength;
    if (d.z > length) return Fail("decoration beyond the chunk's end (" + std::to_string(static_cast<int>(length)) + ")");
    // In a chunk 60 long, 'both 5 every 20' gives z 5, 25 and 45 on two sides, six copies in all.
    // Without 'every' the step is 0, and the break after the first round is what ends the loop.
    for (float z = d.z; z <= length; z += every) {
      for (int s = 0; s < sides; ++s) {
        Deco copy = d;
        copy.z = z;
        if (sides == 2) copy.side = s == 0 ? -1 : 1;
        copy.name = d.name;
        out.decos.push_back(copy);
        decoLines_.push_back(line_);
      }
      if (every <= 0) break;
    }
    return true;
  }

 public:
  std::vector<int> decoLines_;  // source line of each decoration, for error messages
  std::vector<int> rowLines_;   // source line of each map row

 private:
  std::string_view text_;
  const std::string& file_;
  std::string* error_ = nullptr;
  int line_ = 0;
};

// The position is local to the parent. The scale is applied on top of the prototype's own, while a
// rotation replaces the prototype's; a zero rotation leaves that one as it is.
tv::SceneObject* Place(tv::World& world, tv::SceneObject* proto, tv::SceneObject* parent, tv::Vec3 at,
                       tv::Vec3 euler = {}, tv::Vec3 scale = tv::Vec3::One()) {
  tv::SceneObject* o = world.Instantiate(proto, parent);
  o->transform().SetLocalPosition(at);
  if (euler.x != 0 || euler.y != 0 || euler.z != 0) o->transform().SetLocalEulerAngles(euler);
  o->transform().SetLocalScale(tv::Scale(o->transform().localScale(), scale));
  return o;
}

// Row r of a map of `rows` rows (0 = far end) has its centre at this z, the chunk being centred on z = 0.
float RowZ(int rows, int r) { return (static_cast<float>(rows) * 0.5f - static_cast<float>(r) - 0.5f) * kRowLength; }

// Where a new stretch of ground starts, between row q - 1 and row q (far end first): wherever any
// lane changes, and around pieces that are one row each (ramps, plates). Every stretched piece is cut
// at all of these, so neighbouring edges share their corners and the world bend moves them together;
// a corner on one edge only would open a crack the sky shows through.
bool CutBefore(const ChunkText& chunk, int q) {
  // Row q - 1 is read, so q must be at least 1. Two rows of '. = _' join into one stretch, while a
  // '/' followed by another '/' is still cut, since one stretched ramp would rise once over both
  // rows.
  for (int lane = 0; lane < kLanes; ++lane) {
    const char a = chunk.rows[static_cast<size_t>(q - 1)][static_cast<size_t>(lane)].ground;
    const char b = chunk.rows[static_cast<size_t>(q)][static_cast<size_t>(lane)].ground;
    if (a != b || (a != '.' && a != '=' && a != '_')) return true;
  }
  return false;
}

// Ground pieces, segment by segment from the near end. A gap is drawn as a pit under the missing
// road, a wall wherever a neighbour lane (or the pavement) still has ground and an edge at each end,
// so the drop reads as a hole and not as a missing picture; none of it can be stood on.
void BuildGround(tv::World& world, const ChunkText& chunk, tv::SceneObject* root, tv::SceneObject* ground) {
  const int rows = static_cast<int>(chunk.rows.size());
  auto rowZ = [&](int r) { return RowZ(rows, r); };
  auto cell = [&](int r, int lane) { return chunk.rows[static_cast<size_t>(r)][static_cast<size_t>(lane)].ground; };
  tv::SceneObject* gaps = nullptr;
  // Rows are walked from the last, which is the near end, toward row 0. The rows of a segment have
  // the same ground in each lane, so row r can speak for all of them below.
  for (int r = rows - 1; r >= 0;) {
    int end = r;  // far-most row of the segment
    while (end > 0 && !CutBefore(chunk, end)) --end;
    // In a map of 6 rows whose last 3 form a segment, r is 5 and end is 3. The segment runs from
    // -3 to 0 row lengths, so mid is -1.5 row lengths and stretch is 3.
    const float zNear = rowZ(r) - kRowLength * 0.5f, zFar = rowZ(end) + kRowLength * 0.5f;
    const float mid = (zNear + zFar) * 0.5f, stretch = (zFar - zNear) / kRowLength;
    // Tags count rows from the near end, so the last row written is 0.
    const std::string row = std::to_string(rows - 1 - r);
    for (int lane = 0; lane < kLanes; ++lane) {
      const float x = static_cast<float>(lane - 1) * kLaneWidth;
      const char g = cell(r, lane);
      const std::string tag = "_" + std::to_string(lane) + "_" + row;
      if (const char* t = GroundTemplate(g)) {
        Place(world, world.Template(t), ground, {x, 0, mid}, {}, {1, 1, stretch})->name = std::string(t) + tag;
        continue;
      }
      // The holder is created at the first gap, so a chunk with unbroken ground has no Gaps
      // object.
      if (!gaps) gaps = world.CreateObject("Gaps", root);
      Place(world, world.Template("ChunkGap"), gaps, {x, 0, mid}, {}, {1, 1, stretch})->name = "ChunkGap" + tag;
      for (int side : {-1, 1}) {
        const int next = lane + side;
        // An outer lane has no neighbour on one side and gets its wall there. With '_' in lanes 0
        // and 1, lane 0 is walled on its left only, and the two pits join.
        if (next >= 0 && next < kLanes && cell(r, next) == '_') continue;
        Place(world, world.Template("ChunkGapSide"), gaps, {x, 0, mid}, {0, side < 0 ? 180.f : 0.f, 0}, {1, 1, stretch})
            ->name = "ChunkGapSide" + tag + (side < 0 ? "L" : "R");
      }
      tv::SceneObject* edge = world.Template("ChunkGapEdge");
      // A change in another lane can split a gap that carries on in this one, so an edge is placed
      // only where this lane stops being '_'. At the chunk's own ends there is no row to compare,
      // and the edge is placed there too.
      if (end == 0 || cell(end - 1, lane) != '_')
        Place(world, edge, gaps, {x, 0, zFar})->name = "ChunkGapEdgeFar" + tag;
      if (r == rows - 1 || cell(r + 1, lane) != '_')
        Place(world, edge, gaps, {x, 0, zNear}, {0, 180, 0})->name = "ChunkGapEdgeNear" + tag;
    }
    if (chunk.sidewalks) {
      tv::SceneObject* walk = world.Template("ChunkSidewalk");
      tv::SceneObject* left = Place(world, walk, ground, {-kTrackEdge, 0, mid}, {0, 180, 0}, {1, 1, stretch});
      left->name = "SidewalkLeft_" + row;
      // The template's wall stands on the right; mirrored, it is the left one.
      std::vector<BarrierInformation*> walls;
      left->GetAllInChildren(walls, true);
      for (BarrierInformation* w : walls)
        if (w->isWallRight) w->isWallLeft = true, w->isWallRight = false;
      Place(world, walk, ground, {kTrackEdge, 0, mid}, {}, {1, 1, stretch})->name = "SidewalkRight_" + row;
    }
    r = end - 1;
  }
}

}  // namespace

// Works in two passes, checks first and building second. The build places templates without
// testing them for null, so a new kind of piece also needs a check in the first pass. On failure
// it returns null and leaves variantLines alone; after CreateTemplate there is no failing return.
tv::SceneObject* CompileChunk(tv::World& world, std::string_view text, const std::string& file, std::string* error,
                              std::vector<int>* variantLines) {
  ChunkText chunk;
  Parser parser(text, file);
  if (!parser.Run(chunk, error)) return nullptr;

  // Every template is found before anything is built, so a bad file registers nothing.
  std::string ignored;
  auto need = [&](const char* name, int line, const std::string& what) -> tv::SceneObject* {
    std::string err;
    tv::SceneObject* t = world.Template(name, &err);
    if (!t && error) *error = file + ":" + std::to_string(line) + ": unknown piece '" + name + "' for " + what + " (" + err + ")";
    return t;
  };
  std::string name = "Terrain" + chunk.code;
  // Finding the template is the error here, as it means the name is taken. The message of a failed
  // lookup goes to `ignored`, so that the normal case does not write to the caller's error.
  if (world.Template(name, &ignored)) {
    if (error) *error = file + ":" + std::to_string(chunk.codeLine) + ": chunk code '" + chunk.code + "' is used twice";
    return nullptr;
  }
  for (size_t r = 0; r < chunk.rows.size(); ++r)
    for (const Cell& c : chunk.rows[r]) {
      const int line = parser.rowLines_[r];
      if (const char* g = GroundTemplate(c.ground))
        if (!need(g, line, "ground '" + std::string(1, c.ground) + "'")) return nullptr;
      if (c.holder) {
        tv::SceneObject* proto = need(HolderTemplate(c.holder), line, "holder '" + std::string(1, c.holder) + "'");
        if (!proto) return nullptr;
        // The lane comes from the cell's address within its row, so the loop must go over
        // references. The third cell gives 2 - 1 = 1, one lane width to the right.
        const float laneX = static_cast<float>(&c - chunk.rows[r].data() - 1) * kLaneWidth;
        std::string why;
        if (!CheckObstaclePiece(*proto, laneX, &why)) {
          if (error) *error = file + ":" + std::to_string(line) + ": " + why;
          return nullptr;
        }
      }
    }
  if (chunk.sidewalks && !need("ChunkSidewalk", 1, "the sidewalks")) return nullptr;
  // Gap pieces are looked up only for maps that contain a '_', so other maps compile without those
  // templates.
  for (size_t r = 0; r < chunk.rows.size(); ++r)
    for (const Cell& c : chunk.rows[r])
      if (c.ground == '_')
        for (const char* piece : kGapPieces)
          if (!need(piece, parser.rowLines_[r], "the gap '_'")) return nullptr;
  for (size_t i = 0; i < chunk.decos.size(); ++i)
    if (!need(chunk.decos[i].name.c_str(), parser.decoLines_[i], "a decoration")) return nullptr;

  const int rows = static_cast<int>(chunk.rows.size());
  const float length = static_cast<float>(rows) * kRowLength;
  auto rowZ = [&](int r) { return RowZ(rows, r); };

  tv::SceneObject* root = world.CreateTemplate(name);
  root->name = name;
  auto* info = root->Add<TerrainInformation>();
  info->codeTerrain = chunk.code;
  info->lengthTerrain = length;
  info->listTerrainRan = chunk.variants;
  info->percentRan = chunk.percent;
  info->supportMenu = chunk.menu;
  info->handelPerTime = chunk.handlePerTime;

  tv::SceneObject* ground = world.CreateObject("Ground", root);
  tv::SceneObject* displays = world.CreateObject("Displays", root);
  tv::SceneObject* insteads = world.CreateObject("Insteads", root);
  tv::SceneObject* coins = world.CreateObject("Coins", root);
  tv::SceneObject* coinInsteads = world.CreateObject("CoinInsteads", root);
  tv::SceneObject* decoration = world.CreateObject("Deco", root);
  info->containDisplays = displays;
  info->containInsteads = insteads;
  info->coinDisplays = coins;
  info->coinInsteads = coinInsteads;

  BuildGround(world, chunk, root, ground);

  // Holders, in reading order (far end first, left to right).
  for (int r = 0; r < rows; ++r)
    for (int lane = 0; lane < kLanes; ++lane) {
      const Cell& c = chunk.rows[static_cast<size_t>(r)][static_cast<size_t>(lane)];
      if (!c.holder) continue;
      const tv::Vec3 at{static_cast<float>(lane - 1) * kLaneWidth, SurfaceHeight(c.ground), rowZ(r)};
      // Here the row comes before the lane, the reverse of the ground tags: in a map of 10 rows,
      // the right lane of the far row is '9_2'.
      const std::string tag = std::to_string(rows - 1 - r) + "_" + std::to_string(lane);
      tv::SceneObject* proto = world.Template(HolderTemplate(c.holder));
      if (c.holder == 'o') {
        // A coin line: a group per cell, two coins along the row.
        tv::SceneObject* group = world.CreateObject("Coins_" + tag, coins);
        group->transform().SetLocalPosition(at);
        // A quarter row to either side of the centre keeps coins half a row apart, also across the
        // border between two rows, so coin cells that follow each other form an even line.
        Place(world, proto, group, {0, 0, -kRowLength * 0.25f})->name = "Coin_" + tag + "_0";
        Place(world, proto, group, {0, 0, kRowLength * 0.25f})->name = "Coin_" + tag + "_1";
      } else {
        tv::SceneObject* piece = Place(world, proto, displays, at);
        piece->name = std::string(proto->name) + "_" + tag;
        // The pieces a holder may hand over to wait, hidden, among the chunk's replacement pieces.
        if (tv::SceneObject* alternatives = piece->FindChild("Insteads")) {
          // A copy of the list is walked, because SetParent takes children away from the holder
          // during the loop. The tag added to the names tells apart the alternatives of equal
          // holders in different cells.
          const std::vector<tv::SceneObject*> waiting = alternatives->children();
          for (tv::SceneObject* alt : waiting) {
            alt->SetParent(insteads, true);
            alt->name += "_" + tag;
          }
        }
      }
    }

  // Decorations; the "extra" ones go under one holder hidden at the lowest effects setting.
  tv::SceneObject* extra = nullptr;
  for (const Deco& d : chunk.decos) {
    tv::SceneObject* parent = decoration;
    if (d.extra) {
      if (!extra) extra = world.CreateObject("Extra", decoration);
      parent = extra;
    }
    const float side = static_cast<float>(d.side);
    // A larger x moves a side piece away from the track on both sides. z is shifted from the near
    // end to the chunk's centre: in a chunk 60 long, z 5 becomes -25. Left pieces are turned by
    // 180 degrees before their own turn is added.
    const tv::Vec3 at{d.side == 0 ? d.x : side * (kTrackEdge + d.x), d.y, d.z - length * 0.5f};
    tv::SceneObject* o = Place(world, world.Template(d.name), parent, at, {0, (d.side < 0 ? 180.f : 0.f) + d.turn, 0},
                               {d.scale, d.scale, d.scale});
    o->name = d.name;
  }
  if (extra) info->objectTwoSide = extra;
  if (variantLines) *variantLines = chunk.variantLines;
  return root;
}

// Checks the syntax but no templates, so a map that passes here can still fail in CompileChunk.
// out is replaced only after a successful parse, and decorations are parsed but not handed over.
bool ReadChunkMap(std::string_view text, const std::string& file, ChunkMap& out, std::string* error) {
  ChunkText chunk;
  Parser parser(text, file);
  if (!parser.Run(chunk, error)) return false;
  out = {};
  out.code = chunk.code;
  out.file = file;
  out.variants = chunk.variants;
  out.percent = chunk.percent;
  for (const auto& row : chunk.rows) {
    std::vector<ChunkMapCell> cells;
    for (const Cell& c : row) cells.push_back({c.ground, c.holder});
    out.rows.push_back(std::move(cells));
  }
  out.rowLines = parser.rowLines_;
  return true;
}

// Null for a mark that stands for no holder.
const char* HolderTemplateName(char mark) { return HolderTemplate(mark); }

// Results are appended to out. When a file fails, the chunks compiled before it stay in out and in
// the world.
bool CompileChunkFolder(tv::World& world, const std::string& folder, std::vector<CompiledChunk>& out,
                        std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // A folder that cannot be opened gives an empty range and sets ec, which is tested after the
  // loop.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    if (error) *error = folder + ": cannot read the chunk folder";
    return false;
  }
  // Directory order is unspecified. Sorting fixes the order of the results, and also which of two
  // files with the same code is reported as the duplicate.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    const std::string file = p.generic_string();
    CompiledChunk compiled;
    auto compile = [&](std::string_view text, std::string* why) {
      compiled.chunk = CompileChunk(world, text, file, why, &compiled.variantLines);
      return compiled.chunk != nullptr;
    };
    if (!tv::LoadTextFile(file, compile, error, {"chunk map", true})) return false;
    compiled.file = file;
    out.push_back(std::move(compiled));
  }
  return true;
}

// Codes keep their order and may repeat. The list is cleared first, and after an unknown code it
// still holds those read before it, so callers must go by the result.
bool ParseSceneSequence(std::string_view text, const std::string& file, const std::vector<std::string>& knownCodes,
                        std::vector<std::string>& codes, std::string* error) {
  codes.clear();
  int line = 0;
  size_t pos = 0;
  // pos can equal the size once, for an empty text or the empty piece after a final newline. eol +
  // 1 then lies past the size, which ends the loop.
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view l = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++line;
    if (size_t hash = l.find('#'); hash != std::string_view::npos) l = l.substr(0, hash);
    for (std::string_view code : Words(l)) {
      if (std::find(knownCodes.begin(), knownCodes.end(), code) == knownCodes.end()) {
        if (error) *error = file + ":" + std::to_string(line) + ": unknown chunk code '" + std::string(code) + "'";
        return false;
      }
      codes.emplace_back(code);
    }
  }
  if (codes.empty()) {
    if (error) *error = file + ":1: the sequence has no chunk";
    return false;
  }
  return true;
}

}  // namespace game
