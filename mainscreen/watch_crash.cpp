#include "mainscreen/watch_crash.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/modules.h"
#include "mainscreen/screen_widgets.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"

namespace game {

namespace {

WatchCrash* g_watch = nullptr;

// The replay is shown this far below the city, beyond the run camera's far plane, so the run's own
// objects can stay exactly where they are.
constexpr tv::Vec3 kStageOffset{0, -3000, 0};
constexpr float kHold = 0.5f;  // real seconds the last picture stays before the way back
constexpr float kMusicDuck = 0.3f;  // the music's share of its volume while a crash is watched
// Particles are drawn as the particle systems draw them: this mesh, in the system's material.
constexpr const char* kParticleParts = "gem size=1";

// What of the city a chase camera can see: a little behind the runner, up to the fog ahead.
bool InView(tv::Vec3 d) { return d.z > -25 && d.z < 200 && std::fabs(d.x) < 90 && std::fabs(d.y) < 120; }

// The back key during a watch ends the watch and goes no further: the offer or the result screen
// underneath never sees it.
class WatchKeys final : public tv::WorldSystem {
 public:
  void EarlyFrame(float) override {
    WatchCrash* w = WatchCrash::Main();
    tv::Input& in = tv::Input::Get();
    if (!w || !w->watching() || !in.KeyPressed(tv::kKeyBack)) return;
    in.DropKey(tv::kKeyBack);
    w->Finish();
  }
};

void SetFill(const tv::ObjectRef& ref, float fill) {
  tv::SceneObject* o = ref.get();
  if (auto* image = o ? o->Get<tv::ui::Image>() : nullptr) image->fillAmount = fill;
}

void ShowOnce(const tv::ObjectRef& ref, bool on) {
  tv::SceneObject* o = ref.get();
  if (o && o->activeSelf() != on) o->SetActive(on);
}

bool ResultOnScreen() {
  return IsShown(Modules.containHighScore) || IsShown(Modules.containAchievement) ||
         IsShown(Modules.containOpenBox);
}

// Placement from a world matrix the transform has cached anyway: cheaper than walking the parents
// again for the rotation and the scale.
void Decompose(const tv::Mat4& m, ReelPiece& p) {
  p.position = m.Translation();
  const tv::Vec3 x{m.m[0][0], m.m[0][1], m.m[0][2]}, y{m.m[1][0], m.m[1][1], m.m[1][2]},
      z{m.m[2][0], m.m[2][1], m.m[2][2]};
  p.scale = {std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z), std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z),
             std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z)};
  if (p.scale.x <= 0 || p.scale.y <= 0 || p.scale.z <= 0) {
    p.rotation = {};
    return;
  }
  // The rotation matrix r[column][row] of the unit axes, to a quaternion.
  const float r00 = x.x / p.scale.x, r01 = x.y / p.scale.x, r02 = x.z / p.scale.x;
  const float r10 = y.x / p.scale.y, r11 = y.y / p.scale.y, r12 = y.z / p.scale.y;
  const float r20 = z.x / p.scale.z, r21 = z.y / p.scale.z, r22 = z.z / p.scale.z;
  tv::Quat q;
  const float trace = r00 + r11 + r22;
  if (trace > 0) {
    const float s = std::sqrt(trace + 1) * 2;
    q = {(r12 - r21) / s, (r20 - r02) / s, (r01 - r10) / s, s / 4};
  } else if (r00 > r11 && r00 > r22) {
    const float s = std::sqrt(1 + r00 - r11 - r22) * 2;
    q = {s / 4, (r10 + r01) / s, (r20 + r02) / s, (r12 - r21) / s};
  } else if (r11 > r22) {
    const float s = std::sqrt(1 + r11 - r00 - r22) * 2;
    q = {(r10 + r01) / s, s / 4, (r21 + r12) / s, (r20 - r02) / s};
  } else {
    const float s = std::sqrt(1 + r22 - r00 - r11) * 2;
    q = {(r20 + r02) / s, (r21 + r12) / s, s / 4, (r01 - r10) / s};
  }
  p.rotation = q.Normalized();
}

