#include "platform/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_scene.h"
#include "platform/render/sky_dome.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

MeshId ParticleMesh() {
  static MeshId id;
  if (!Meshes().Get(id)) id = Meshes().FromParts("gem size=1", nullptr);
  return id;
}

void Put(InstanceData& d, const Mat4& m, Color c) {
  std::memcpy(d.model, m.m, sizeof d.model);
  d.color[0] = c.r;
  d.color[1] = c.g;
  d.color[2] = c.b;
  d.color[3] = c.a;
}

// The bounding sphere of a group's mesh, in the mesh's own space; radius < 0 when the mesh is gone.
void SizeGroup(RenderScene::Group& g) {
  const MeshData* data = Meshes().Get(g.mesh);
  if (!data) {
    g.radius = -1;
    return;
  }
  g.centre = (data->boundsMin + data->boundsMax) * 0.5f;
  g.radius = ((data->boundsMax - data->boundsMin) * 0.5f).Length();
}

// How far ahead of the eye a point lies (the eye looks down -z).
float DepthAhead(const Mat4& view, Vec3 world) { return -view.TransformPoint(world).z; }

// The largest scale of a placement's axes.
float LargestScale(const Mat4& model) {
  float scale = 0;
  for (int c = 0; c < 3; ++c)
    scale = std::max(scale, model.m[c][0] * model.m[c][0] + model.m[c][1] * model.m[c][1] + model.m[c][2] * model.m[c][2]);
  return std::sqrt(scale);
}

// The farthest from the eye any point of a sphere (eye space, before the bend) may be drawn: the bend
// moves a point sideways and up by at most its shift at the sphere's deepest point.
float Reach(Vec3 eyeCentre, float radius, const float bend[4]) {
  const float deepest = std::max(-eyeCentre.z + radius, 0.f);
  const float dx = std::max(deepest - bend[2], 0.f), dy = std::max(deepest - bend[3], 0.f);
  return eyeCentre.Length() + radius + (std::fabs(bend[0]) * dx * dx + std::fabs(bend[1]) * dy * dy) * 0.001f;
}

// Whether a renderer placed by `model` may show: its group's sphere carried into eye space, the radius
// grown by the placement's largest scale.
bool MayShow(const RenderScene::Group& g, const Mat4& model, const Mat4& view, const ViewVolume& volume) {
  Vec3 eye = view.TransformPoint(model.TransformPoint(g.centre));
  return SphereMayShow(eye, g.radius * LargestScale(model), volume);
}

}  // namespace

