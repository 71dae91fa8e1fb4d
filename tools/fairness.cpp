#include "tools/fairness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <unordered_map>

#include "core/modules.h"
#include "platform/anim/anim_clip.h"
#include "platform/anim/animation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/text_file.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"
#include "runner/run_physics.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/chunk_map.h"
#include "world/create_pool_terrains.h"
#include "world/register_world.h"
#include "world/terrain_controller.h"

namespace game::fair {

namespace {

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

Solid KindOf(TypeBarrier t) {
  switch (t) {
    case TypeBarrier::alwaysFall: return Solid::alwaysFall;
    case TypeBarrier::neverFall: return Solid::neverFall;
    case TypeBarrier::slowSpeed: return Solid::slowSpeed;
    default: return Solid::normal;
  }
}

void GatherBoxes(const tv::SceneObject& o, Piece& piece) {
  if (const auto* info = o.Get<BarrierInformation>()) {
    const tv::Vec3 p = o.transform().position();
    const tv::Vec3 s = o.transform().localScale();
    piece.boxes.push_back({p.x, p.y, p.z, std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), KindOf(info->typeBarrier)});
  }
  for (const tv::SceneObject* c : o.children()) GatherBoxes(*c, piece);
}

}  // namespace

bool LoadContent(const std::string& dir, Content& out, std::string* error) {
  tv::RegisterPhysicsComponents();
  tv::RegisterRenderComponents();
  tv::RegisterAnimationComponents();
  RegisterWorldComponents();
  RegisterRunnerComponents();
  tv::World world;
  world.SetContentDir(dir);
  std::string err;

  // The runner: its first template, the one a new profile runs with.
  tv::SceneObject* hero = world.Template("Hero001", &err);
  const HeroController* h = hero ? hero->Get<HeroController>() : nullptr;
  if (!h) return Fail(error, dir + "/templates/Hero001.json: no runner (" + err + ")");
  Runner& r = out.runner;
  r.laneWidth = h->moveLeftRight;
  r.laneSpeed = h->numSpeedAct * h->speedMoveLeftRight;
  r.jumpHeight = h->jumpNormalHeight;
  r.jumpSpeed = h->numSpeedAct * h->speedJumpNormal;
  r.hangTime = h->timeFallNormal;
  r.pressDown = 7 * h->numSpeedAct;
  r.gravity = -RunPhysics{}.gravity.y;
  if (tv::SceneObject* col = hero->Find("Collider"))
    if (const auto* capsule = col->Get<tv::CapsuleCollider>()) {
      r.radius = capsule->radius;
      r.height = capsule->height;
      r.rollHeight = capsule->height * 0.5f;
    }
  tv::AnimClips().SetFolder(dir + "/anim");
  if (h->aniDownNormal.empty()) return Fail(error, dir + "/templates/Hero001.json: the runner has no roll clip");
  const tv::AnimClip* roll = tv::AnimClips().Find(h->aniDownNormal.front());
  if (!roll) return Fail(error, dir + "/anim/" + h->aniDownNormal.front() + ".json: the roll clip cannot be read");
  r.rollTime = roll->length / std::max(h->numSpeedAni, 0.01f);

  // The track's pace, from the run's scene defaults.
  const ModulesState defaults{};
  out.startSpeed = defaults.speedGame;
  out.maxSpeed = defaults.maxSpeedGame;
  out.rangeRunObj = defaults.rangeRunObj;
  std::string sceneText;
  if (tv::ReadTextFile(dir + "/scenes/MainGame.json", sceneText)) {
    // The scene sets the world's speed factor on its terrain controller.
    const size_t at = sceneText.find("\"numEditSpeed\"");
    if (at != std::string::npos) out.worldSpeed = std::strtof(sceneText.c_str() + sceneText.find(':', at) + 1, nullptr);
  }

  // What each holder mark becomes.
  for (char mark : std::string("bhwv")) {
    const char* name = HolderTemplateName(mark);
    tv::SceneObject* t = world.Template(name, &err);
    if (!t) return Fail(error, dir + "/templates/" + name + ".json: " + err);
    Piece& p = out.pieces[static_cast<unsigned char>(mark)];
    p = {};
    GatherBoxes(*t, p);
    if (const auto* ctrl = t->Get<BarrierController>()) {
      p.speedMove = ctrl->speedMove;
      p.length = ctrl->lengthBarrier;
    }
  }
  if (tv::SceneObject* deck = world.Template("ChunkDeck", &err))
    if (const auto* box = deck->Get<tv::BoxCollider>()) {
      out.deckHalfWidth = box->size.x * 0.5f;
      out.deckHeight = box->center.y + box->size.y * 0.5f;
    }

  // Chunk maps and sequences, as the pool reads them.
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir + "/chunks", ec))
    if (e.path().extension() == ".txt") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> codes;
  for (const fs::path& f : files) {
    std::string text;
    if (!tv::ReadTextFile(f.generic_string(), text)) return Fail(error, f.generic_string() + ":1: cannot be read");
    ChunkMap map;
    if (!ReadChunkMap(text, f.generic_string(), map, error)) return false;
    ChunkRows c;
    c.code = map.code;
    c.file = map.file;
    c.variants = map.variants;
    c.rowLines = map.rowLines;
    for (const auto& row : map.rows) {
      std::string cells;
      for (const ChunkMapCell& cell : row) {
        cells += cell.ground;
        cells += cell.holder ? cell.holder : ' ';
      }
      c.rows.push_back(cells);
    }
    codes.push_back(c.code);
    out.chunks.push_back(std::move(c));
  }
  tv::SceneObject* pool = world.Template("TerrainPool", &err);
  const auto* pc = pool ? pool->Get<CreatePoolTerrains>() : nullptr;
  if (!pc) return Fail(error, dir + "/templates/TerrainPool.json: no pool (" + err + ")");
  for (const std::string& name : pc->listSceneTerrain) {
    const std::string file = dir + "/terrain/" + name + ".txt";
    std::string text;
    if (!tv::ReadTextFile(file, text)) return Fail(error, file + ":1: cannot be read");
    Content::Scene scene;
    scene.name = name;
    if (!ParseSceneSequence(text, file, codes, scene.codes, error)) return false;
    out.scenes.push_back(std::move(scene));
  }
  return true;
}