tv::Quat Nlerp(tv::Quat a, tv::Quat b, float t) {
  if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return tv::Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

}  // namespace

WatchCrash* WatchCrash::Main() { return g_watch; }

void WatchCrash::OnCreate() {
  g_watch = this;
  if (!object().world().GetSystem<WatchKeys>()) object().world().AddSystem(std::make_unique<WatchKeys>());
  hidden_.reserve(32);
  tv::SceneObject* st = stage.get();
  if (!st) return;
  // The pieces' proxies, then the particles'.
  constexpr int kProxies = CrashReel::kPiecesPerSample + CrashReel::kParticlesPerSample;
  proxies_.reserve(kProxies);
  for (int i = 0; i < kProxies; ++i) {
    tv::SceneObject* o = object().world().CreateObject("Piece", st);
    auto* r = o->Add<tv::MeshRenderer>();
    r->SetEnabled(false);
    proxies_.push_back(r);
  }
  proxyLook_.assign(proxies_.size(), -1);
  particleMesh_ = tv::Meshes().FromParts(kParticleParts, nullptr);
  ListenToSounds();
}

void WatchCrash::OnDestroy() {
  if (watching_) {  // never leave the game frozen, the music down or the replay's sounds behind
    tv::Time::SetScale(savedScale_);
    for (tv::VoiceId v : voices_) tv::Audio().Stop(v);
    DuckMusic(false);
    watching_ = false;
  }
  // Only the current audio system is sure to be alive (the app may have closed its own already).
  if (listening_ == &tv::Audio() && listening_->startListenerUser() == this)
    listening_->SetStartListener(nullptr, nullptr);
  listening_ = nullptr;
  if (g_watch == this) g_watch = nullptr;
}

// --- sound ---

// The game's current audio system can be swapped (the app opens its own after boot): the listener
// follows it.
void WatchCrash::ListenToSounds() {
  tv::AudioSystem& audio = tv::Audio();
  if (listening_ == &audio) return;
  if (listening_ && listening_->startListenerUser() == this) listening_->SetStartListener(nullptr, nullptr);
  listening_ = &audio;
  audio.SetStartListener(&WatchCrash::HeardSound, this);
  menuClips_ = {audio.FindClip(Modules.audioButton), audio.FindClip(Modules.audioShowMessage),
                audio.FindClip(Modules.audioTapPlay)};
}

void WatchCrash::HeardSound(void* self, tv::SoundClipId clip, const tv::VoiceParams& params) {
  auto* w = static_cast<WatchCrash*>(self);
  // Loops are the music (turned down while watching, not replayed); taps on buttons, dialogs opening
  // and whatever plays while the run is held still belong to the screens, not the run.
  if (!w->recording_ || w->watching_ || params.loop || tv::Time::scale() <= 0) return;
  for (tv::SoundClipId menu : w->menuClips_)
    if (menu && clip == menu) return;
  w->reel_.AddSound(clip.value, params.gain, params.pitch, tv::Time::delta());
}

void WatchCrash::PlaySoundsUpTo(double t) {
  tv::AudioSystem& audio = tv::Audio();
  for (; nextSound_ < reel_.soundCount() && reel_.Sound(nextSound_).time <= t; ++nextSound_) {
    const ReelSound& s = reel_.Sound(nextSound_);
    // Slowed with the picture: a clip's pitch is its speed, so at half pace it lasts twice as long.
    const tv::VoiceId v = audio.Play(tv::SoundClipId{s.clip}, {.gain = s.gain, .pitch = s.pitch * reel_.Pace(s.time)});
    voices_[static_cast<size_t>(replayed_ % kReplayVoices)] = v;
    ++replayed_;
  }
}

