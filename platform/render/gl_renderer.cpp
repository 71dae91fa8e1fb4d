/*
 * Draws a frame packet, then an optional interface list, into the bound framebuffer. Init builds
 * the programs, the sky dome and the interface's vertex layout, and hands over its State only once
 * the programs have linked. Draw clears, sets the world uniforms, streams the instances and walks
 * the batches: opaque pieces, sky, see-through pieces, interface. Batches name meshes by id, and
 * GPU copies are made or refreshed as the batches reach them. GL state is global, so the order of
 * the passes matters: what one switches, a later one relies on or switches back.
 */
#include "platform/render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/render/frame_builder.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/ui/draw_list.h"

namespace tv {
namespace {

// Returns 0 on failure, a name GL gives to no shader, so callers can test the result directly. The
// failed shader is deleted here; on success the caller owns it. The error string may be null.
GLuint Compile(GLenum kind, const char* src, std::string* error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Builds a program from two sources, or returns 0 with the reason in error and nothing left
// allocated.
GLuint Link(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it: GL keeps it until the program goes, so both exits
  // below need to clean up nothing but the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Init fills these fields by position and they are all GLint, so moving one here without moving
// its name there still compiles but sends values to the wrong uniform.
struct WorldUniforms {
  GLint view, proj, lightDir, lightColor, ambient, matColor, unlit, bend, fogColor, fog;
};
struct SkyUniforms {
  GLint view, proj, top, horizon, bottom, sun, sunDir, rotation, sunSize, clouds;
};

void SetColor3(GLint loc, Color c) { glUniform3f(loc, c.r, c.g, c.b); }

}  // namespace

// Owns the GL objects of the renderer. A name of 0 means not created yet.
struct GlRenderer::State {
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // Generation and version together say which mesh content the buffers hold: the first changes
    // when the slot passes to another mesh, the second when the same mesh is edited.
    uint32_t generation = 0;
    uint64_t version = 0;
    GLsizei indexCount = 0;
  };
  // Indexed by MeshId::index, so slots of meshes not drawn yet stay zeroed.
  std::vector<GpuMesh> meshes;
  // The lit world twice over: with the fog's per-pixel blend, and without it for pieces wholly nearer
  // than the fog's start (their pixels would blend nothing in; a software rasteriser still pays for it).
  struct WorldProgram {
    GLuint id = 0;
    WorldUniforms u{};
  };
  WorldProgram fogged, clear;
  GLuint sky = 0, ui = 0;
  SkyUniforms su{};
  GLint uiScreen = -1, uiMode = -1, uiTex = -1;
  GLuint instances = 0;
  // Allocated size of the instance buffer, not the part in use; it only grows.
  size_t instanceBytes = 0;
  GLuint skyVao = 0, skyVbo = 0;
  GLsizei skyCount = 0;
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  size_t uiVboBytes = 0, uiIboBytes = 0;
  GLuint white = 0;
  struct UiTexture {
    uint32_t id;
    GLuint tex;
    uint64_t version;
  };
  std::vector<UiTexture> uiTextures;

  // Needs the GL context still current. Init also ends here when a program fails to build, with
  // many names still 0; the glDelete calls ignore zeros.
  ~State() {
    for (GpuMesh& m : meshes) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      if (m.vbo) glDeleteBuffers(1, &m.vbo);
      if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    for (UiTexture& t : uiTextures) glDeleteTextures(1, &t.tex);
    GLuint buffers[] = {instances, skyVbo, uiVbo, uiIbo};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {skyVao, uiVao};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &white);
    glDeleteProgram(fogged.id);
    glDeleteProgram(clear.id);
    glDeleteProgram(sky);
    glDeleteProgram(ui);
  }

