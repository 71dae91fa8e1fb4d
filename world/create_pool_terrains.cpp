/*
 * Fills the terrain pool from checked content, one chunk instance at a time, and spreads the cost
 * of hiding it over several frames. LoadContent gathers templates and sequences, CallStart resets
 * the build cursor, and CreateNext moves that cursor scene by scene, so CallStart has to come
 * before any building. Hiding runs from SetShown through OnFrame to FinishHide, which share two
 * lists: chunks still to switch off and chunks already off that must come back on.
 */
#include "world/create_pool_terrains.h"
#include "platform/scene/text_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "world/chunk_map.h"
#include "world/high_items_controller.h"
#include "world/terrain_information.h"

namespace game {

void CreatePoolTerrains::OnCreate() {
  object().persistent = true;
  hideLater_.reserve(16);
  hiddenEarly_.reserve(16);
  // LoadContent appends to listTypeTerrain and sceneCodes, so running it again after a direct call
  // would enter everything twice.
  if (contentLoaded_) return;
  std::string error;
  if (!LoadContent(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    object().world().Fail(error);
  }
}

bool CreatePoolTerrains::LoadContent(std::string* error) {
  contentLoaded_ = true;
  tv::World& world = object().world();
  const std::string dir = world.contentDir();
  std::vector<CompiledChunk> compiled;
  if (!folderChunks.empty() && !CompileChunkFolder(world, dir + "/" + folderChunks, compiled, error)) return false;
  // Compiled chunks go behind the templates the scene names, so FindTemplate, which takes the
  // first match, prefers the scene's own template when codes are equal.
  for (const CompiledChunk& c : compiled) listTypeTerrain.push_back(c.chunk->ref());

  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  std::vector<std::string> known;
  for (const tv::ObjectRef& t : listTypeTerrain) {
    auto* info = t ? t->Get<TerrainInformation>() : nullptr;
    if (!info) return fail(object().Path() + ": listTypeTerrain names a template without a TerrainInformation");
    known.push_back(info->codeTerrain);
  }
  // A variant that names no chunk could never be placed: reject it here rather than mid-run, at the
  // line that named it.
  for (const tv::ObjectRef& t : listTypeTerrain) {
    const auto* info = t->Get<TerrainInformation>();
    // Stays null for a template named in the scene, which has no source line; the error then names
    // the template instead.
    const CompiledChunk* source = nullptr;
    for (const CompiledChunk& c : compiled)
      if (c.chunk == t.get()) source = &c;
    for (size_t i = 0; i < info->listTerrainRan.size(); ++i) {
      const std::string& v = info->listTerrainRan[i];
      if (std::find(known.begin(), known.end(), v) != known.end()) continue;
      if (source && i < source->variantLines.size())
        return fail(source->file + ":" + std::to_string(source->variantLines[i]) + ": unknown variant code '" + v +
                    "'");
      return fail("template '" + t->name + "': unknown variant code '" + v + "'");
    }
  }
  // Sequences written out in the scene are checked like the files.
  for (size_t s = 0; s < sceneCodes.size(); ++s)
    for (const std::string& code : sceneCodes[s].listTerrain)
      if (std::find(known.begin(), known.end(), code) == known.end())
        return fail(object().Path() + ": sceneCodes/" + std::to_string(s) + ": unknown chunk code '" + code + "'");

  for (const std::string& scene : listSceneTerrain) {
    const std::string file = dir + "/" + folderScenes + "/" + scene + ".txt";
    std::vector<std::string> codes;
    auto parse = [&](std::string_view text, std::string* why) { return ParseSceneSequence(text, file, known, codes, why); };
    if (!tv::LoadTextFile(file, parse, error, {"scene sequence", true})) return false;
    // Appended after the sequences written out in the scene, so those keep their indices. File
    // codes were already checked against `known` while parsing.
    sceneCodes.emplace_back(std::move(codes));
  }
  return true;
}

void CreatePoolTerrains::CallStart() {
  indexI = 0;
  indexJ = 0;
  totalObject = 0;
  runTime = 0;
  listTerrainNow.clear();
  listUseTerrain.clear();
  // Sequences of 3, 0 and 2 codes give a total of 5.
  for (const ListCodeTerrain& s : sceneCodes) totalObject += static_cast<int>(s.listTerrain.size());
  // Scenes with no codes have nothing to wait for: skip them so the build ends.
  while (indexI < static_cast<int>(sceneCodes.size()) && sceneCodes[static_cast<size_t>(indexI)].listTerrain.empty()) {
    // The empty entry keeps listUseTerrain index-aligned with sceneCodes.
    listUseTerrain.emplace_back();
    ++indexI;
  }
  mesStart = true;
}

float CreatePoolTerrains::GetPercent() {
  // Nothing to build counts as built; before CallStart nothing is.
  if (!mesStart) return 0;
  // Also keeps the division below from being 0/0.
  if (totalObject <= 0) return 1;
  return static_cast<float>(runTime) / static_cast<float>(totalObject);
}

tv::SceneObject* CreatePoolTerrains::FindTemplate(const std::string& code) const {
  for (const tv::ObjectRef& t : listTypeTerrain)
    if (tv::SceneObject* o = t.get())
      if (auto* info = o->Get<TerrainInformation>(); info && info->codeTerrain == code) return o;
  return nullptr;
}

bool CreatePoolTerrains::CreateNext() {
  // Past this check indexJ is a valid position, because CallStart and the end of each scene step
  // over empty sequences.
  if (!mesStart || runTime >= totalObject || indexI >= static_cast<int>(sceneCodes.size())) return false;
  const ListCodeTerrain& scene = sceneCodes[static_cast<size_t>(indexI)];
  const std::string& code = scene.listTerrain[static_cast<size_t>(indexJ)];
  tv::SceneObject* instance = nullptr;
  if (tv::SceneObject* proto = FindTemplate(code)) {
    instance = object().world().Instantiate(proto, &object());
    instance->name = proto->name + "_" + std::to_string(indexI) + "_" + std::to_string(indexJ);
    instance->transform().SetLocalPosition({});
    if (auto* info = instance->Get<TerrainInformation>()) info->GetStart();
    instance->SetActive(false);
    // Room for what rides it besides its own: the flight pickups laid onto the newest chunk, and
    // a balloon left behind on landing.
    const HighItemsController* high = HighItemsController::Of();
    instance->ReserveChildren(instance->children().size() + (high ? high->MostLaid() : 0) + 1);
  }
  // A code without a template still takes its place as an empty reference, so later positions do
  // not shift and runTime still reaches totalObject.
  listTerrainNow.push_back(instance ? instance->ref() : tv::ObjectRef{});
  ++runTime;
  ++indexJ;
  if (indexJ >= static_cast<int>(scene.listTerrain.size())) {
    // A scene is published only once its last chunk is made; until then its chunks are in
    // listTerrainNow alone.
    listUseTerrain.emplace_back(std::move(listTerrainNow));
    listTerrainNow = {};
    ++indexI;
    indexJ = 0;
    // With sequences of 2, 0 and 1 codes, finishing the first moves indexI from 0 to 2 and leaves
    // an empty entry for scene 1.
    while (indexI < static_cast<int>(sceneCodes.size()) && sceneCodes[static_cast<size_t>(indexI)].listTerrain.empty()) {
      listUseTerrain.emplace_back();
      ++indexI;
    }
  }
  return true;
}

void CreatePoolTerrains::OnFixedStep() {
  if (mesStart && runTime < totalObject) CreateNext();
}

void CreatePoolTerrains::SetShown(bool shown) {
  tv::SceneObject& pool = object();
  if (shown) {
    // An unfinished hide: its chunks come back with the pool, as if it had gone off whole.
    hideLater_.clear();
    for (const tv::ObjectRef& c : hiddenEarly_)
      if (tv::SceneObject* chunk = c.get()) chunk->SetActive(true);
    hiddenEarly_.clear();
    pool.SetActive(true);
    return;
  }
  // A repeated hide changes nothing: restarting would move hideFrame_ and queue the remaining
  // chunks a second time.
  if (!pool.activeSelf() || hiding()) return;
  hideFrame_ = tv::Time::frameCount();
  tv::Camera* camera = tv::Camera::Main(pool.world());
  // Without a camera there is no telling what is in view, so the whole pool goes off at once.
  if (!camera) {
    pool.SetActive(false);
    return;
  }
  const float eye = camera->transform().position().z, reach = camera->farClip;
  for (tv::SceneObject* chunk : pool.children()) {
    // Chunks already off stay out of both lists, otherwise FinishHide would switch them on.
    if (!chunk->activeSelf()) continue;
    const TerrainInformation* info = chunk->Get<TerrainInformation>();
    const float z = chunk->transform().position().z, half = info ? info->lengthTerrain / 2 : 0;
    // Zero when the eye is between the chunk's ends. A chunk of length 100 centred at z 250 has
    // its near end at 200; with the eye at 0 and a reach of 180 the gap is 200, so it can wait.
    const float gap = std::max({z - half - eye, eye - (z + half), 0.f});  // along the track
    if (gap > reach) {
      hideLater_.push_back(chunk->ref());
    } else {
      chunk->SetActive(false);
      hiddenEarly_.push_back(chunk->ref());
    }
  }
  if (hideLater_.empty()) FinishHide();
}

void CreatePoolTerrains::OnFrame(float) {
  // The frame the hide began in is skipped, since this may still run in that same frame.
  if (hideLater_.empty() || tv::Time::frameCount() == hideFrame_) return;
  if (tv::SceneObject* chunk = hideLater_.back().get()) {
    chunk->SetActive(false);
    hiddenEarly_.push_back(chunk->ref());
  }
  // Popped even when the chunk no longer exists, so the hide always comes to an end.
  hideLater_.pop_back();
  if (hideLater_.empty()) FinishHide();
}

// The pool goes off whole and its chunks are as they were inside it, ready to come back with it.
void CreatePoolTerrains::FinishHide() {
  // The pool must go off before its chunks come back on, or they would show again for a moment.
  object().SetActive(false);
  for (const tv::ObjectRef& c : hiddenEarly_)
    if (tv::SceneObject* chunk = c.get()) chunk->SetActive(true);  // no hooks: the pool is off
  hiddenEarly_.clear();
}

void CreatePoolTerrains::CreateAll() {
  // A build already under way is continued, not restarted.
  if (!mesStart) CallStart();
  while (CreateNext()) {
  }
}

// Gives 0 for a scene still being built too, as it has no entry in listUseTerrain yet.
int CreatePoolTerrains::SceneLength(int indexScene) const {
  if (indexScene < 0 || indexScene >= static_cast<int>(listUseTerrain.size())) return 0;
  return static_cast<int>(listUseTerrain[static_cast<size_t>(indexScene)].listTerrain.size());
}

tv::SceneObject* CreatePoolTerrains::Chunk(int indexScene, int position) const {
  // SceneLength returns 0 for a bad scene index, so this one test guards both indices.
  if (position < 0 || position >= SceneLength(indexScene)) return nullptr;
  return listUseTerrain[static_cast<size_t>(indexScene)].listTerrain[static_cast<size_t>(position)].get();
}

}  // namespace game