void FrameBuilder::Build(World& world, int width, int height, FramePacket& out) {
  out.width = width;
  out.height = height;
  out.instances.clear();
  out.batches.clear();
  out.transparentFrom = 0;
  out.settings = RenderSettings::Current();
  out.sky = nullptr;
  out.hasCamera = false;
  RenderScene* scene = RenderScene::Find(world);
  Camera* camera = scene ? Camera::Main(world) : nullptr;
  if (!camera) return;

  out.hasCamera = true;
  scene->aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.f;
  out.view = camera->View();
  out.projection = camera->Projection(height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f);
  out.eye = camera->transform().position();
  out.farClip = camera->farClip;
  out.clearColor = camera->clearColor;
  if (!scene->lights.empty()) {
    Light* sun = scene->lights.front();
    out.lightDirection = sun->transform().forward();
    Color c = sun->color;
    out.lightColor = {c.r * sun->intensity, c.g * sun->intensity, c.b * sun->intensity, 1};
  } else {
    out.lightDirection = {0, -1, 0};
    out.lightColor = {0, 0, 0, 1};
  }
  if (!scene->bends.empty()) {
    CurvedWorld* b = scene->bends.front();
    out.bend[0] = b->bendX, out.bend[1] = b->bendY, out.bend[2] = b->biasX, out.bend[3] = b->biasY;
  } else {
    out.bend[0] = out.bend[1] = out.bend[2] = out.bend[3] = 0;
  }
  ViewVolume volume;
  volume.tanHalfFov = std::tan(camera->fieldOfView * 0.5f * kDegToRad);
  volume.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
  volume.farClip = camera->farClip;
  std::copy(std::begin(out.bend), std::end(out.bend), volume.bend);
  if (!scene->skies.empty()) out.sky = Materials().Get(scene->skies.front()->material);

  // Count per group, lay the groups out (opaque first), then fill: two passes, no sorting.
  auto& groups = scene->groups;
  for (auto& g : groups) {
    g.count = g.fill = 0;
    SizeGroup(g);
  }
  for (MeshRenderer* r : scene->renderers) {
    r->inView_ = false;
    if (!r->mesh_ || !r->material_) continue;
    if (r->group_ < 0) {
      r->group_ = scene->GroupFor(r->mesh_, r->material_);
      SizeGroup(groups[static_cast<size_t>(r->group_)]);
    }
    auto& g = groups[static_cast<size_t>(r->group_)];
    if (g.radius < 0) continue;
    if (cullToView && !MayShow(g, r->transform().World(), out.view, volume)) continue;
    r->inView_ = true;
    ++g.count;
  }
  for (ParticleSystem* p : scene->particles) {
    if (p->alive_ == 0) continue;
    if (!p->material_) p->material_ = Materials().Get(p->material);
    if (p->group_ < 0 || groups[static_cast<size_t>(p->group_)].material != p->material_)
      p->group_ = scene->GroupFor(ParticleMesh(), p->material_);
    groups[static_cast<size_t>(p->group_)].count += static_cast<uint32_t>(p->alive_);
  }
  uint32_t next = 0;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) out.transparentFrom = static_cast<int>(out.batches.size());
    for (auto& g : groups) {
      if (g.count == 0 || g.material->transparent != (pass == 1)) continue;
      if (!Meshes().Get(g.mesh)) {
        g.count = 0;
        continue;
      }
      g.first = next;
      next += g.count;
      out.batches.push_back({g.mesh, g.material, g.first, g.count});
    }
  }
  // Particle counts rise and fall from frame to frame; room for a quarter more keeps a new peak from
  // growing the buffer in the middle of a run.
  if (next > out.instances.capacity()) {
    out.instances.reserve(next + next / 4);
    depth_.reserve(next + next / 4);
    inFog_.reserve(next + next / 4);
  }
  out.instances.resize(next);
  depth_.resize(next);
  inFog_.resize(next);
  // Pieces wholly nearer than the fog's start are drawn without its per-pixel work; half a unit of margin
  // keeps rounding on the safe side.
  const bool fog = out.settings.fog && out.settings.fogEnd > out.settings.fogStart;
  const float clearBefore = out.settings.fogStart - 0.5f;
  for (MeshRenderer* r : scene->renderers) {
    if (!r->inView_) continue;
    auto& g = groups[static_cast<size_t>(r->group_)];
    if (g.count == 0) continue;
    const Mat4& model = r->transform().World();
    const Vec3 eye = out.view.TransformPoint(model.TransformPoint(g.centre));
    depth_[g.first + g.fill] = -eye.z;
    inFog_[g.first + g.fill] = fog && Reach(eye, g.radius * LargestScale(model), out.bend) >= clearBefore;
    Put(out.instances[g.first + g.fill++], model, r->tint);
  }
  for (ParticleSystem* p : scene->particles) {
    if (p->alive_ == 0 || p->group_ < 0) continue;
    auto& g = groups[static_cast<size_t>(p->group_)];
    if (g.count == 0) continue;
    for (int i = 0; i < p->alive_; ++i) {
      const ParticleSystem::Piece& piece = p->pool_[static_cast<size_t>(i)];
      float t = piece.age / piece.life;
      float size = p->startSize + (p->endSize - p->startSize) * t;
      Mat4 m = Mat4::Trs(piece.position, Quat::Euler({piece.spin, piece.spin * 0.7f, 0}), {size, size, size});
      depth_[g.first + g.fill] = DepthAhead(out.view, piece.position);
      inFog_[g.first + g.fill] = fog;
      Put(out.instances[g.first + g.fill++], m, Lerp(p->startColor, p->endColor, t));
    }
  }
  if (nearestFirst) SortNearestFirst(out);
}

void FrameBuilder::SortNearestFirst(FramePacket& out) {
  const auto opaqueEnd = out.batches.begin() + out.transparentFrom;
  for (auto b = out.batches.begin(); b != opaqueEnd; ++b) {
    if (b->count < 2) {
      b->clearOfFog = inFog_[b->first] ? 0 : b->count;
      continue;
    }
    if (b->count > order_.capacity()) {
      order_.reserve(b->count + b->count / 4);
      scratch_.reserve(b->count + b->count / 4);
    }
    order_.resize(b->count);
    for (uint32_t i = 0; i < b->count; ++i) order_[i] = b->first + i;
    // Those clear of the fog first, then those in it, each nearest first. Ties keep the fill order, so a
    // frame's order does not depend on the sort's whims.
    std::sort(order_.begin(), order_.end(), [&](uint32_t x, uint32_t y) {
      if (inFog_[x] != inFog_[y]) return inFog_[y] != 0;
      return depth_[x] != depth_[y] ? depth_[x] < depth_[y] : x < y;
    });
    b->clearOfFog = 0;
    while (b->clearOfFog < b->count && !inFog_[order_[b->clearOfFog]]) ++b->clearOfFog;
    scratch_.assign(out.instances.begin() + b->first, out.instances.begin() + b->first + b->count);
    for (uint32_t i = 0; i < b->count; ++i) out.instances[b->first + i] = scratch_[order_[i] - b->first];
    float nearest = depth_[order_[0]];
    for (uint32_t i = 1; i < b->count; ++i) nearest = std::min(nearest, depth_[order_[i]]);
    depth_[b->first] = nearest;  // for the batch order below
  }
  std::sort(out.batches.begin(), opaqueEnd, [&](const DrawBatch& x, const DrawBatch& y) {
    return depth_[x.first] != depth_[y.first] ? depth_[x.first] < depth_[y.first] : x.first < y.first;
  });
}

}  // namespace tv
