// The terrain controller's frame: the world move, recycling, the distance score and the rival panel.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/modules.h"
#include "core/profile_env.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "world/terrain_controller.h"
#include "world/terrain_hooks.h"
#include "world/terrain_information.h"

namespace game {

// The static is built on the first call, so other modules can fill slots at any point of start-up.
TerrainHookSlots& TerrainHooks() {
  static TerrainHookSlots slots;
  return slots;
}

namespace {

// Nearest integer with halves to even, wide enough for any score.
long long RoundScore(double v) { return std::llrint(v); }

// Pads to seven digits and grows beyond them: 1234.5 rounds to the even 1234 and gives 0001234.
// The callers' 24 bytes hold any 64-bit value with its sign and terminator.
void FormatScoreInto(float score, char* out, size_t size) {
  std::snprintf(out, size, "%07lld", RoundScore(score));
}

void SetText(const tv::ObjectRef& holder, const char* text) {
  if (tv::SceneObject* o = holder.get())
    if (auto* t = o->Get<tv::ui::Text>()) t->text = text;
}

tv::ui::Image* ChildImage(tv::SceneObject& o, const char* name) {
  tv::SceneObject* c = o.FindChild(name);
  return c ? c->Get<tv::ui::Image>() : nullptr;
}

tv::ui::Text* ChildText(tv::SceneObject& o, const char* name) {
  tv::SceneObject* c = o.FindChild(name);
  return c ? c->Get<tv::ui::Text>() : nullptr;
}

void MoveChunk(const tv::ObjectRef& chunk, float dz) {
  if (tv::SceneObject* o = chunk.get()) {
    tv::Vec3 p = o->transform().position();
    p.z += dz;
    o->transform().SetPosition(p);
  }
}

float ChunkZ(const tv::ObjectRef& chunk) { return chunk ? chunk->transform().position().z : 0; }

}  // namespace

std::string FormatScore(float score) {
  char buf[24];
  FormatScoreInto(score, buf, sizeof buf);
  return buf;
}

void TerrainController::OnAfterFrame(float dt) { StepWorld(dt); }

void TerrainController::StepWorld(float dt) {
  // The slide of the world after a crash, a fixed amount per frame.
  if (Modules.statusGame == StatusGame::over && !Modules.runGameOverEffect) {
    if (listShowTerrain.empty()) return;
    // The flag latches the front chunk's z on the slide's first frame, before anything moves, so
    // the distance below is measured from a fixed point.
    if (!Modules.getPointFirst) {
      Modules.getPointFirst = true;
      pointFirst = ChunkZ(listShowTerrain.front());
    }
    for (const tv::ObjectRef& c : listShowTerrain) MoveChunk(c, speedEffect);
    if (ChunkZ(listShowTerrain.front()) > pointFirst + distanEffect) Modules.runGameOverEffect = true;
    return;
  }
  if (Modules.statusGame != StatusGame::play && Modules.statusGame != StatusGame::bonusEffect) return;
  // While the bonus panel is showing, the world holds still until runAffterDownBonus is set.
  if (tv::SceneObject* bg = Modules.panelBGEffectBonus.get())
    if (bg->activeInHierarchy() && !Modules.runAffterDownBonus) return;
  if (listShowTerrain.empty()) return;

  const float step = numEditSpeed * Modules.speedGame * Modules.speedAddMoreUse * dt;
  // A positive runFront carries the chunks towards negative z, a negative one towards positive z.
  const float dz = -static_cast<float>(runFront) * step;
  for (const tv::ObjectRef& c : listShowTerrain) MoveChunk(c, dz);

  // At most one chunk is recycled a frame, however far the world moved.
  bool recycle = false;
  if (runFront >= 1) {
    // Position is the chunk's centre, so half the length is taken off to test its far edge. With
    // length 20 and destanShowMore 5, the chunk goes once its centre reaches -15, its far edge
    // then being at -5.
    TerrainInformation* first = InfoOf(listShowTerrain.front());
    const float len = first ? first->lengthTerrain : 0;
    recycle = ChunkZ(listShowTerrain.front()) <= -0.5f * len - destanShowMore;
  } else {
    // Here the centre of the list's last chunk decides, without its length, though the chunk
    // dropped below is still the first.
    recycle = ChunkZ(listShowTerrain.back()) >= -destanShowMore;
  }
  if (recycle) {
    // The old chunk is hidden and off the list before AddNewTerrain runs, so that call sees a
    // window one shorter.
    if (tv::SceneObject* o = listShowTerrain.front().get()) o->SetActive(false);
    listShowTerrain.erase(listShowTerrain.begin());
    AddNewTerrain(true);
  }

  // Points come from the unsigned step, not dz: a step of 0.5 with pointBySpeed 2 and xPointPlayer
  // 3 adds 3. Nothing is added during the guide or while runFront is negative.
  if (Modules.gameGuide != "YES" && runFront >= 0) {
    Modules.scorePlayer += step * pointBySpeed * static_cast<float>(Modules.xPointPlayer);
    ShowScore();
  }
  if (tv::SceneObject* panel = Modules.panelHighScoreNow.get())
    if (panel->activeInHierarchy()) CheckRivalPanel();
}

// Compares the formatted digits with the last ones shown, so the label is touched only when the
// rounded score changes. Text written to the label from elsewhere stays until then.
void TerrainController::ShowScore() {
  char buf[24];
  FormatScoreInto(Modules.scorePlayer, buf, sizeof buf);
  if (std::strcmp(buf, scoreShown_) == 0) return;
  std::memcpy(scoreShown_, buf, sizeof buf);
  SetText(Modules.textScorePlay, buf);
}

// Treats the rival lists as stacks with the chased rival last. With scores 900, 500, 200 and a
// target of 200, reaching 200 makes 500 the target and pops the last entry of each list. At most
// one rival is passed per call.
void TerrainController::CheckRivalPanel() {
  tv::SceneObject* panel = Modules.panelHighScoreNow.get();
  if (!panel) return;
  if (Modules.scorePlayer < Modules.totalScoreNow) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", RoundScore(Modules.totalScoreNow - Modules.scorePlayer));
    SetText(Modules.textHighScore, buf);
    return;
  }
  tv::ui::Image* avatar = ChildImage(*panel, "Avatar");
  // Copied before the panel is refilled, since the effect must show the rival just passed and not
  // the next one.
  const std::string picture = avatar ? avatar->sprite : std::string();
  auto& scores = Modules.fbHighScore;
  if (scores.empty()) {
    // The chased score was the player's own best.
    CreateEffectAvatar(picture, LocalText("playHighScore", "NEW BEST"));
    panel->SetActive(false);
    return;
  }
  tv::ui::Text* name = ChildText(*panel, "TextHighScore");
  CreateEffectAvatar(picture, name ? name->text : std::string());
  auto& avatars = Modules.fbAvatarEnemy;
  auto& names = Modules.fbNameEnemy;
  if (scores.size() == 1) {
    panel->SetActive(false);
  } else {
    const size_t next = scores.size() - 2;
    // The placeholder goes in before the load is requested, so the passed rival's picture never
    // stands beside the next name.
    if (avatar) avatar->sprite = Modules.iconAvatarNull;
    if (next < avatars.size()) LoadImage(avatars[next]);
    if (name && next < names.size()) {
      std::string upper = names[next];
      // The unsigned char cast matters: toupper is undefined for the negative values that bytes
      // above 127 can have as plain char.
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      name->text = upper;
    }
    Modules.totalScoreNow = scores[next];
  }
  // Popping comes last because next was worked out from the full list.
  scores.pop_back();
  if (!avatars.empty()) avatars.pop_back();
  if (!names.empty()) names.pop_back();
}