std::vector<float> Speeds(const Content& c, int count) {
  std::vector<float> out;
  for (int i = 0; i < count; ++i)
    out.push_back(c.startSpeed + (c.maxSpeed - c.startSpeed) * static_cast<float>(i) / static_cast<float>(count - 1));
  return out;
}

namespace {

constexpr float kDt = 1 / 60.f;
constexpr float kCap = 5;  // margins are capped: beyond this an obstacle is no concern
// Swipes start on every third frame (20 a second): a line found so exists for any finer timing too,
// and the search stays small.
constexpr int kDecideEvery = 3;
// A pickup is on a passing line when a line that took it is still going this many frames later.
constexpr int kConfirmFrames = 45;

// A box of the laid-out track, in track coordinates (s grows toward the far end).
struct TrackBox {
  float x0, x1, y0, y1, z0, z1;
  Solid kind;
  float vOwn = 0;     // own speed toward the runner, units a second
  float startS = 0;   // the runner's track position when it starts to drive
  int chunk = 0;
};

// A pickup of the laid-out track: the space the runner's body must pass through to take it.
struct TrackPickup {
  float x0, x1, y0, y1, z0, z1;
  int chunk = 0;     // laid chunk index
  int line = 0;      // source line of its row
  int lane = 0;
  char mark = 'o';
};

struct Laid {
  std::vector<TrackPickup> pickups;  // sorted by z0
  std::vector<TrackBox> boxes;   // sorted by z0
  std::vector<int> chunkAt;      // chunk index of each 5-unit row along the track
  std::vector<float> chunkStart; // track position of each laid chunk's near end
  std::vector<const ChunkRows*> chunks;
  std::vector<std::string> ground;  // per track row: three ground characters
  float length = 0;
};

Laid Lay(const Content& c, const std::vector<const ChunkRows*>& seq, float speed) {
  Laid t;
  float s = 0;
  const float laneW = c.runner.laneWidth;
  const float vWorld = c.worldSpeed * speed;
  for (size_t k = 0; k < seq.size(); ++k) {
    const ChunkRows& ch = *seq[k];
    t.chunks.push_back(&ch);
    t.chunkStart.push_back(s);
    const int rows = static_cast<int>(ch.rows.size());
    for (int q = 0; q < rows; ++q) {  // q = 0: the near end
      const std::string& row = ch.rows[static_cast<size_t>(rows - 1 - q)];
      std::string g(3, '.');
      const float zc = s + 5.f * static_cast<float>(q) + 2.5f;
      for (int lane = 0; lane < 3; ++lane) {
        const char ground = row[static_cast<size_t>(lane * 2)];
        const char holder = row[static_cast<size_t>(lane * 2 + 1)];
        g[static_cast<size_t>(lane)] = ground;
        const float x = static_cast<float>(lane - 1) * laneW;
        const float surface = ground == '=' ? c.deckHeight : (ground == '/' || ground == '\\') ? c.deckHeight * 0.5f : 0;
        if (ground == '=')
          t.boxes.push_back({x - c.deckHalfWidth, x + c.deckHalfWidth, 0, c.deckHeight, zc - 2.5f, zc + 2.5f,
                             Solid::terrain, 0, 0, static_cast<int>(k)});
        if (holder == 'o' || holder == 'p' || holder == 'k' || holder == 'x') {
          // A coin line spans its row (two coins); the other pickups sit at the row's middle.
          const float half = holder == 'o' ? 2.0f : 0.5f;
          t.pickups.push_back({x - 0.6f, x + 0.6f, surface + 0.3f, surface + 1.5f, zc - half, zc + half,
                               static_cast<int>(k), ch.rowLines[static_cast<size_t>(rows - 1 - q)], lane - 1, holder});
        }
        const Piece& p = c.pieces[static_cast<unsigned char>(holder)];
        for (const PieceBox& b : p.boxes) {
          TrackBox tb{x + b.cx - b.sx / 2, x + b.cx + b.sx / 2, surface + b.cy - b.sy / 2, surface + b.cy + b.sy / 2,
                      zc + b.cz - b.sz / 2, zc + b.cz + b.sz / 2, b.kind, 0, 0, static_cast<int>(k)};
          if (p.speedMove < 0) {
            tb.vOwn = -p.speedMove * speed / c.fixedStep;
            // It drives once its near end is within range; meanwhile the runner has come this far.
            tb.startS = std::max(0.f, zc - p.length / 2 - c.rangeRunObj);
          }
          t.boxes.push_back(tb);
        }
      }
      t.ground.push_back(g);
      t.chunkAt.push_back(static_cast<int>(k));
    }
    s += ch.length();
  }
  t.length = s;
  (void)vWorld;
  std::sort(t.boxes.begin(), t.boxes.end(), [](const TrackBox& a, const TrackBox& b) { return a.z0 < b.z0; });
  std::sort(t.pickups.begin(), t.pickups.end(), [](const TrackPickup& a, const TrackPickup& b) { return a.z0 < b.z0; });
  return t;
}

// Ground height of one lane at track position s; -INF over a gap.
float LaneGround(const Content& c, const Laid& t, int lane, float s) {
  if (lane < -1 || lane > 1) return -INFINITY;  // past the kerbs: the side walls
  const int row = static_cast<int>(std::floor(s / 5));
  if (row < 0 || row >= static_cast<int>(t.ground.size())) return 0;
  const char g = t.ground[static_cast<size_t>(row)][static_cast<size_t>(lane + 1)];
  const float frac = s / 5 - static_cast<float>(row);
  switch (g) {
    case '=': return c.deckHeight;
    case '/': return c.deckHeight * frac;
    case '\\': return c.deckHeight * (1 - frac);
    case '_': return -INFINITY;
    default: return 0;
  }
}

struct State {
  int lane = 0;     // settled lane, or the lane a change started from
  int dir = 0;      // 0 settled, -1 / +1 changing
  int k = 0;        // frames into the change
  int mode = 0;     // 0 on the ground, 1 jump, 2 roll, 3 fall
  int j = 0;        // frames into the mode
  float base = 0;   // take-off height (jump, fall)
  float y = 0;      // feet
  float vy = 0;     // fall speed
  float margin = kCap;
  float marginAt = 0;  // track position of the line's closest pass
  int pickup = -1;     // a pickup taken lately, not yet known to be on a passing line
  int pickupFrame = 0;

