#include "mainscreen/crash_reel.h"

#include <algorithm>

namespace game {

CrashReel::CrashReel(int samples, int pieces)
    : ring_(static_cast<size_t>(std::max(samples, 2))), pieces_(static_cast<size_t>(std::max(pieces, 1))) {
  looks_.reserve(256);
  lookIndex_.reserve(256);
}

void CrashReel::Clear() {
  oldest_ = 0;
  samples_ = 0;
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
  ++samples_;
  open_ = true;
}

void CrashReel::AddPiece(const ReelPiece& piece) {
  if (!open_) return;
  Sample& s = ring_[(oldest_ + static_cast<size_t>(samples_ - 1)) % ring_.size()];
  if (s.count >= kPiecesPerSample) return;
  while (piecesUsed_ == pieces_.size()) {
    if (samples_ <= 1) return;  // this one sample fills the whole store
    DropOldest();
  }
  pieces_[pieceHead_] = piece;
  pieceHead_ = (pieceHead_ + 1) % pieces_.size();
  ++piecesUsed_;
  ++s.count;
}

void CrashReel::EndSample() {
  open_ = false;
  if (hit_ && clock_ + 1e-6 >= hitTime_ + kTail) tailDone_ = true;
}

uint16_t CrashReel::LookOf(tv::MeshId mesh, const void* material, const std::string& materialName) {
  const LookKey key{mesh, material};
  if (auto it = lookIndex_.find(key); it != lookIndex_.end()) return it->second;
  if (looks_.size() >= 0xFFFF) return 0;
  looks_.push_back({mesh, materialName});
  const auto index = static_cast<uint16_t>(looks_.size() - 1);
  lookIndex_.emplace(key, index);
  return index;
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