void TerrainController::CreateEffectAvatar(const std::string& picture, const std::string& name) {
  const float now = static_cast<float>(tv::Time::sinceStart());
  // A negative oldTimeEffect means no effect has run yet. A call within 0.2 seconds of the last
  // accepted one is dropped, not queued.
  if (oldTimeEffect >= 0 && now - oldTimeEffect < 0.2f) return;
  oldTimeEffect = now;
  tv::SceneObject* proto = effectAvatar.get();
  if (!proto) return;
  tv::World& world = object().world();
  tv::SceneObject* effect = world.Instantiate(proto, containEffectAvatar.get());
  if (!effect) return;
  effect->transform().SetLocalPosition({});
  effect->transform().SetLocalRotation(tv::Quat::Identity());
  if (tv::ui::Image* a = ChildImage(*effect, "Avatar")) a->sprite = picture;
  if (tv::ui::Text* t = ChildText(*effect, "TextHighScore")) t->text = name;
  world.Destroy(effect, 1.f);
}

void TerrainController::LoadImage(const std::string& url) {
  const float now = static_cast<float>(tv::Time::sinceStart());
  // Same rule as the avatar effect but with its own timer, so neither holds back the other.
  if (oldTimeLoad >= 0 && now - oldTimeLoad < 0.2f) return;
  oldTimeLoad = now;
  // The online part downloads it; without one (or when it fails) the panel keeps its placeholder.
  if (TerrainHooks().loadRivalPicture) TerrainHooks().loadRivalPicture(url);
}

}  // namespace game
