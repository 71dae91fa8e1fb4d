#pragma once
// Fair tracks: proves that every stretch of track the scene sequences can lay out leaves the runner at
// least one line of lane changes, jumps and rolls that touches nothing, at every run speed.
//
//   game::fair::Content content;
//   if (!game::fair::LoadContent("content", content, &error)) ...;   // the shipped track and runner
//   game::fair::Report r = game::fair::CheckAll(content, game::fair::Speeds(content));
//   if (!r.ok) puts(r.failure.c_str());   // "content/chunks/R02.txt:9: R02 at speed 1.32: no line passes"
//
// The runner's abilities come from its template (lane-change speed, jump height, speed and hang, the
// roll's clip length, the collider) and the run's gravity; obstacles from the holder templates'
// colliders (boxes with their BarrierInformation kind) and their own driving speed. Each scene's
// sequence is laid out twice (so every join, the wrap included, is met) once for every choice of
// random variants, and searched frame by frame (1/60 s) from every lane, a swipe allowed every third
// frame.
// A line fails on any touch of an obstacle (a side bump too: it costs a slow-down), on running into a
// deck's face or side, and on falling into a gap. The margin of a line is the closest it comes to any
// obstacle (world units, capped at 5); the report gives the best line's margin of the tightest case.
// Every pickup (coin line, power-up, key, special) must lie on a passing line too: some line takes it
// and is still going three quarters of a second later (over jumps, under boards, on roofs; never a
// coin line that only leads into a face).
// Does not: use power-ups, remembered swipes or a jump cut short by a roll (a line found without
// them exists in the game too), or model the bonus road's sinking plates (run over as flat road).

#include <string>
#include <vector>

namespace game::fair {

struct Runner {
  float laneWidth = 5;
  float laneSpeed = 28;     // units a second sideways
  float jumpHeight = 3.4f;  // above the take-off height
  float jumpSpeed = 12;     // climb speed before the climb's slow-down
  float hangTime = 0.12f;   // at the apex
  float pressDown = 14;     // velocity change down on leaving the ground, per unit of run speed
  float gravity = 40;
  float rollTime = 0.65f;
  float radius = 0.42f, height = 1.8f, rollHeight = 0.9f;
};

enum class Solid { terrain, normal, alwaysFall, neverFall, slowSpeed };

// One collider of a holder template, relative to the holder's place on its lane.
struct PieceBox {
  float cx = 0, cy = 0, cz = 0;  // centre
  float sx = 1, sy = 1, sz = 1;  // full size
  Solid kind = Solid::normal;
};
struct Piece {
  std::vector<PieceBox> boxes;
  float speedMove = 0;  // own driving per fixed step per unit of run speed (negative: at the runner)
  float length = 0;
};

struct ChunkRows {
  std::string code, file;
  std::vector<std::string> variants;
  std::vector<std::string> rows;  // far end first; per lane two characters: ground, holder (or ' ')
  std::vector<int> rowLines;
  float length() const { return 5.f * static_cast<float>(rows.size()); }
};

struct Content {
  Runner runner;
  std::vector<ChunkRows> chunks;
  struct Scene {
    std::string name;
    std::vector<std::string> codes;
  };
  std::vector<Scene> scenes;
  Piece pieces[128];  // by holder mark
  float deckHalfWidth = 2.2f, deckHeight = 3;
  float worldSpeed = 30;  // world units a second per unit of run speed
  float startSpeed = 0.78f, maxSpeed = 1.5f;
  float rangeRunObj = 100;
  float fixedStep = 0.02f;
};

// Reads the runner, the holder templates, the chunk maps and the sequences from a content folder.
bool LoadContent(const std::string& contentDir, Content& out, std::string* error);

// The speeds checked: the start speed to the cap, in even steps (both ends included).
std::vector<float> Speeds(const Content& content, int count = 7);

struct Report {
  bool ok = true;
  float margin = 5;          // the tightest best-line margin over every case checked
  std::string tightest;      // where that margin is ("Downtown at speed 1.5")
  std::string failure;       // "FILE:LINE: CODE at speed S: no line passes" for the first failing case
  int cases = 0;
};

// Checks one sequence of chunk codes laid out twice, at one speed.
Report CheckSequence(const Content& content, const std::vector<std::string>& codes, float speed,
                     const std::string& name);
// Every scene, every variant choice, every speed.
Report CheckAll(const Content& content, const std::vector<float>& speeds);

}  // namespace game::fair