  // The GPU copy of a mesh, refreshed when the library's version moved on. Null when the mesh is gone.
  GpuMesh* Upload(MeshId id) {
    const MeshData* data = Meshes().Get(id);
    if (!data) return nullptr;
    // Sized from the library's capacity plus some headroom, so a run of new meshes does not resize
    // once per mesh. Resizing moves the elements, so a returned pointer holds only until the next
    // Upload.
    if (meshes.size() <= id.index) meshes.resize(Meshes().capacity() + 16);
    GpuMesh& g = meshes[id.index];
    // The version alone is not enough: a new mesh in a reused slot may carry the same version
    // number as the old one, and only the generation tells them apart.
    if (g.vao && g.generation == id.generation && g.version == data->version) return &g;
    // The vertex layout is recorded once per slot. Later refreshes give the same buffer names new
    // storage, so the pointers kept in the vertex array stay valid.
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
      glBindBuffer(GL_ARRAY_BUFFER, instances);
      // Locations 3 to 7 are the instance's matrix columns and colour. Divisor 1 advances them
      // once per instance instead of per vertex. Their pointers are left to DrawSlice, which must
      // set them before drawing.
      for (GLuint a = 3; a <= 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
      // The element buffer binding belongs to the vertex array, so the array has to be bound
      // before the index buffer below; otherwise another array's indices would be replaced.
      glBindVertexArray(g.vao);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->vertices.size() * sizeof(MeshVertex)),
                 data->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->indices.size() * sizeof(uint32_t)),
                 data->indices.data(), GL_STATIC_DRAW);
    g.generation = id.generation;
    g.version = data->version;
    g.indexCount = static_cast<GLsizei>(data->indices.size());
    return &g;
  }

  // The frame's uniforms of both world programs.
  void SetWorldUniforms(const FramePacket& p) {
    // Uniform values are kept per program, so both need the full set. The clear program has no fog
    // uniforms; their locations are -1, which GL ignores, so one loop serves both.
    for (const WorldProgram* w : {&fogged, &clear}) {
      const WorldUniforms& wu = w->u;
      glUseProgram(w->id);
      glUniformMatrix4fv(wu.view, 1, GL_FALSE, &p.view.m[0][0]);
      glUniformMatrix4fv(wu.proj, 1, GL_FALSE, &p.projection.m[0][0]);
      // Points the way the light travels: the vertex shader negates it before comparing it with
      // the normal, and needs unit length for the brightness to come out right.
      Vec3 ld = p.lightDirection.Normalized();
      glUniform3f(wu.lightDir, ld.x, ld.y, ld.z);
      SetColor3(wu.lightColor, p.lightColor);
      SetColor3(wu.ambient, p.settings.ambient);
      glUniform4f(wu.bend, p.bend[0], p.bend[1], p.bend[2], p.bend[3]);
      SetColor3(wu.fogColor, p.settings.fogColor);
      glUniform2f(wu.fog, p.settings.fogStart, p.settings.fogEnd);
    }
  }

  // The frame's instances into the streaming buffer, grown by half again when they outgrow it.
  void UploadInstances(const FramePacket& p) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    size_t bytes = p.instances.size() * sizeof(InstanceData);
    if (bytes > instanceBytes) {
      // With 8000 bytes needed, 12000 are allocated, and frames up to that size reuse them. The
      // new storage has undefined contents until the copy below fills it.
      instanceBytes = bytes + bytes / 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), p.instances.data());
  }

  // Batches [from, to); returns the draw calls made. A fogged batch's instances clear of the fog go
  // through the program without it.
  int DrawBatches(const FramePacket& p, int from, int to) {
    int calls = 0;
    // Starts at 0, which matches no linked program, so the first slice of a call binds its own
    // whatever the sky or uniform code left in use.
    GLuint current = 0;
    for (int i = from; i < to; ++i) {
      const DrawBatch& b = p.batches[static_cast<size_t>(i)];
      GpuMesh* g = Upload(b.mesh);
      if (!g) continue;
      const bool fog = p.settings.fog && b.material->fog && p.settings.fogEnd > p.settings.fogStart;
      // The instances clear of the fog must come first in the batch. With count 10 and clearOfFog
      // 4, instances 0 to 3 use the clear program and 4 to 9 the fogged one, in two calls. Without
      // fog, plain equals count and the second slice is empty. The min keeps a larger clearOfFog
      // from drawing past the batch.
      const uint32_t plain = fog ? std::min(b.clearOfFog, b.count) : b.count;
      if (plain > 0) calls += DrawSlice(clear, current, *g, b, 0, plain);
      if (plain < b.count) calls += DrawSlice(fogged, current, *g, b, plain, b.count - plain);
    }
    return calls;
  }

  // Instances [offset, offset + count) of a batch with one of the world programs.
  int DrawSlice(const WorldProgram& w, GLuint& current, const GpuMesh& g, const DrawBatch& b, uint32_t offset,
                uint32_t count) {
    if (current != w.id) glUseProgram(current = w.id);
    const Material& m = *b.material;
    glUniform4f(w.u.matColor, m.color.r, m.color.g, m.color.b, m.color.a);
    glUniform1f(w.u.unlit, m.unlit ? 1.f : 0.f);
    glBindVertexArray(g.vao);
    // GLES 3.0 has no base instance: point the instance attributes at this slice instead.
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // Byte offset of the slice's first instance: with first 10 and offset 3 it starts at instance
    // 13 of the frame. The five attributes then follow at 0, 16, 32, 48 and 64 bytes, so
    // InstanceData must begin with the matrix and then the colour, as floats.
    const size_t base = (b.first + offset) * sizeof(InstanceData);
    for (GLuint a = 0; a < 5; ++a)
      glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                            reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    return 1;
  }

  // The dome on the far plane, drawn where nothing nearer is: seen from inside, so no face culling.
  void DrawSky(const FramePacket& p) {
    glUseProgram(sky);
    glUniformMatrix4fv(su.view, 1, GL_FALSE, &p.view.m[0][0]);
    glUniformMatrix4fv(su.proj, 1, GL_FALSE, &p.projection.m[0][0]);
    const Material& m = *p.sky;
    const Color fogColor = p.settings.fogColor;
    SetColor3(su.top, m.GetColor("_Top", Color::Bytes(92, 160, 222)));
    // Horizon and bottom fall back to the fog colour, so distant pieces fade into the same colour
    // the sky has behind them.
    SetColor3(su.horizon, m.GetColor("_Horizon", fogColor));
    SetColor3(su.bottom, m.GetColor("_Bottom", fogColor));
    SetColor3(su.sun, m.GetColor("_Sun", Color::Bytes(255, 236, 190)));
    const float rotation = m.GetFloat("_Rotation", 0);
    // The sun stands a little above the horizon and turns with the sky.
    const float a = rotation * kDegToRad + 2.2f;
    // Before normalising, the horizontal part has length 1 and the height is 0.42, which puts the
    // sun about 23 degrees up at any rotation.
    const Vec3 sunDir = Vec3{std::cos(a), 0.42f, std::sin(a)}.Normalized();
    glUniform3f(su.sunDir, sunDir.x, sunDir.y, sunDir.z);
    glUniform1f(su.rotation, rotation);
    glUniform1f(su.sunSize, m.GetFloat("_SunSize", 1));
    glUniform1f(su.clouds, m.GetFloat("_Clouds", 1));
    glDepthMask(GL_FALSE);
    // The sky's vertex shader gives it depth 1, the same value the depth buffer is cleared to, so
    // GL_LESS would reject it everywhere. The lines after the draw restore the state for the
    // batches that follow.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, skyCount);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  // Leaves the page's texture bound to the active unit, creating it on first sight of the id and
  // uploading the pixels when the version differs.
  GLuint UiTextureFor(const ui::UiTexturePage& page) {
    UiTexture* t = nullptr;
    for (UiTexture& u : uiTextures)
      if (u.id == page.id) t = &u;
    if (!t) {
      uiTextures.push_back({page.id, 0, 0});
      // Taken after the push, which may move the elements.
      t = &uiTextures.back();
      glGenTextures(1, &t->tex);
    }
    glBindTexture(GL_TEXTURE_2D, t->tex);
    if (t->version != page.version && page.pixels && page.width > 0 && page.height > 0) {
      bool alpha = page.format == ui::PixelFormat::Alpha8;
      // One-byte pixels make rows of any length. GL's default alignment of 4 would read a 5-pixel
      // row as 8 bytes and skew the glyphs.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, page.width, page.height, 0, alpha ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, page.pixels);
      GLint filter = page.smooth ? GL_LINEAR : GL_NEAREST;
      // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps and would
      // make the texture sample as black.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      t->version = page.version;
    }
    return t->tex;
  }
};

