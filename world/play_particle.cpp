/*
 * Starts and polls replayable pickup effects, and runs one-shot effects that schedule their own
 * removal.
 */
#include "world/play_particle.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/render/particle_system.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

bool PlayParticle::IsPlay() const {
  if (!object().activeInHierarchy()) return false;
  const auto& children = object().children();
  if (children.empty()) return false;
  const auto* p = children.front()->Get<tv::ParticleSystem>();
  return p && children.front()->activeInHierarchy() && p->aliveCount() > 0;
}

void PlayParticle::Play(bool isCoins) {
  Modules.PlayAudioClipFree(audioPlay, isCoins);
  for (tv::SceneObject* child : object().children())
    if (auto* p = child->Get<tv::ParticleSystem>()) {
      // Pieces left over from the last play are dropped first, so they don't mix with the new
      // burst.
      p->Clear();
      p->Burst();
    }
}

void DestroyParticle::OnCreate() {
  if (!listSound.empty())
    sound = listSound[static_cast<size_t>(tv::Random::Range(0, static_cast<int>(listSound.size())))];
  Modules.PlayAudioClipFree(sound, sound == "EatCoin");
  if (timeMore < 0) return;
  float sparks = 0;
  // The longer lifetime lets the last spark die before the object goes: lifetimes 0.5 and 1.2 with
  // timeMore 0.3 give 1.5 seconds. Without a particle system timeMore counts alone.
  if (auto* p = object().Get<tv::ParticleSystem>()) sparks = std::max(p->lifetime.x, p->lifetime.y);
  object().world().Destroy(&object(), timeMore + sparks);
}

}  // namespace game