void WatchCrash::DuckMusic(bool duck) {
  if (!duck) {
    for (int i = 0; i < duckedCount_; ++i)
      if (tv::AudioSource* s = ducked_[static_cast<size_t>(i)].source.get()) s->SetVolume(ducked_[static_cast<size_t>(i)].volume);
    duckedCount_ = 0;
    return;
  }
  duckedCount_ = 0;
  auto scan = [&](auto&& self, tv::SceneObject* o) -> void {
    if (duckedCount_ == static_cast<int>(ducked_.size())) return;
    if (auto* s = o->Get<tv::AudioSource>(); s && s->loop && s->IsPlaying()) {
      ducked_[static_cast<size_t>(duckedCount_++)] = {tv::Ref<tv::AudioSource>(s), s->volume};
      s->SetVolume(s->volume * kMusicDuck);
    }
    for (tv::SceneObject* child : o->children()) self(self, child);
  };
  for (tv::SceneObject* root : object().world().roots()) scan(scan, root);
}

// --- recording ---

void WatchCrash::Record(float dt) {
  ListenToSounds();
  // Sounds of the frame to come count while a run goes or its crash's tail is still recorded.
  recording_ = Modules.statusGame != StatusGame::menu && Modules.statusGame != StatusGame::stop;
  switch (Modules.statusGame) {
    case StatusGame::menu:
      if (reel_.sampleCount() > 0 || reel_.hit() || reel_.soundCount() > 0) reel_.Clear();  // a new run: the old crash is gone
      ShowResultButton();
      return;
    case StatusGame::over:
      reel_.MarkHit();
      break;
    case StatusGame::stop:  // a duel decided: the run stands, and a crash before it stays watchable
      ShowResultButton();
      return;
    default:
      if (reel_.hit()) reel_.Clear();  // a paid continue: the next crash is watched from here on
      break;
  }
  if (reel_.SampleDue(dt)) Sample();
  ShowResultButton();
}

void WatchCrash::Sample() {
  tv::SceneObject* runner = Modules.mainCharacter.get();
  tv::RenderScene* scene = tv::RenderScene::Find(object().world());
  if (!runner || !scene) return;
  const tv::Vec3 at = runner->transform().position();
  reel_.BeginSample(at);
  for (tv::MeshRenderer* r : scene->renderers) {
    if (!r->mesh()) continue;
    const tv::Mat4& m = r->transform().World();
    if (!InView(m.Translation() - at)) continue;
    ReelPiece piece;
    Decompose(m, piece);
    piece.id = r->object().ref().index();
    piece.look = reel_.LookOf(r->mesh(), r->sharedMaterial(), r->material);
    piece.tint = r->tint;
    reel_.AddPiece(piece);
  }
  SampleParticles(at);
  reel_.EndSample();
}

void WatchCrash::SampleParticles(tv::Vec3 runner) {
  tv::RenderScene* scene = tv::RenderScene::Find(object().world());
  for (tv::ParticleSystem* p : scene->particles) {
    const int alive = p->aliveCount();
    if (alive == 0 || !InView(p->transform().position() - runner)) continue;
    const uint16_t look = reel_.LookOf(particleMesh_, tv::Materials().Get(p->material), p->material);
    for (int i = 0; i < alive; ++i) {
      const tv::ParticleSystem::Piece& q = p->pieces()[i];
      // Sized and coloured along its life, turned by its spin, as the particle systems draw them.
      const float t = q.age / q.life, size = p->startSize + (p->endSize - p->startSize) * t;
      ReelPiece piece;
      piece.look = look;
      piece.position = q.position;
      piece.rotation = tv::Quat::Euler({q.spin, q.spin * 0.7f, 0});
      piece.scale = {size, size, size};
      piece.tint = tv::Lerp(p->startColor, p->endColor, t);
      piece.velocity = q.velocity;
      reel_.AddParticle(piece);
    }
  }
}

void WatchCrash::PrepareResultButton() {
  tv::SceneObject* b = resultButton.get();
  auto* ui = object().world().GetSystem<tv::ui::UiSystem>();
  if (!b || b->activeSelf() || !ui || !reel_.Watchable()) return;
  SetLocalText(textResultButton, "playWatchCrash", "WATCH");  // as the showing sets it
  ui->LayOutHidden(*b);
}