  uint64_t Key() const {
    const auto q = static_cast<uint64_t>(std::lround((base + 8) * 8));
    const auto qy = static_cast<uint64_t>(std::lround((y + 8) * 8));
    return static_cast<uint64_t>(lane + 2) | static_cast<uint64_t>(dir + 1) << 3 | static_cast<uint64_t>(k) << 5 |
           static_cast<uint64_t>(mode) << 12 | static_cast<uint64_t>(j) << 14 | q << 26 | qy << 36 |
           static_cast<uint64_t>(pickup + 1) << 48;
  }
};

class Search {
 public:
  Search(const Content& c, const Laid& t, float speed) : c_(c), t_(t), speed_(speed) {
    vWorld_ = c.worldSpeed * speed;
    rollFrames_ = static_cast<int>(std::ceil(c.runner.rollTime / kDt));
    taken_.assign(t.pickups.size(), 0);
    // The climb as the runner makes it: full speed slowing to two thirds over 50 frames, then the hang.
    float y = 0, tb = 1;
    rise_.push_back(0);
    while (y < c.runner.jumpHeight) {
      tb = std::min(tb + 0.01f, 1.5f);
      y = std::min(y + c.runner.jumpSpeed / tb * kDt, c.runner.jumpHeight);
      rise_.push_back(y);
    }
    for (float hang = 0; hang < c.runner.hangTime; hang += kDt) rise_.push_back(y);
  }

