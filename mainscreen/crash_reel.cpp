/*
 * Recording fills two rings, one of samples and one of the pieces they point into by first index
 * and count, and both give way from the oldest end. A frame runs through SampleDue, which moves
 * the clock, then BeginSample, the adds and EndSample, which also decides when the tail of a hit
 * is in. From then on SampleDue and AddSound refuse, so the reel stands still until Clear.
 * Playback searches by halving, which relies on sample and sound times being in order.
 */
#include "mainscreen/crash_reel.h"

#include <algorithm>

namespace game {

namespace {
constexpr size_t kLookSlots = 2 * CrashReel::kMaxLooks;  // a power of two, at most half full

size_t LookSlot(tv::MeshId mesh, const void* material) {
  // A splitmix finaliser over the three parts: pointers and mesh indices both cluster.
  uint64_t h = reinterpret_cast<uintptr_t>(material) ^ (uint64_t{mesh.index} << 32) ^ mesh.generation;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<size_t>(h) & (kLookSlots - 1);
}
}  // namespace

CrashReel::CrashReel(int samples, int pieces)
    : ring_(static_cast<size_t>(std::max(samples, 2))),
      pieces_(static_cast<size_t>(std::max(pieces, 1))),
      looks_(kMaxLooks),
      lookSlots_(kLookSlots, 0),
      lookMaterials_(kMaxLooks, nullptr),
      soundRing_(kSounds) {
  for (ReelLook& look : looks_) look.material.reserve(48);
}

// Looks stay, so an index handed out in one run still names the same look in the next. The rings
// keep their old contents, hidden by the zero counts until overwritten.
void CrashReel::Clear() {
  oldest_ = 0;
  samples_ = 0;
  soundOldest_ = 0;
  sounds_ = 0;
  pieceHead_ = 0;
  piecesUsed_ = 0;
  open_ = false;
  clock_ = 0;
  due_ = 0;
  hit_ = tailDone_ = false;
  hitTime_ = 0;
}

bool CrashReel::SampleDue(float dt) {
  if (dt <= 0 || tailDone_) return false;  // a pause or a frozen world adds nothing
  clock_ += dt;
  if (clock_ + 1e-6 < due_) return false;
  // After a first frame of 0.5 s the step alone would leave due_ at 0.033, and every frame would
  // be sampled until it caught up; clock_ lifts it to 0.5 instead.
  due_ = std::max(due_ + kSampleStep, clock_);
  return true;
}

void CrashReel::DropOldest() {
  piecesUsed_ -= static_cast<size_t>(ring_[oldest_].count);
  oldest_ = (oldest_ + 1) % ring_.size();
  --samples_;
}

void CrashReel::BeginSample(tv::Vec3 runner) {
  if (static_cast<size_t>(samples_) == ring_.size()) DropOldest();
  Sample& s = ring_[(oldest_ + static_cast<size_t>(samples_)) % ring_.size()];
  s.time = clock_;
  s.runner = runner;
  s.first = pieceHead_;
  s.count = 0;
  s.meshes = 0;
  ++samples_;
  open_ = true;
}

bool CrashReel::Store(const ReelPiece& piece) {
  // A loop, since the oldest sample may hold no pieces and free nothing. The newest sample is the
  // one being written and is never dropped here.
  while (piecesUsed_ == pieces_.size()) {
    if (samples_ <= 1) return false;  // this one sample fills the whole store
    DropOldest();
  }
  pieces_[pieceHead_] = piece;
  pieceHead_ = (pieceHead_ + 1) % pieces_.size();
  ++piecesUsed_;
  ++ring_[(oldest_ + static_cast<size_t>(samples_ - 1)) % ring_.size()].count;
  return true;
}

void CrashReel::AddPiece(const ReelPiece& piece) {
  if (!open_) return;
  Sample& s = ring_[(oldest_ + static_cast<size_t>(samples_ - 1)) % ring_.size()];
  if (s.count != s.meshes || s.meshes >= kPiecesPerSample) return;  // pieces come before particles
  if (Store(piece)) ++s.meshes;
}

void CrashReel::AddParticle(const ReelPiece& particle) {
  if (!open_) return;
  const Sample& s = ring_[(oldest_ + static_cast<size_t>(samples_ - 1)) % ring_.size()];
  if (s.count - s.meshes >= kParticlesPerSample) return;
  Store(particle);
}

void CrashReel::AddSound(uint32_t clip, float gain, float pitch, float frameDt) {
  if (tailDone_ || clip == 0) return;
  if (static_cast<size_t>(sounds_) == soundRing_.size()) {
    soundOldest_ = (soundOldest_ + 1) % soundRing_.size();
    --sounds_;
  }
  ReelSound& s = soundRing_[(soundOldest_ + static_cast<size_t>(sounds_)) % soundRing_.size()];
  s.time = clock_ + std::max(frameDt, 0.f);
  s.clip = clip;
  s.gain = gain;
  s.pitch = pitch;
  ++sounds_;
}

int CrashReel::FirstSoundAt(double t) const {
  int lo = 0, hi = sounds_;  // sounds are kept in time order
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    (Sound(mid).time < t - 1e-9 ? lo = mid + 1 : hi = mid);
  }
  return lo;
}

