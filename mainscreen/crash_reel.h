#pragma once
// CrashReel: what the player saw in the last seconds of a run, kept so a crash can be watched again.
// Each sample holds the placement, look and tint of every piece drawn near the runner, then of the
// particles flying near it, and the runner's position; samples come at a steady rate of game time
// whatever the frame rate. Beside them the reel keeps each sound the run played, with its moment.
// Rings and a look table sized once, so recording allocates nothing.
//
//   game::CrashReel reel;                        // about 10 s of samples, sized here
//   reel.AddSound(clip, gain, pitch, dt);        // as a sound starts during a frame of `dt`
//   if (reel.SampleDue(dt)) {                    // each frame of a run, scaled seconds
//     reel.BeginSample(runnerPosition);
//     reel.AddPiece(piece);                      // ... for each piece drawn
//     reel.AddParticle(particle);                // ... then for each particle
//     reel.EndSample();
//   }
//   reel.MarkHit();                              // the crash: the reel keeps kTail seconds more
//   CrashReel::Moment m = reel.At(t);            // playback between reel.startTime() and endTime()
//
// Playback times are the reel's own game time; `Pace` gives the speed of a watch at each moment:
// normal until kSlow seconds before the hit, half speed from there to the end.
// Does not: look at the scene (the watch feeds and shows it), or keep more than one crash.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/math.h"

namespace game {

struct ReelPiece {
  uint32_t id = 0;    // the same piece in the next sample has the same id
  uint16_t look = 0;  // index into looks()
  tv::Vec3 position;
  tv::Quat rotation;
  tv::Vec3 scale{1, 1, 1};
  tv::Color tint;
  tv::Vec3 velocity;  // a particle's, to carry it on between samples (particles are not matched)
};

// A sound as the run played it: the audio system's clip handle, and what it was played at. Every
// sound of the game is heard as it is, not placed in space.
struct ReelSound {
  double time = 0;  // reel time
  uint32_t clip = 0;
  float gain = 1, pitch = 1;
};

struct ReelLook {
  tv::MeshId mesh;
  std::string material;
};

class CrashReel {
 public:
  static constexpr float kSampleStep = 1 / 30.f;  // seconds of game time between samples
  static constexpr float kLength = 8;             // watched before the hit
  static constexpr float kTail = 0.6f;            // watched after it: the fall
  static constexpr float kSlow = 1.5f;            // the stretch before the hit shown at half speed
  static constexpr int kPiecesPerSample = 320;
  static constexpr int kParticlesPerSample = 96;
  static constexpr int kSounds = 256;     // the newest sounds kept; the oldest give way
  static constexpr int kMaxLooks = 1024;  // mesh and material pairs; beyond, a piece shows the first

  explicit CrashReel(int samples = 320, int pieces = 320 * 240);

  // A new run: nothing to watch.
  void Clear();

  // --- recording ---
  // Adds a frame's game time; true when a sample is due (never after the tail of a hit).
  bool SampleDue(float dt);
  void BeginSample(tv::Vec3 runner);
  // Beyond kPiecesPerSample in one sample the rest is dropped; the oldest samples give way.
  void AddPiece(const ReelPiece& piece);
  // After the sample's pieces; beyond kParticlesPerSample the rest is dropped.
  void AddParticle(const ReelPiece& particle);
  void EndSample();
  // A sound started during a frame of `frameDt` scaled seconds, before that frame's SampleDue: it is
  // heard with that frame's picture. Nothing is kept once the tail of a hit is in.
  void AddSound(uint32_t clip, float gain, float pitch, float frameDt);
  // The look's index, added when new (a mesh and material pair is remembered for the reel's life).
  // `material` is the drawn material's identity, `materialName` what a renderer is given to show it.
  uint16_t LookOf(tv::MeshId mesh, const void* material, const std::string& materialName);
  void MarkHit();
  bool hit() const { return hit_; }
  // The hit happened and its tail is recorded: the reel is ready to watch.
  bool Watchable() const { return hit_ && tailDone_ && samples_ >= 2; }

  // --- playback ---
  double startTime() const;  // kLength before the hit, or the oldest sample kept
  double endTime() const;    // the last sample
  double hitTime() const { return hitTime_; }
  // Speed of a watch at reel time t: 1, or 0.5 from kSlow before the hit on.
  float Pace(double t) const { return t >= hitTime_ - kSlow ? 0.5f : 1.f; }
  // Real seconds a whole watch takes.
  double WatchSeconds() const;

  struct Moment {
    int a = 0, b = 0;  // samples (0 the oldest) before and after t
    float blend = 0;   // 0 at a, 1 at b
  };
  Moment At(double t) const;
  int sampleCount() const { return samples_; }
  double SampleTime(int i) const { return Slot(i).time; }
  tv::Vec3 Runner(int i) const { return Slot(i).runner; }
  int PieceCount(int i) const { return Slot(i).count; }       // pieces, then particles
  int MeshPieceCount(int i) const { return Slot(i).meshes; }  // the pieces before the particles
  const ReelPiece& Piece(int i, int k) const {
    const Sample& s = Slot(i);
    return pieces_[(s.first + static_cast<size_t>(k)) % pieces_.size()];
  }
  const ReelLook& look(int i) const { return looks_[static_cast<size_t>(i)]; }
  int lookCount() const { return static_cast<int>(lookCount_); }
  // Sounds, the oldest first, in the order they were played.
  int soundCount() const { return sounds_; }
  const ReelSound& Sound(int i) const { return soundRing_[(soundOldest_ + static_cast<size_t>(i)) % soundRing_.size()]; }
  // The first sound at or after reel time t; soundCount() when none is.
  int FirstSoundAt(double t) const;

 private:
  struct Sample {
    double time = 0;
    tv::Vec3 runner;
    size_t first = 0;  // into pieces_, wrapping
    int count = 0;
    int meshes = 0;  // of count, the pieces before the particles
  };
  const Sample& Slot(int i) const { return ring_[(oldest_ + static_cast<size_t>(i)) % ring_.size()]; }
  void DropOldest();
  bool Store(const ReelPiece& piece);

  std::vector<Sample> ring_;
  std::vector<ReelPiece> pieces_;
  std::vector<ReelLook> looks_;
  // Open addressing over looks_: slot -> look index + 1, 0 empty. Sized at construction with
  // looks_ (each name's room kept), so a first sight mid-run allocates nothing.
  std::vector<uint16_t> lookSlots_;
  std::vector<const void*> lookMaterials_;  // the material identity of each look
  size_t lookCount_ = 0;
  std::vector<ReelSound> soundRing_;
  size_t soundOldest_ = 0;
  int sounds_ = 0;
  size_t oldest_ = 0;
  int samples_ = 0;
  size_t pieceHead_ = 0;  // where the next piece goes
  size_t piecesUsed_ = 0;
  bool open_ = false;     // a sample is being written
  double clock_ = 0;      // game time since Clear
  double due_ = 0;
  bool hit_ = false, tailDone_ = false;
  double hitTime_ = 0;
};

}  // namespace game