  Report Run(const std::string& name) {
    Report rep;
    char sp0[32];
    std::snprintf(sp0, sizeof sp0, "%.2f", speed_);
    // A vehicle drives on toward the runner until they meet: its lane must be clear that far ahead of it,
    // or it would drive through a barrier or a parked wagon.
    for (const TrackBox& v : t_.boxes) {
      if (v.vOwn <= 0) continue;
      const float meet = (v.z0 + v.vOwn / vWorld_ * v.startS) / (1 + v.vOwn / vWorld_);  // runner position
      const float travel = v.z0 - meet;
      for (const TrackBox& b : t_.boxes) {
        if (&b == &v || b.vOwn > 0 || b.kind == Solid::terrain) continue;
        if (b.x1 <= v.x0 || b.x0 >= v.x1 || b.z1 <= v.z0 - travel || b.z1 > v.z0) continue;
        rep.ok = false;
        rep.failure = Where((v.z0 + v.z1) * 0.5f) + ": " + name + " at speed " + sp0 +
                      ": a vehicle drives through what stands in its lane " + std::to_string(static_cast<int>(v.z0 - b.z1)) +
                      " ahead of it";
        return rep;
      }
    }
    std::unordered_map<uint64_t, State> now, next;
    now.reserve(8192);
    next.reserve(8192);
    for (int lane = -1; lane <= 1; ++lane) {
      State st;
      st.lane = lane;
      st.y = std::max(0.f, Support(st, 0, PosX(st)));
      if (std::isfinite(st.y)) now[st.Key()] = st;
    }
    const int frames = static_cast<int>(std::ceil((t_.length - 10) / (vWorld_ * kDt)));
    float lastS = 0;
    for (int f = 0; f < frames && !now.empty(); ++f) {
      const float s = vWorld_ * kDt * static_cast<float>(f + 1);
      t_s_ = s;
      GatherNear(s);
      next.clear();
      decide_ = f % kDecideEvery == 0;
      frame_ = f;
      GatherPickups(s);
      for (const auto& [key, st] : now) {
        if (st.pickup >= 0 && f - st.pickupFrame >= kConfirmFrames) {
          taken_[static_cast<size_t>(st.pickup)] = 1;
          State confirmed = st;
          confirmed.pickup = -1;
          Expand(confirmed, next);
          continue;
        }
        Expand(st, next);
      }
      now.swap(next);
      lastS = s;
    }
    char sp[32];
    std::snprintf(sp, sizeof sp, "%.2f", speed_);
    if (now.empty()) {
      rep.ok = false;
      rep.margin = 0;
      // Name the chunk and row the runner's front had reached.
      rep.failure = Where(lastS + c_.runner.radius) + ": " + name + " at speed " + sp + ": no line passes";
      return rep;
    }
    // Every pickup that a line could have been confirmed on must be on one.
    const float confirmable = lastS - vWorld_ * kDt * static_cast<float>(kConfirmFrames) - 5;
    for (size_t i = 0; i < t_.pickups.size(); ++i) {
      const TrackPickup& p = t_.pickups[i];
      if (taken_[i] || p.z1 > confirmable) continue;
      // The same cell laid again later may still have been taken there.
      bool elsewhere = false;
      for (size_t k = 0; k < t_.pickups.size(); ++k)
        elsewhere |= k != i && taken_[k] && t_.pickups[k].line == p.line && t_.pickups[k].lane == p.lane &&
                     t_.chunks[static_cast<size_t>(t_.pickups[k].chunk)] == t_.chunks[static_cast<size_t>(p.chunk)];
      if (elsewhere) continue;
      const ChunkRows& ch = *t_.chunks[static_cast<size_t>(p.chunk)];
      static const char* kLanes[] = {"left", "middle", "right"};
      rep.ok = false;
      rep.failure = ch.file + ":" + std::to_string(p.line) + ": " + ch.code + ": the '" + std::string(1, p.mark) +
                    "' in the " + kLanes[p.lane + 1] + " lane is on no passing line (" + name + " at speed " + sp + ")";
      return rep;
    }
    const State* best = nullptr;
    for (const auto& [key, st] : now)
      if (!best || st.margin > best->margin) best = &st;
    rep.margin = best->margin;
    rep.tightest = Where(best->marginAt + c_.runner.radius) + ": " + name + " at speed " + sp;
    return rep;
  }

