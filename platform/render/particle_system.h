#pragma once
// ParticleSystem: small low-poly pieces that fly out, fade and shrink: coin sparkles, dust, glass.
//
//   auto* p = obj->Add<tv::ParticleSystem>();
//   p->burst = 24; p->speed = {3, 6}; p->lifetime = {0.4f, 0.8f};
//   p->startColor = gold; p->endColor = {1, 1, 1, 0};
//   p->Burst();                 // `burst` pieces at once (also by name: SendMessage("Burst"))
//   p->rate = 30; p->Play();    // a steady stream until Stop()
//
// Pieces are simulated in the component's frame step on scaled time, in world space, from a pool of
// `maxParticles` made when the system is created; when the pool is full new pieces are dropped.
// Colour and size blend linearly from start to end over each piece's life. The system's own random
// stream is seeded from `seed`, so effects never disturb the game's seeded random numbers.
// With off-screen culling on (the game's battery mode), a system whose pieces could not reach the
// main camera's view this frame emits nothing and drops the pieces it has, so nothing off screen is
// simulated or drawn.
// Does not: collide, sort pieces by depth, or emit from meshes.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace tv {

class Material;

class ParticleSystem : public Component {
  TV_COMPONENT(ParticleSystem)
 public:
  int maxParticles = 64;
  float rate = 0;              // pieces per second while playing
  int burst = 16;              // pieces per Burst()
  Vec2 lifetime{0.5f, 1.0f};   // seconds, drawn per piece
  Vec2 speed{2, 4};            // units per second, drawn per piece
  Vec3 direction{0, 1, 0};     // in the object's space
  float spread = 35;           // half-angle of the cone around `direction`, degrees
  float radius = 0.2f;         // pieces start within this distance of the object
  float gravity = 6;           // units per second squared, downward
  Color startColor;
  Color endColor{1, 1, 1, 0};
  float startSize = 0.25f;
  float endSize = 0.05f;
  bool playOnEnable = false;
  std::string material = "Particle";
  int seed = 1;

  FIELDS(maxParticles, rate, burst, lifetime, speed, direction, spread, radius, gravity, startColor,
         endColor, startSize, endSize, playOnEnable, material, seed)
  METHODS(Play, Stop, Burst, Clear)

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  void Burst() { Emit(burst); }
  void Clear() { alive_ = 0; }
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int aliveCount() const { return alive_; }

  struct Piece {
    Vec3 position, velocity;
    float age, life;
    float spin;
  };
  const Piece* pieces() const { return pool_.data(); }

  // For every system of every world; off until switched on.
  static void SetOffscreenCulling(bool on);
  static bool offscreenCulling();
  // Whether the main camera may see this system's pieces: the emitter, grown by the farthest a piece
  // can travel, against the camera's view (bent as the world is drawn). True with no camera.
  bool OnScreen();

  // Sizes the piece pool for `maxParticles` now, as its creation does: for a hidden system first
  // shown mid-run.
  void Prepare();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame(float dt) override;

 private:
  friend class FrameBuilder;
  float Draw01();
  std::vector<Piece> pool_;
  Material* material_ = nullptr;  // looked up once, by the frame builder
  int group_ = -1;
  int alive_ = 0;
  float carry_ = 0;  // fraction of a piece owed by the rate
  uint64_t rng_ = 0;
  bool playing_ = false;
};

}  // namespace tv
