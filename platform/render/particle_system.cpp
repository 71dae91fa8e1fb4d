/*
 * Simulates pieces in a fixed pool whose first `alive_` entries are the live ones. OnCreate sizes
 * the pool and seeds the random stream, and Emit adds pieces at the end of the live range. OnFrame
 * emits what the rate owes, then ages and moves the live pieces. With off-screen culling on, both
 * Emit and OnFrame ask OnScreen before doing any work.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/render_scene.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_object.h"

namespace tv {

namespace {
bool g_cullOffscreen = false;
}  // namespace

void ParticleSystem::SetOffscreenCulling(bool on) { g_cullOffscreen = on; }
bool ParticleSystem::offscreenCulling() { return g_cullOffscreen; }

bool ParticleSystem::OnScreen() {
  World& world = object().world();
  const Camera* camera = Camera::Main(world);
  if (!camera) return true;
  const RenderScene& scene = RenderScene::Of(world);
  ViewVolume view;
  view.tanHalfFov = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
  view.aspect = scene.aspect > 0 ? scene.aspect : 2.f;  // before the first frame: a wide screen
  view.farClip = camera->farClip;
  if (!scene.bends.empty()) {
    const CurvedWorld* b = scene.bends.front();
    view.bend[0] = b->bendX, view.bend[1] = b->bendY, view.bend[2] = b->biasX, view.bend[3] = b->biasY;
  }
  // The farthest a piece gets from the emitter: its start spread, its flight and its fall.
  const float life = std::max(lifetime.x, lifetime.y);
  // With the default fields this is 0.2 + 4 * 1 + 0.5 * 6 * 1 + 0.25 = 7.45 units.
  const float reach = radius + std::max(speed.x, speed.y) * life + 0.5f * std::fabs(gravity) * life * life +
                      std::max(startSize, endSize);
  return SphereMayShow(camera->View().TransformPoint(transform().position()), reach, view);
}

float ParticleSystem::Draw01() {
  // xorshift64*: the system's own stream, so effects never shift the game's seeded draws.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The shift keeps the top 24 bits, which a float holds exactly, so the result runs from 0 to
  // just below 1.
  return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::Prepare() {
  maxParticles = std::clamp(maxParticles, 0, 4096);
  pool_.resize(static_cast<size_t>(maxParticles));
}

void ParticleSystem::OnCreate() {
  Prepare();
  rng_ = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0xBF58476D1CE4E5B9ull;
  // A xorshift state of 0 would stay 0 for ever.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
  RenderScene::AddTo(RenderScene::Of(object().world()).particles, this);
  if (playOnEnable) playing_ = true;
}

void ParticleSystem::OnDisable() {
  RenderScene::RemoveFrom(RenderScene::Of(object().world()).particles, this);
  playing_ = false;
  alive_ = 0;
}

void ParticleSystem::Emit(int count) {
  if (pool_.empty() || count <= 0) return;
  if (g_cullOffscreen && !OnScreen()) return;
  const Transform& t = transform();
  Vec3 origin = t.position();
  Vec3 axis = t.TransformDirection(direction).Normalized();
  if (axis.LengthSquared() == 0) axis = Vec3::Up();
  // Two directions across the axis, to tilt each piece inside the cone.
  Vec3 side = std::fabs(axis.y) < 0.9f ? Cross(axis, Vec3::Up()).Normalized() : Cross(axis, Vec3::Right()).Normalized();
  // `axis` and `side` are unit vectors at right angles, so their cross product already has length
  // 1.
  Vec3 side2 = Cross(axis, side);
  float maxTilt = std::tan(Clamp(spread, 0.f, 89.f) * kDegToRad);
  for (int n = 0; n < count && alive_ < static_cast<int>(pool_.size()); ++n) {
    Piece& p = pool_[static_cast<size_t>(alive_++)];
    // The square root spreads pieces evenly over the cone's cross-section; a plain draw would
    // crowd them around the axis.
    float a = Draw01() * 2 * kPi, tilt = std::sqrt(Draw01()) * maxTilt;
    Vec3 dir = (axis + side * (std::cos(a) * tilt) + side2 * (std::sin(a) * tilt)).Normalized();
    Vec3 offset{Draw01() * 2 - 1, Draw01() * 2 - 1, Draw01() * 2 - 1};
    p.position = origin + offset * radius;
    p.velocity = dir * (speed.x + (speed.y - speed.x) * Draw01());
    p.age = 0;
    p.life = std::max(lifetime.x + (lifetime.y - lifetime.x) * Draw01(), 0.01f);
    p.spin = Draw01() * 360;
  }
}

void ParticleSystem::OnFrame(float dt) {
  if (g_cullOffscreen && (alive_ > 0 || (playing_ && rate > 0)) && !OnScreen()) {
    alive_ = 0;
    // Drops the owed fraction too, so the stream starts afresh when it comes back into view.
    carry_ = 0;
    return;
  }
  if (playing_ && rate > 0) {
    // At rate 30 and dt 0.0625 this reaches 1.875: one piece goes out and 0.875 is kept for the
    // next frame.
    carry_ += rate * dt;
    int n = static_cast<int>(carry_);
    carry_ -= static_cast<float>(n);
    Emit(n);
  }
  for (int i = 0; i < alive_;) {
    Piece& p = pool_[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live piece takes the dead one's place. `i` stays put so that the moved piece
      // still gets its step this frame.
      p = pool_[static_cast<size_t>(--alive_)];
      continue;
    }
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    p.spin += 180 * dt;
    ++i;
  }
}

}  // namespace tv
