#pragma once
// Meshes: flat-shaded low-poly geometry with vertex colours, kept on the CPU and shared by handle.
//
//   tv::MeshBuilder b;
//   b.Box({0, 0.5f, 0}, {1, 1, 1}, palette.Get("brick"));
//   b.Cylinder({0.6f, 0.3f, 1}, {0.6f, 0.25f, 0.6f}, dark, 10, {0, 0, 90});
//   tv::MeshId car = tv::Meshes().Add(b.Take(), "my-car");   // or Meshes().FromParts(partsText)
//   const tv::MeshData* data = tv::Meshes().Get(car);         // null once released
//
// A MeshId is an index plus a generation (zero is null): a released mesh's old ids read as null.
// Meshes built from the same parts text are built once and shared, which is what lets the renderer
// draw every copy of a vehicle in one instanced call.
// Does not: load binary art, smooth normals, or upload anything to a GPU (the renderer does that).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace tv {

struct MeshVertex {
  float position[3];
  float normal[3];
  uint8_t color[4];  // RGBA8, straight alpha
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
  Vec3 boundsMin, boundsMax;
  uint64_t version = 0;  // grows when the geometry changes, so GPU copies know to refresh
};

struct MeshId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const MeshId&) const = default;
};

class MeshLibrary {
 public:
  // Takes the data; `key` (may be empty) lets later FromParts / Find calls share it.
  MeshId Add(MeshData data, std::string key = {});
  MeshId Find(std::string_view key) const;
  // The mesh described by a parts text (see mesh_parts.h), built on first use. Null with a one-line
  // `error` when the text is malformed.
  MeshId FromParts(std::string_view partsText, std::string* error);
  const MeshData* Get(MeshId id) const;
  void Release(MeshId id);
  // Slots ever used, for renderers that mirror meshes by index.
  uint32_t capacity() const { return static_cast<uint32_t>(slots_.size()); }

 private:
  struct Slot {
    MeshData data;
    std::string key;
    uint32_t generation = 1;
    bool live = false;
  };
  std::vector<Slot> slots_{1};  // slot 0 is the null mesh
  std::vector<uint32_t> free_;
};

// The process-wide mesh library (meshes are assets, shared by every world).
MeshLibrary& Meshes();

}  // namespace tv
