#pragma once
// Collection effects: PlayParticle is a pooled one (sound and sparks, played again and again),
// DestroyParticle a one-shot that plays its sound once and removes itself.
//
//   if (!effect->IsPlay()) { effect->transform().SetPosition(p); effect->Play(true); }   // a coin
//
// A PlayParticle's children each carry a particle system; it "plays" while the first child's pieces
// are alive. The coin flag sends the sound through the rising coin pitch.
// Does not: move with what it was played for (it stays where it was put).

#include <string>
#include <vector>

#include "core/engine_refs.h"
#include "platform/scene/component.h"

namespace game {

class PlayParticle : public tv::Component {
  TV_COMPONENT(PlayParticle)
 public:
  AudioClipRef audioPlay;
  FIELDS(audioPlay)

  bool IsPlay() const;
  void Play(bool isCoins);
};

class DestroyParticle : public tv::Component {
  TV_COMPONENT(DestroyParticle)
 public:
  AudioClipRef sound;
  std::vector<AudioClipRef> listSound;
  float timeMore = 0;  // seconds kept after its sparks; negative: kept for good
  FIELDS(sound, listSound, timeMore)

  void OnCreate() override;
};

}  // namespace game
