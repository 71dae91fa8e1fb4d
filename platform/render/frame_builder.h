#pragma once
// Turns a world into one frame's draw packet: the camera, the look settings and every visible instance
// grouped by mesh and material. Pure CPU work (no GL), so it can be measured and tested on its own.
//
//   tv::FrameBuilder builder;
//   tv::FramePacket packet;
//   builder.Build(world, 480, 800, packet);   // reuses packet's buffers: no allocation once warmed
//   for (const tv::DrawBatch& b : packet.batches) draw b.count instances from packet.instances[b.first]
//
// Batches come opaque first, then transparent; one batch is one instanced draw call (two when only
// some of it lies in the fog). Opaque batches and the instances inside each go nearest first, so the
// depth test hides what lies behind before it is shaded (a software rasteriser pays for every covered
// pixel it shades); the instances wholly nearer than the fog's start lead their batch, so the
// renderer can draw them without the fog's per-pixel work.
// Mesh renderers whose bounding sphere lies wholly outside the camera's view (the bent world's, out to
// the far clip) are left out; particles are culled by their systems.
// Does not: talk to the GPU, cull against the near clip, or sort transparent pieces.

#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/scene/math.h"

namespace tv {

class World;
class Material;

struct InstanceData {
  float model[16];  // column-major object-to-world matrix
  float color[4];   // tint, multiplies vertex and material colour
};

struct DrawBatch {
  MeshId mesh;
  const Material* material;
  uint32_t first;
  uint32_t count;
  uint32_t clearOfFog = 0;  // how many of the leading instances lie wholly nearer than the fog's start
};

struct FramePacket {
  int width = 0, height = 0;
  bool hasCamera = false;
  Mat4 view, projection;
  Vec3 eye;
  float farClip = 300;
  Color clearColor;
  RenderSettings settings;
  float bend[4] = {0, 0, 0, 0};  // bendX, bendY, biasX, biasY
  Vec3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor;
  const Material* sky = nullptr;  // null: no sky dome
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> batches;
  int transparentFrom = 0;  // index of the first transparent batch
};

class FrameBuilder {
 public:
  void Build(World& world, int width, int height, FramePacket& out);

  bool cullToView = true;  // off: every active renderer is sent (for measuring what culling saves)
  // Off: opaque batches in the order their groups were made, none marked clear of the fog (for measuring).
  bool nearestFirst = true;

 private:
  void SortNearestFirst(FramePacket& out);

  std::vector<float> depth_;  // per instance: how far ahead of the eye its mesh's centre lies
  std::vector<uint8_t> inFog_;  // per instance: whether any of it may reach the fog
  std::vector<uint32_t> order_;
  std::vector<InstanceData> scratch_;
};

}  // namespace tv
