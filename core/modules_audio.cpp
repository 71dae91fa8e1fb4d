// Sound effects from the pool of effect players, and looping music.
#include "core/modules.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"

namespace game {

void ModulesState::PlayAudioClipFree(const AudioClipRef& audio, bool typeCoin) {
  if (audio.empty() || volumeAction < 1) return;
  const float t = static_cast<float>(tv::Time::sinceStart());
  if (typeCoin) {
    if (t - oldTimePlayCoin < 0.1f) return;  // at most ten coin sounds a second
    if (oldTime != 0 && t - oldTime < 0.5f) {
      oldTime = t;
      pitchCoin += numChangePith;
      if (pitchCoin > maxPitchCoin) pitchCoin = maxPitchCoin;
    } else {
      oldTime = t;  // a pause: a new rising series
      pitchCoin = minPitchCoin;
    }
  }
  // The first idle player; when all are busy the first one is cut off.
  tv::AudioSource* chosen = nullptr;
  for (const AudioSourceRef& ref : audioSource) {
    tv::SceneObject* o = ref.get();
    tv::AudioSource* s = o ? o->Get<tv::AudioSource>() : nullptr;
    if (!s) continue;
    if (!chosen) chosen = s;
    if (!s->IsPlaying()) {
      chosen = s;
      break;
    }
  }
  if (!chosen) return;
  chosen->SetClip(audio);
  chosen->pitch = typeCoin ? pitchCoin : 1.f;
  chosen->Play();
  if (typeCoin) oldTimePlayCoin = t;
}

void ModulesState::PlayAudioClipLoop(const AudioClipRef& audio, SceneRef tran) {
  tv::SceneObject* o = tran.get();
  if (!o) return;
  tv::AudioSource* s = o->Get<tv::AudioSource>();
  if (!s) s = o->Add<tv::AudioSource>();
  // Music switched off keeps playing at volume 0, so switching it on means calling this again.
  s->volume = static_cast<float>(volumeBackground);
  s->loop = true;
  s->SetClip(audio);
  s->Play();
}

}  // namespace game