void CrashReel::EndSample() {
  open_ = false;
  // Checked only as a sample closes, so a watchable reel has a sample at or past the tail's end.
  // For a hit at 20.0 that is the first one at 20.6 or later.
  if (hit_ && clock_ + 1e-6 >= hitTime_ + kTail) tailDone_ = true;
}

uint16_t CrashReel::LookOf(tv::MeshId mesh, const void* material, const std::string& materialName) {
  // No entry is ever removed, so an empty slot proves the pair is new, and with at most half the
  // slots filled the probe always meets one.
  for (size_t slot = LookSlot(mesh, material);; slot = (slot + 1) & (kLookSlots - 1)) {
    const uint16_t entry = lookSlots_[slot];
    if (entry == 0) break;
    const size_t i = entry - 1u;
    if (looks_[i].mesh == mesh && lookMaterials_[i] == material) return static_cast<uint16_t>(i);
  }
  if (lookCount_ >= looks_.size()) return 0;
  const size_t i = lookCount_++;
  looks_[i].mesh = mesh;
  looks_[i].material.assign(materialName);  // into the room kept at construction for names that fit
  lookMaterials_[i] = material;
  size_t slot = LookSlot(mesh, material);
  while (lookSlots_[slot] != 0) slot = (slot + 1) & (kLookSlots - 1);
  lookSlots_[slot] = static_cast<uint16_t>(i + 1);
  return static_cast<uint16_t>(i);
}

void CrashReel::MarkHit() {
  if (hit_) return;
  hit_ = true;
  hitTime_ = clock_;
}

double CrashReel::startTime() const {
  if (samples_ == 0) return 0;
  const double oldest = SampleTime(0);
  return hit_ ? std::max(oldest, hitTime_ - kLength) : oldest;
}

double CrashReel::endTime() const { return samples_ ? SampleTime(samples_ - 1) : 0; }

double CrashReel::WatchSeconds() const {
  // Hit at 20, start 12, end 20.6: 6.5 s at normal speed up to 18.5, then 2.1 s shown in 4.2, so
  // 10.7 in all.
  const double start = startTime(), end = endTime(), slowFrom = std::max(start, hitTime_ - kSlow);
  if (end <= start) return 0;
  if (end <= slowFrom) return end - start;
  return (slowFrom - start) + (end - slowFrom) * 2;
}

CrashReel::Moment CrashReel::At(double t) const {
  Moment m;
  if (samples_ < 2) return m;
  // The last sample at or before t.
  int lo = 0, hi = samples_ - 1;
  // From the last sample on, both sides are that sample. A t before the first one ends the search
  // at samples 0 and 1, with the blend clamped to 0.
  if (t >= SampleTime(hi)) return {hi, hi, 0};
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (SampleTime(mid) <= t ? lo : hi) = mid;
  }
  const double ta = SampleTime(lo), tb = SampleTime(hi);
  m.a = lo;
  m.b = hi;
  m.blend = tb > ta ? static_cast<float>(std::clamp((t - ta) / (tb - ta), 0.0, 1.0)) : 0.f;
  return m;
}

}  // namespace game
