/*
 * Stores meshes in reusable slots and hands out ids pairing a slot index with its generation. Get
 * checks both halves of an id, and Release raises the generation so old ids stop matching.
 * FromParts looks its text up first and builds only on a miss.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_parts.h"

namespace tv {

MeshId MeshLibrary::Add(MeshData data, std::string key) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  // Taken after the growth above, which can move the slots. For the same reason, don't hold a
  // pointer from Get across an Add.
  Slot& s = slots_[index];
  uint64_t oldVersion = s.data.version;
  s.data = std::move(data);
  // A reused slot must look new to anything that mirrors it by index.
  s.data.version = std::max(s.data.version, oldVersion + 1);
  s.key = std::move(key);
  s.live = true;
  return {index, s.generation};
}

MeshId MeshLibrary::Find(std::string_view key) const {
  if (key.empty()) return {};
  for (uint32_t i = 1; i < slots_.size(); ++i)
    if (slots_[i].live && slots_[i].key == key) return {i, slots_[i].generation};
  return {};
}

// The key is the exact text, so one extra space builds a second mesh.
MeshId MeshLibrary::FromParts(std::string_view partsText, std::string* error) {
  if (MeshId found = Find(partsText)) return found;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= partsText.size()) {
    size_t end = partsText.find('\n', start);
    if (end == std::string_view::npos) end = partsText.size();
    if (end > start) lines.emplace_back(partsText.substr(start, end - start));
    start = end + 1;
  }
  MeshBuilder builder;
  if (!BuildParts(lines, builder, error)) return {};
  if (builder.empty()) {
    if (error) *error = "no parts";
    return {};
  }
  return Add(builder.Take(), std::string(partsText));
}

const MeshData* MeshLibrary::Get(MeshId id) const {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.live && s.generation == id.generation ? &s.data : nullptr;
}

// Releasing an id twice does nothing, so a slot enters free_ once. After releasing {3, 1}, the
// next Add returns {3, 2}.
void MeshLibrary::Release(MeshId id) {
  if (!Get(id)) return;
  Slot& s = slots_[id.index];
  s.live = false;
  s.key.clear();
  s.data.vertices = {};
  s.data.indices = {};
  ++s.generation;
  free_.push_back(id.index);
}

MeshLibrary& Meshes() {
  static MeshLibrary library;
  return library;
}

}  // namespace tv