 private:
  // "FILE:LINE: CODE row N" of the track position `s`.
  std::string Where(float s) const {
    const int row = std::clamp(static_cast<int>(s / 5), 0, static_cast<int>(t_.chunkAt.size()) - 1);
    const int k = t_.chunkAt[static_cast<size_t>(row)];
    const ChunkRows& ch = *t_.chunks[static_cast<size_t>(k)];
    const int rows = static_cast<int>(ch.rows.size());
    const int q = std::clamp(static_cast<int>((s - t_.chunkStart[static_cast<size_t>(k)]) / 5), 0, rows - 1);
    return ch.file + ":" + std::to_string(ch.rowLines[static_cast<size_t>(rows - 1 - q)]) + ": " + ch.code + " row " +
           std::to_string(q + 1) + " from the near end";
  }

  float PosX(const State& st) const {
    const float w = c_.runner.laneWidth;
    const float x0 = static_cast<float>(st.lane) * w;
    if (st.dir == 0) return x0;
    return x0 + static_cast<float>(st.dir) * std::min(w, c_.runner.laneSpeed * kDt * static_cast<float>(st.k));
  }

  // The boxes within reach of the runner this frame, at their places now (vehicles driving).
  void GatherNear(float s) {
    near_.clear();
    const float reach = kCap + 1;
    for (const TrackBox& b : t_.boxes) {
      if (b.z0 > s + reach + 200) break;
      TrackBox m = b;
      if (b.vOwn > 0 && s > b.startS) {
        const float moved = b.vOwn * (s - b.startS) / vWorld_;
        m.z0 -= moved;
        m.z1 -= moved;
      }
      m.z0 -= s;
      m.z1 -= s;
      if (m.z1 < -reach || m.z0 > reach) continue;
      near_.push_back(m);
    }
  }

  struct Body {
    float x, feet, height;
  } last_{};

  // An untaken pickup the last stepped body overlaps, or -1.
  int TouchedPickup() const {
    const float r = c_.runner.radius;
    for (int i : nearPickups_) {
      const TrackPickup& p = t_.pickups[static_cast<size_t>(i)];
      if (taken_[static_cast<size_t>(i)]) continue;
      if (last_.x + r > p.x0 && last_.x - r < p.x1 && last_.feet + last_.height > p.y0 && last_.feet < p.y1 &&
          p.z0 - t_s_ < r && p.z1 - t_s_ > -r)
        return i;
    }
    return -1;
  }