// Defined here and not in the header because unique_ptr needs the complete State to destroy it.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string* error) {
  auto s = std::make_unique<State>();
  s->fogged.id = Link(shaders::kWorldVertex, shaders::kWorldFragment, error);
  // Each link runs only if the one before succeeded, so error keeps the first failure and testing
  // the last program covers all four.
  s->clear.id = s->fogged.id ? Link(shaders::kWorldVertex, shaders::kWorldFragmentClear, error) : 0;
  s->sky = s->clear.id ? Link(shaders::kSkyVertex, shaders::kSkyFragment, error) : 0;
  s->ui = s->sky ? Link(shaders::kUiVertex, shaders::kUiFragment, error) : 0;
  if (!s->ui) return false;
  for (State::WorldProgram* p : {&s->fogged, &s->clear}) {
    auto w = [&](const char* n) { return glGetUniformLocation(p->id, n); };
    p->u = {w("uView"), w("uProj"), w("uLightDir"), w("uLightColor"), w("uAmbient"), w("uMatColor"),
            w("uUnlit"), w("uBend"), w("uFogColor"), w("uFog")};
  }
  auto k = [&](const char* n) { return glGetUniformLocation(s->sky, n); };
  s->su = {k("uView"), k("uProj"), k("uTop"), k("uHorizon"), k("uBottom"), k("uSun"), k("uSunDir"), k("uRotation"),
           k("uSunSize"), k("uClouds")};
  s->uiScreen = glGetUniformLocation(s->ui, "uScreen");
  s->uiMode = glGetUniformLocation(s->ui, "uMode");
  s->uiTex = glGetUniformLocation(s->ui, "uTex");
  glGenBuffers(1, &s->instances);

  // The dome: a many-sided sphere; the fragment shader gives it its colours, so its facets never show.
  std::vector<float> dome;
  const int lon = 32, lat = 16;
  auto at = [&](int i, int j) {
    float th = kPi * static_cast<float>(j) / lat, ph = 2 * kPi * static_cast<float>(i) / lon;
    dome.insert(dome.end(), {std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)});
  };
  // Two triangles per cell, unindexed: 16 x 32 x 6 = 3072 vertices. At the poles one triangle of
  // each cell has no area and draws nothing.
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      at(i, j), at(i + 1, j), at(i + 1, j + 1);
      at(i, j), at(i + 1, j + 1), at(i, j + 1);
    }
  s->skyCount = static_cast<GLsizei>(dome.size() / 3);
  glGenVertexArrays(1, &s->skyVao);
  glGenBuffers(1, &s->skyVbo);
  glBindVertexArray(s->skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, s->skyVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dome.size() * sizeof(float)), dome.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);

  glGenVertexArrays(1, &s->uiVao);
  glGenBuffers(1, &s->uiVbo);
  glGenBuffers(1, &s->uiIbo);
  glBindVertexArray(s->uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s->uiVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), reinterpret_cast<void*>(offsetof(ui::UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ui::UiVertex), reinterpret_cast<void*>(offsetof(ui::UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ui::UiVertex), reinterpret_cast<void*>(offsetof(ui::UiVertex, r)));
  // Recorded in uiVao, so it has to come before the unbind below.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s->uiIbo);
  glBindVertexArray(0);

  glGenTextures(1, &s->white);
  glBindTexture(GL_TEXTURE_2D, s->white);
  const uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Handed over last, so after a failed Init a fresh renderer has no State and Draw does nothing.
  s_ = std::move(s);
  return true;
}