void WatchCrash::ShowResultButton() {
  const bool on = reel_.Watchable() && Modules.statusGame == StatusGame::over && ResultOnScreen();
  tv::SceneObject* b = resultButton.get();
  if (!b || b->activeSelf() == on) return;
  if (on) SetLocalText(textResultButton, "playWatchCrash", "WATCH");
  b->SetActive(on);
}

// --- watching ---

void WatchCrash::UpdateTexts() {
  SetLocalText(textCaption, "playReplay", "REPLAY");
  SetLocalText(textSlow, "playSlowMotion", "SLOW MOTION");
  SetLocalText(textBack, "playReplayBack", "BACK");
}

void WatchCrash::HideOtherCanvases() {
  hidden_.clear();
  auto scan = [&](auto&& self, tv::SceneObject* o) -> void {
    if (o == &object()) return;
    if (auto* c = o->Get<tv::ui::Canvas>()) {
      if (c->enabled()) {
        c->SetEnabled(false);
        hidden_.emplace_back(c);
      }
      return;  // a canvas inside draws as part of this one
    }
    for (tv::SceneObject* child : o->children()) self(self, child);
  };
  for (tv::SceneObject* root : object().world().roots()) scan(scan, root);
}

bool WatchCrash::Watch() {
  tv::SceneObject* st = stage.get();
  if (!Watchable() || !st || proxies_.empty()) return false;
  tv::SceneObject* eye = chaseCamera.get();
  auto* camera = eye ? eye->Get<tv::Camera>() : nullptr;
  if (tv::Camera* live = tv::Camera::Main(object().world()); live && camera && live != camera) {
    camera->fieldOfView = live->fieldOfView;  // the same lens as the run's
    camera->farClip = live->farClip;
    camera->clearColor = live->clearColor;
  }
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  watching_ = true;
  DuckMusic(true);
  savedScale_ = tv::Time::scale();
  tv::Time::SetScale(0);
  HideOtherCanvases();
  ShowOnce(resultButton, false);
  st->SetActive(true);
  ShowOnce(overlay, true);
  UpdateTexts();
  ShowOnce(slowMark, false);
  slowShown_ = false;
  time_ = reel_.startTime();
  hold_ = 0;
  nextSound_ = reel_.FirstSoundAt(time_);
  replayed_ = 0;
  chase_.Reset(reel_.Runner(reel_.At(time_).a));
  ShowMoment(time_, 0);
  PlaySoundsUpTo(time_);
  return true;
}

void WatchCrash::Finish() {
  if (!watching_) return;
  watching_ = false;
  if (time_ < reel_.endTime()) {  // ended early: what the replay started goes quiet with it
    for (tv::VoiceId v : voices_) tv::Audio().Stop(v);
  }
  voices_.fill({});
  DuckMusic(false);
  if (tv::SceneObject* st = stage.get()) st->SetActive(false);
  ShowOnce(overlay, false);
  for (const tv::Ref<tv::ui::Canvas>& c : hidden_)
    if (tv::ui::Canvas* canvas = c.get()) canvas->SetEnabled(true);
  hidden_.clear();
  tv::Time::SetScale(savedScale_);
  ShowResultButton();
}

void WatchCrash::ButtonWatch() { Watch(); }

void WatchCrash::ButtonBack() {
  if (!watching_) return;
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  Finish();
}

void WatchCrash::Place(int proxy, const ReelPiece& at, tv::Vec3 position, tv::Quat rotation, tv::Vec3 scale,
                       tv::Color tint) {
  tv::MeshRenderer* r = proxies_[static_cast<size_t>(proxy)];
  if (proxyLook_[static_cast<size_t>(proxy)] != at.look) {
    const ReelLook& look = reel_.look(at.look);
    r->material = look.material;
    r->Rebuild();
    r->SetMesh(look.mesh);
    proxyLook_[static_cast<size_t>(proxy)] = at.look;
  }
  tv::Transform& tr = r->transform();
  tr.SetLocalPosition(position + kStageOffset);
  tr.SetLocalRotation(rotation);
  tr.SetLocalScale(scale);
  r->tint = tint;
  if (!r->enabled()) r->SetEnabled(true);
}