  void GatherPickups(float s) {
    nearPickups_.clear();
    for (size_t i = 0; i < t_.pickups.size(); ++i) {
      const TrackPickup& p = t_.pickups[i];
      if (p.z0 - s > 3) break;
      if (p.z1 - s < -3) continue;
      nearPickups_.push_back(static_cast<int>(i));
    }
  }

  // The highest thing under the runner's feet it can stand on (at or below `feet` + a step).
  float Support(const State& st, float feet, float x) const {
    const float r = c_.runner.radius;
    float best = -INFINITY;
    for (int lane = -1; lane <= 1; ++lane) {
      const float lx = static_cast<float>(lane) * c_.runner.laneWidth;
      if (x + r <= lx - c_.runner.laneWidth / 2 || x - r >= lx + c_.runner.laneWidth / 2) continue;
      float g = LaneGround(c_, t_, lane, t_s_);
      if (g > feet + 1) g = -INFINITY;  // a ramp or deck face too high to step onto: not support
      best = std::max(best, g);
    }
    (void)st;
    for (const TrackBox& b : near_) {
      if (b.kind == Solid::alwaysFall || b.kind == Solid::slowSpeed) continue;
      if (x + r <= b.x0 || x - r >= b.x1 || b.z1 < 0 || b.z0 > 0) continue;
      if (b.y1 <= feet + 0.3f) best = std::max(best, b.y1);
    }
    return best;
  }

  // False when the body touches something; `margin` gets the closest gap otherwise.
  bool Clear(float x, float feet, float top, float support, float& margin) const {
    const float r = c_.runner.radius;
    for (const TrackBox& b : near_) {
      const bool standsOn = b.kind != Solid::alwaysFall && std::fabs(b.y1 - support) < 0.01f && x + r > b.x0 &&
                            x - r < b.x1 && b.z0 <= 0 && b.z1 >= 0;
      const float gx = std::max(b.x0 - (x + r), (x - r) - b.x1);
      const float gy = std::max(b.y0 - top, (feet + 0.05f) - b.y1);
      const float gz = std::max(b.z0 - r, -r - b.z1);
      const float gap = std::max({gx, gy, gz});
      if (gap < 0) {
        if (b.kind == Solid::neverFall || standsOn) continue;
        return false;
      }
      if (!standsOn && b.kind != Solid::terrain) margin = std::min(margin, gap);  // decks are ground, not danger
    }
    return true;
  }

  void Push(State st, std::unordered_map<uint64_t, State>& out) {
    const uint64_t key = st.Key();
    auto [it, fresh] = out.try_emplace(key, st);
    if (!fresh && it->second.margin < st.margin) it->second = st;
  }

  void Expand(const State& from, std::unordered_map<uint64_t, State>& out) {
    for (int lat = 0; lat < 3; ++lat) {
      if (lat && (from.dir != 0 || !decide_)) break;  // a change in progress runs on
      const int dir = lat == 0 ? 0 : lat == 1 ? -1 : 1;
      if (dir && (from.lane + dir < -1 || from.lane + dir > 1)) continue;
      for (int vert = 0; vert < 3; ++vert) {
        if (vert && (from.mode != 0 || !decide_)) break;
        State st = from;
        if (dir) {
          st.dir = dir;
          st.k = 0;
          if (st.mode == 2) st.mode = 0, st.j = 0;  // a lane change ends the roll
        }
        if (vert == 1) st.mode = 1, st.j = 0, st.base = st.y;
        if (vert == 2) st.mode = 2, st.j = 0;
        if (!Step(st)) continue;
        // A pickup the body passes through: remembered until it is known to be on a passing line;
        // a second one while the first is pending is followed as a line of its own.
        const int p = TouchedPickup();
        if (p >= 0 && st.pickup != p) {
          if (st.pickup >= 0) Push(st, out);
          st.pickup = p;
          st.pickupFrame = frame_;
        }
        Push(st, out);
      }
    }
  }