void GlRenderer::Draw(const FramePacket& p, const ui::DrawList* uiList) {
  drawCalls_ = 0;
  if (!s_) return;
  State& s = *s_;
  glViewport(0, 0, p.width, p.height);
  // glClear obeys both the scissor and the depth mask, so a leftover from earlier drawing would
  // leave part of the frame or the depth uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  Color clear = p.hasCamera ? p.clearColor : Color{0, 0, 0, 1};
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClearDepthf(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (p.hasCamera) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors the left-handed world into GL's eye space, so outward faces wind clockwise.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LESS);
    // Uniforms and instances must both be in place before the first DrawBatches, which only points
    // into the buffer filled here.
    s.SetWorldUniforms(p);
    s.UploadInstances(p);
    // The opaque world first, then the sky only where it left the far plane: the sky is the costliest
    // fragment of the frame, and the depth test spares it wherever the world covers it. Transparent
    // pieces go last, over both.
    drawCalls_ += s.DrawBatches(p, 0, p.transparentFrom);
    if (p.sky) {
      s.DrawSky(p);
      ++drawCalls_;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through pieces are still tested against the opaque depth, but do not write their own, so
    // one does not cut out another behind it.
    glDepthMask(GL_FALSE);
    // Decals lying on the ground win the depth fight against it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the depth nearer; at equal depth GL_LESS would drop the decal.
    glPolygonOffset(-1, -4);
    drawCalls_ += s.DrawBatches(p, p.transparentFrom, static_cast<int>(p.batches.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (uiList && !uiList->batches.empty() && !uiList->indices.empty()) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(s.ui);
    // The list's coordinates are in its own screen size, which may differ from the framebuffer's;
    // a missing size falls back to the packet's.
    float sw = static_cast<float>(uiList->screenWidth > 0 ? uiList->screenWidth : p.width);
    float sh = static_cast<float>(uiList->screenHeight > 0 ? uiList->screenHeight : p.height);
    glUniform2f(s.uiScreen, sw, sh);
    glUniform1i(s.uiTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
    size_t vb = uiList->vertices.size() * sizeof(ui::UiVertex), ib = uiList->indices.size() * sizeof(uint32_t);
    if (vb > s.uiVboBytes) {
      s.uiVboBytes = vb + vb / 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.uiVboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), uiList->vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiIbo);
    if (ib > s.uiIboBytes) {
      s.uiIboBytes = ib + ib / 2;
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.uiIboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), uiList->indices.data());
    float scaleX = static_cast<float>(p.width) / sw, scaleY = static_cast<float>(p.height) / sh;
    // With depth testing off, order alone decides what covers what, so batches are drawn as
    // listed.
    for (const ui::UiBatch& b : uiList->batches) {
      if (b.indexCount == 0) continue;
      const ui::UiTexturePage* page = uiList->Page(b.texture);
      if (page) {
        glBindTexture(GL_TEXTURE_2D, s.UiTextureFor(*page));
        glUniform1i(s.uiMode, page->format == ui::PixelFormat::Alpha8 ? 1 : 2);
      } else {
        glBindTexture(GL_TEXTURE_2D, s.white);
        glUniform1i(s.uiMode, 0);
      }
      // Set or cleared for every batch drawn, so one batch's clip does not carry over to the next.
      if (b.scissor.enabled) {
        glEnable(GL_SCISSOR_TEST);
        // Scissor rectangles are top-left based; GL's are bottom-left.
        glScissor(static_cast<GLint>(std::lround(b.scissor.x * scaleX)),
                  static_cast<GLint>(std::lround(p.height - (b.scissor.y + b.scissor.height) * scaleY)),
                  static_cast<GLsizei>(std::lround(b.scissor.width * scaleX)),
                  static_cast<GLsizei>(std::lround(b.scissor.height * scaleY)));
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      // firstIndex counts indices while GL wants bytes: index 6 starts at byte 24.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
      ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
  // Keeps later index buffer binds elsewhere from changing the last vertex array used here.
  glBindVertexArray(0);
}

}  // namespace tv