void WatchCrash::ShowMoment(double t, float realDt) {
  const CrashReel::Moment m = reel_.At(t);
  const int meshes = std::min(reel_.MeshPieceCount(m.a), CrashReel::kPiecesPerSample);
  const int meshesB = reel_.MeshPieceCount(m.b);
  for (int k = 0; k < meshes; ++k) {
    const ReelPiece& a = reel_.Piece(m.a, k);
    tv::Vec3 position = a.position, scale = a.scale;
    tv::Quat rotation = a.rotation;
    tv::Color tint = a.tint;
    if (m.b != m.a && k < meshesB) {
      const ReelPiece& b = reel_.Piece(m.b, k);
      if (b.id == a.id && b.look == a.look) {
        position = tv::Lerp(a.position, b.position, m.blend);
        scale = tv::Lerp(a.scale, b.scale, m.blend);
        rotation = Nlerp(a.rotation, b.rotation, m.blend);
        tint = tv::Lerp(a.tint, b.tint, m.blend);
      }
    }
    Place(k, a, position, rotation, scale, tint);
  }
  for (int k = meshes; k < shownPieces_; ++k) proxies_[static_cast<size_t>(k)]->SetEnabled(false);
  shownPieces_ = meshes;

  // Particles live too briefly to be matched from sample to sample: each flies on from its sample.
  const int particles =
      std::min(reel_.PieceCount(m.a) - reel_.MeshPieceCount(m.a), CrashReel::kParticlesPerSample);
  const float since = static_cast<float>(m.blend * (reel_.SampleTime(m.b) - reel_.SampleTime(m.a)));
  for (int k = 0; k < particles; ++k) {
    const ReelPiece& a = reel_.Piece(m.a, reel_.MeshPieceCount(m.a) + k);
    Place(CrashReel::kPiecesPerSample + k, a, a.position + a.velocity * since, a.rotation, a.scale, a.tint);
  }
  for (int k = particles; k < shownParticles_; ++k)
    proxies_[static_cast<size_t>(CrashReel::kPiecesPerSample + k)]->SetEnabled(false);
  shownParticles_ = particles;

  const tv::Vec3 runner = tv::Lerp(reel_.Runner(m.a), reel_.Runner(m.b), m.blend);
  const double slowFrom = reel_.hitTime() - CrashReel::kSlow;
  const float intoSlow = static_cast<float>(tv::Clamp01(static_cast<float>((t - slowFrom) / CrashReel::kSlow)));
  chase_.closeIn = intoSlow * intoSlow * (3 - 2 * intoSlow);
  const ChasePose pose = chase_.Step(runner, realDt * reel_.Pace(t));
  if (tv::SceneObject* eye = chaseCamera.get()) {
    eye->transform().SetLocalPosition(pose.position + kStageOffset);
    eye->transform().SetLocalRotation(pose.rotation);
  }
  const double span = reel_.endTime() - reel_.startTime();
  SetFill(progress, span > 0 ? static_cast<float>((t - reel_.startTime()) / span) : 1.f);
  const bool slow = t >= slowFrom;
  if (slow != slowShown_) {
    slowShown_ = slow;
    ShowOnce(slowMark, slow);
  }
}

void WatchCrash::OnAfterFrame(float) {
  if (!watching_) {
    Record(tv::Time::delta());
    return;
  }
  const float real = tv::Time::unscaledDelta();
  if (time_ >= reel_.endTime()) {
    hold_ += real;
    if (hold_ >= kHold) {
      Finish();
      return;
    }
  } else {
    time_ = std::min(time_ + static_cast<double>(real * reel_.Pace(time_)), reel_.endTime());
    PlaySoundsUpTo(time_);
  }
  ShowMoment(time_, real);
}

}  // namespace game