  // One frame of motion; false when the runner is lost.
  bool Step(State& st) {
    if (st.dir) {
      ++st.k;
      if (c_.runner.laneSpeed * kDt * static_cast<float>(st.k) >= c_.runner.laneWidth) {
        st.lane += st.dir;
        st.dir = 0;
        st.k = 0;
      }
    }
    const float x = PosX(st);
    ++st.j;
    float feet = st.y;
    if (st.mode == 1) {
      if (st.j < static_cast<int>(rise_.size())) {
        feet = st.base + rise_[static_cast<size_t>(st.j)];
      } else {
        if (st.j == static_cast<int>(rise_.size())) st.vy = -c_.runner.pressDown * speed_;
        st.vy -= c_.runner.gravity * kDt;
        feet += st.vy * kDt;
      }
    } else if (st.mode == 3) {
      st.vy -= c_.runner.gravity * kDt;
      feet += st.vy * kDt;
    } else if (st.mode == 2 && st.j >= rollFrames_) {
      st.mode = 0;
      st.j = 0;
    }
    const bool rising = st.mode == 1 && st.j < static_cast<int>(rise_.size());
    float support = Support(st, feet, x);
    if (st.mode == 0 || st.mode == 2) {
      if (support > feet) {
        feet = support;  // up a ramp
      } else if (support < feet - 0.05f) {
        st.mode = 3;  // off an edge: pressed down, then gravity
        st.j = 0;
        st.vy = -c_.runner.pressDown * speed_;
      }
    } else if (!rising && feet <= support) {
      feet = support;  // landed
      st.mode = 0;
      st.j = 0;
      st.vy = 0;
    }
    if (feet < -1) return false;  // into a gap
    const float height = st.mode == 2 ? c_.runner.rollHeight : c_.runner.height;
    st.y = feet;
    if (st.mode != 1) st.base = 0;
    if (st.mode == 0) st.j = 0;
    const float before = st.margin;
    const bool clear = Clear(x, feet, feet + height, std::isfinite(support) ? support : -100.f, st.margin);
    if (st.margin < before) st.marginAt = t_s_;
    last_ = {x, feet, height};
    return clear;
  }

  const Content& c_;
  const Laid& t_;
  float speed_;
  float vWorld_ = 0;
  float t_s_ = 0;  // the runner's track position this frame
  int rollFrames_ = 0;
  bool decide_ = true;
  int frame_ = 0;
  std::vector<char> taken_;
  std::vector<int> nearPickups_;
  std::vector<float> rise_;
  std::vector<TrackBox> near_;
};

const ChunkRows* FindChunk(const Content& c, const std::string& code) {
  for (const ChunkRows& ch : c.chunks)
    if (ch.code == code) return &ch;
  return nullptr;
}

}  // namespace

Report CheckSequence(const Content& c, const std::vector<std::string>& codes, float speed, const std::string& name) {
  std::vector<const ChunkRows*> seq;
  for (int pass = 0; pass < 2; ++pass)
    for (const std::string& code : codes)
      if (const ChunkRows* ch = FindChunk(c, code)) seq.push_back(ch);
  Laid t = Lay(c, seq, speed);
  Search search(c, t, speed);
  Report r = search.Run(name);
  r.cases = 1;
  return r;
}

Report CheckAll(const Content& c, const std::vector<float>& speeds) {
  Report all;
  for (const Content::Scene& scene : c.scenes) {
    // Positions whose chunk has variants: every choice is laid out.
    std::vector<std::vector<std::string>> options;
    for (const std::string& code : scene.codes) {
      std::vector<std::string> o{code};
      if (const ChunkRows* ch = FindChunk(c, code))
        for (const std::string& v : ch->variants) o.push_back(v);
      options.push_back(o);
    }
    std::vector<size_t> pick(options.size(), 0);
    for (;;) {
      std::vector<std::string> codes;
      for (size_t i = 0; i < options.size(); ++i) codes.push_back(options[i][pick[i]]);
      for (float speed : speeds) {
        Report r = CheckSequence(c, codes, speed, scene.name);
        ++all.cases;
        if (!r.ok) {
          if (all.ok) all.failure = r.failure;
          all.ok = false;
        }
        if (r.margin < all.margin) {
          all.margin = r.margin;
          all.tightest = r.tightest;
        }
      }
      size_t i = 0;
      while (i < pick.size() && ++pick[i] == options[i].size()) pick[i++] = 0;
      if (i == pick.size()) break;
    }
  }
  return all;
}

}  // namespace game::fair
