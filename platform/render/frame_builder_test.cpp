/*
 * Checks that a world becomes the right draw packet, and that the things feeding it (material
 * values driven by clips, particle pools, the bend of the world) hold to their rules. The packet
 * tests build a small world, run Build into a reused packet and read back instance counts, batch
 * ranges and the translation held in each model matrix. Several expectations are worked out by
 * hand from the camera's angle, a piece's bounding sphere and the bend formula, so changing a
 * position or size means working them out again. Materials, render settings, the random stream and
 * the particle culling switch are shared beyond one world, so a test that depends on one sets it
 * first.
 */
#include <gtest/gtest.h>
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/anim/clip_mixer.h"
#include "platform/render/camera.h"
#include "platform/render/frame_builder.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_dome.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"


namespace tv {
namespace {

struct RunScene {
  World world;
  std::vector<SceneObject*> objects;
  // Lays the pieces in a row one unit apart along +z. The camera stands 5 behind the first, so
  // with 1500 pieces the last lies 1504 ahead, inside the far clip of 2000, and culling removes
  // none of them.
  RunScene(int count) {
    RegisterRenderComponents();
    SceneObject* cam = world.CreateObject("Camera");
    cam->transform().SetLocalPosition({0, 0, -5});  // the whole row ahead and in view
    cam->Add<Camera>()->farClip = 2000;
    Materials().Get("GlassTest")->transparent = true;
    const char* shapes[] = {"box size=1", "cylinder size=1", "bevelbox size=2,1,1"};
    for (int i = 0; i < count; ++i) {
      SceneObject* o = world.CreateObject("Piece" + std::to_string(i));
      o->transform().SetLocalPosition({float(i % 3) - 1, 0, float(i)});
      auto* r = o->Add<MeshRenderer>();
      r->parts = {shapes[i % 3]};
      // Shape repeats every three pieces and material every two, so the pairs repeat every six and
      // each shape meets each material: piece 0 is a Default box, piece 3 a GlassTest box.
      r->material = i % 2 ? "GlassTest" : "Default";
      r->Rebuild();
      // An object's index here is its piece number, which is how the tests pick one out.
      objects.push_back(o);
    }
  }
};

TEST(FrameBuilder, GroupsByMeshAndMaterialOpaqueFirst) {
  RunScene scene(1500);
  FrameBuilder builder;
  FramePacket packet;
  builder.Build(scene.world, 480, 800, packet);
  ASSERT_TRUE(packet.hasCamera);
  EXPECT_EQ(packet.instances.size(), 1500u);
  ASSERT_EQ(packet.batches.size(), 6u) << "three meshes x two materials";
  EXPECT_EQ(packet.transparentFrom, 3);
  // Running sum of the counts so far. Each batch must start exactly there, so a gap or an overlap
  // between two batches fails.
  uint32_t next = 0;
  for (size_t i = 0; i < packet.batches.size(); ++i) {
    EXPECT_EQ(packet.batches[i].material->transparent, static_cast<int>(i) >= packet.transparentFrom);
    EXPECT_EQ(packet.batches[i].first, next) << "batches tile the instance buffer";
    next += packet.batches[i].count;
  }

  // Hidden and destroyed pieces drop out; a moved one is drawn where it is now.
  scene.objects[0]->SetActive(false);
  scene.world.Destroy(scene.objects[1]);
  // The other pieces stay at y = 0, so a translation of (1, 2, 9) can only be this one. It is
  // still in view there, 14 ahead of the camera.
  scene.objects[2]->transform().SetLocalPosition({1, 2, 9});
  builder.Build(scene.world, 480, 800, packet);
  EXPECT_EQ(packet.instances.size(), 1498u);
  bool found = false;
  for (const InstanceData& d : packet.instances)
    found |= d.model[12] == 1 && d.model[13] == 2 && d.model[14] == 9;
  EXPECT_TRUE(found);
}

TEST(FrameBuilder, SendsOnlyRenderersTheCameraCanSee) {
  // Camera at the origin looking along +z, 60 degrees tall, 480x800: at 20 ahead the view is 6.9 to
  // each side and 11.5 up and down. A unit box's sphere is 0.87 across its centre.
  World world;
  RegisterRenderComponents();
  world.CreateObject("Camera")->Add<Camera>()->farClip = 300;
  auto* bend = world.CreateObject("Bend")->Add<CurvedWorld>();
  SceneObject* piece = world.CreateObject("Piece");
  auto* r = piece->Add<MeshRenderer>();
  r->parts = {"box size=1"};
  r->Rebuild();
  // At 20 ahead the side plane leans, so a box at x = 7.3 is (7.3 - 6.93) * 0.94 = 0.35 outside
  // it, less than its radius of 0.87, and is seen; at 8.2 it is 1.2 outside and is not. A bend of
  // 3 shifts a point 100 ahead by 3 * 100^2 / 1000 = 30, bringing x = -60 to -30, within the 34.6
  // half width there; a bend of 8 shifts it by 80, out of view.
  struct Case {
    const char* why;
    Vec3 at;
    float scale;
    float bendX;
    bool seen;
  } cases[] = {
      {"ahead", {0, 0, 20}, 1, 0, true},
      {"its corner over the right edge", {7.3f, 0, 20}, 1, 0, true},
      {"just past the right", {8.2f, 0, 20}, 1, 0, false},
      {"just past the left", {-8.2f, 0, 20}, 1, 0, false},
      {"just past the top", {0, 12.6f, 20}, 1, 0, false},
      {"just past the bottom", {0, -12.6f, 20}, 1, 0, false},
      {"behind", {0, 0, -5}, 1, 0, false},
      {"beside the eye, reaching nowhere ahead", {2, 0, 0}, 1, 0, false},
      {"past the far clip", {0, 0, 302}, 1, 0, false},
      {"straddling the far clip", {0, 0, 300.5f}, 1, 0, true},
      {"big: centre out to the side, body reaching in", {30, 0, 20}, 40, 0, true},
      {"bent in from the left", {-60, 0, 100}, 1, 3, true},
      {"the same, unbent", {-60, 0, 100}, 1, 0, false},
      {"bent out to the right", {0, 0, 100}, 1, 8, false},
      {"bent but still in", {0, 0, 100}, 1, 3, true},
  };
  FrameBuilder builder;
  FramePacket packet;
  for (const Case& c : cases) {
    // One piece and one bend serve every case, so position, scale and bend are each set again; a
    // value left from the case before would change the answer.
    piece->transform().SetLocalPosition(c.at);
    piece->transform().SetLocalScale({c.scale, c.scale, c.scale});
    bend->bendX = c.bendX;
    builder.Build(world, 480, 800, packet);
    EXPECT_EQ(packet.instances.size(), c.seen ? 1u : 0u) << c.why;
    // The second build shows that the piece was there to be drawn, so its absence from the first
    // came from culling alone.
    builder.cullToView = false;
    builder.Build(world, 480, 800, packet);
    EXPECT_EQ(packet.instances.size(), 1u) << c.why << ": with culling off everything is sent";
    builder.cullToView = true;
  }
}

TEST(FrameBuilder, OpaqueInstancesComeClearOfTheFogFirstThenNearestFirst) {
  // The camera at the origin looks along +z: a piece's depth is its z. The fog starts 25 ahead.
  World world;
  RegisterRenderComponents();
  world.CreateObject("Camera")->Add<Camera>()->farClip = 300;
  Materials().Get("GlassTest")->transparent = true;
  RenderSettings& settings = RenderSettings::Current();
  // The reference above changes the live settings that Build reads, so a copy is kept and put back
  // at the end for the tests that follow.
  const RenderSettings saved = settings;
  settings.fog = true;
  settings.fogStart = 25;
  settings.fogEnd = 60;
  // A unit box's sphere has radius 0.87, so the boxes at 10 and 20 end before 25 and are clear of
  // the fog. The one at 15 scaled by 25 has radius 21.7 and reaches 36.7, so it counts as in the
  // fog although its centre is nearer than the box at 20.
  struct Piece {
    const char* shape;
    const char* material;
    float z, scale;
  } pieces[] = {{"box size=1", "Default", 30, 1},  {"box size=1", "Default", 10, 1},
                {"box size=1", "Default", 20, 1},  {"box size=1", "Default", 15, 25},  // near, but reaching the fog
                {"cylinder size=1", "Default", 40, 1}, {"cylinder size=1", "Default", 5, 1},
                {"box size=1", "GlassTest", 50, 1}, {"box size=1", "GlassTest", 15, 1}};
  for (const Piece& p : pieces) {
    SceneObject* o = world.CreateObject("Piece");
    o->transform().SetLocalPosition({0, 0, p.z});
    o->transform().SetLocalScale({p.scale, p.scale, p.scale});
    auto* r = o->Add<MeshRenderer>();
    r->parts = {p.shape};
    r->material = p.material;
    r->Rebuild();
  }
  // Reads a batch's depths in drawing order. Element 14 of a column-major matrix is its z
  // translation, and b.first is the batch's offset into the shared instance buffer.
  auto depths = [](const FramePacket& packet, const DrawBatch& b) {
    std::vector<float> z;
    for (uint32_t i = 0; i < b.count; ++i) z.push_back(packet.instances[b.first + i].model[14]);
    return z;
  };
  FrameBuilder builder;
  FramePacket packet;
  builder.Build(world, 480, 800, packet);
  ASSERT_EQ(packet.batches.size(), 3u);
  ASSERT_EQ(packet.transparentFrom, 2);
  // The box group was made first, yet the cylinders lead because their nearest piece is at 5 and
  // the boxes' nearest is at 10.
  EXPECT_EQ(depths(packet, packet.batches[0]), (std::vector<float>{5, 40})) << "the batch with the nearest piece leads";
  EXPECT_EQ(packet.batches[0].clearOfFog, 1u);
  // Two runs, each nearest first: 10 and 20 are clear of the fog, then 15 and 30 may reach it.
  // Sorting by depth alone would put 15 before 20 and break the rule that the clear instances
  // lead.
  EXPECT_EQ(depths(packet, packet.batches[1]), (std::vector<float>{10, 20, 15, 30}));
  EXPECT_EQ(packet.batches[1].clearOfFog, 2u);
  EXPECT_EQ(depths(packet, packet.batches[2]), (std::vector<float>{50, 15})) << "glass keeps its order";
  // Transparent batches are not marked, even though the glass at 15 ends well before the fog.
  EXPECT_EQ(packet.batches[2].clearOfFog, 0u);

  // The bend lifts the piece 20 ahead by 4.4, which carries its far side past the fog's start.
  auto* bend = world.CreateObject("Bend")->Add<CurvedWorld>();
  // With no bias, the far side of the box at 20 moves by 10 * 20.87^2 / 1000 = 4.4, and 20.87 +
  // 4.4 passes 25. The box at 10 moves by only about 1.2 and stays clear.
  bend->bendY = 10;
  builder.Build(world, 480, 800, packet);
  ASSERT_EQ(packet.batches.size(), 3u);
  EXPECT_EQ(depths(packet, packet.batches[1]), (std::vector<float>{10, 15, 20, 30}));
  EXPECT_EQ(packet.batches[1].clearOfFog, 1u);
  bend->bendY = 0;

  settings.fog = false;
  builder.Build(world, 480, 800, packet);
  EXPECT_EQ(depths(packet, packet.batches[1]), (std::vector<float>{10, 15, 20, 30})) << "no fog: nearest first";
  // Without fog nothing can reach it, so the whole batch counts as clear, the large box included.
  EXPECT_EQ(packet.batches[1].clearOfFog, 4u);

  builder.nearestFirst = false;
  builder.Build(world, 480, 800, packet);
  // Batch 0 is now the boxes, whose group was made first, with the instances in the order their
  // objects were created.
  EXPECT_EQ(depths(packet, packet.batches[0]), (std::vector<float>{30, 10, 20, 15})) << "unsorted: the groups' order";
  EXPECT_EQ(packet.batches[0].clearOfFog, 0u);
  settings = saved;
}

TEST(FrameBuilder, SteadyFramesDoNotAllocate) {
  RunScene scene(300);
  SceneObject* fx = scene.world.CreateObject("Sparks");
  auto* sparks = fx->Add<ParticleSystem>();
  sparks->rate = 200;
  sparks->Play();
  FrameBuilder builder;
  FramePacket packet;
  // Half a second of frames. Growth of the packet, the builder's scratch buffers and the particle
  // pool has to happen here, before the count is taken.
  for (int i = 0; i < 30; ++i) {  // warm: pools fill, buffers reach their size
    scene.world.Step(1 / 60.f);
    builder.Build(scene.world, 480, 800, packet);
  }
  long before = ::tv::testing::HeapAllocations();
  for (int i = 0; i < 60; ++i) {
    // Moves a different piece each frame so the transforms keep changing. At depth 5 the view
    // reaches only 2.9 up, so the higher ones leave it and the instance count shrinks; the buffers
    // must cope with that without allocating.
    scene.objects[size_t(i)]->transform().SetLocalPosition({0, float(i), 0});
    scene.world.Step(1 / 60.f);
    builder.Build(scene.world, 480, 800, packet);
  }
  EXPECT_EQ(::tv::testing::HeapAllocations() - before, 0);
  // Shows the effect was really running while allocations were counted.
  EXPECT_GT(sparks->aliveCount(), 0);
}

TEST(FrameBuilder, NoCameraDrawsNothing) {
  World world;
  RegisterRenderComponents();
  world.CreateObject("Lonely")->Add<MeshRenderer>()->parts = {"box"};
  FramePacket packet;
  FrameBuilder().Build(world, 480, 800, packet);
  EXPECT_FALSE(packet.hasCamera);
  EXPECT_TRUE(packet.batches.empty());
}

TEST(MeshRenderer, ClipsDriveTheTintAndTheSharedMaterialsValues) {
  World world;
  RegisterRenderComponents();
  Material* neon = Materials().Get("NeonClipTest");
  // Gives the material the parameter before the clip binds. A clip drives only parameters the
  // material already has, so without this line the _Glow channel would have nothing to drive.
  neon->SetFloat("_Glow", 0);
  Material* sky = Materials().Get("SkyClipTest");
  sky->SetColor("_Top", {0, 0, 0, 1});
  auto lamp = [&](const char* name) {
    auto* r = world.CreateObject(name)->Add<MeshRenderer>();
    r->parts = {"box"};
    r->material = "NeonClipTest";
    r->Rebuild();
    return r;
  };
  MeshRenderer* sign = lamp("Sign");
  // Shares the sign's material but is not attached to the mixer, which separates what belongs to
  // one renderer from what belongs to the material.
  MeshRenderer* twin = lamp("Twin");
  // Created under the sign's object because the clip's path "Sky" is looked up from the object the
  // mixer is attached to.
  world.CreateObject("Sky", &sign->object())->Add<SkyDome>()->material = "SkyClipTest";

  AnimClip clip;
  clip.name = "NeonPulse";
  std::string error;
  ASSERT_TRUE(ParseAnimClip(R"({"channels": [
      {"property": "tint", "interp": "linear", "keys": {"a": [[0, 1], [1, 0]]}},
      {"property": "color", "interp": "linear", "keys": {"g": [[0, 1], [1, 0.5]]}},
      {"property": "_Glow", "interp": "linear", "keys": [[0, 0], [1, 4]]},
      {"property": "_NotOnTheMaterial", "keys": [[0, 0], [1, 1]]},
      {"path": "Sky", "property": "_Top", "interp": "linear", "keys": {"b": [[0, 0], [1, 1]]}}]})",
                            clip, &error))
      << error;
  ClipMixer mixer;
  mixer.Attach(&sign->object());
  mixer.Play(mixer.Bind(&clip));
  // The first step goes uncounted. The second brings the clip to 0.5, where the linear keys give
  // tint a = 0.5, colour g = 0.75, _Glow = 2 and _Top b = 0.5.
  mixer.Advance(0.25f);
  const long before = ::tv::testing::HeapAllocations();
  mixer.Advance(0.25f);
  EXPECT_EQ(::tv::testing::HeapAllocations() - before, 0) << "slots are resolved when the clip binds";

  EXPECT_NEAR(sign->tint.a, 0.5f, 1e-4f);
  EXPECT_EQ(sign->tint.r, 1.f) << "parts the clip does not name stay";
  EXPECT_EQ(twin->tint.a, 1.f) << "the tint is the renderer's own";
  EXPECT_NEAR(neon->color.g, 0.75f, 1e-4f) << "the main colour is the material's, shared with the twin";
  EXPECT_NEAR(neon->GetFloat("_Glow"), 2.f, 1e-4f);
  EXPECT_NEAR(sky->GetColor("_Top").b, 0.5f, 1e-4f);
  EXPECT_FALSE(neon->HasFloat("_NotOnTheMaterial")) << "a clip never adds parameters to a material";
}

TEST(ParticleSystem, BurstFillsThePoolFadesOutAndLeavesGameRandomAlone) {
  World world;
  auto* sparks = world.CreateObject("Sparks")->Add<ParticleSystem>();
  sparks->burst = 25;
  sparks->lifetime = {0.2f, 0.3f};
  Random::Seed(42);
  // Learns the value that follows this seed. Seeding again rewinds the stream, so the draw after
  // Burst matches only if the burst took nothing from it.
  uint32_t expected = Random::NextU32();
  Random::Seed(42);
  sparks->Burst();
  EXPECT_EQ(sparks->aliveCount(), 25);
  EXPECT_EQ(Random::NextU32(), expected) << "effects must not shift the game's random stream";
  sparks->Burst();
  sparks->Burst();
  // Three bursts ask for 75 pieces; 64 fit and 11 are dropped.
  EXPECT_EQ(sparks->aliveCount(), 64) << "a full pool drops the extra pieces";
  // 30 steps make 0.5 s, longer than the longest lifetime of 0.3 s.
  for (int i = 0; i < 30; ++i) world.Step(1 / 60.f);
  EXPECT_EQ(sparks->aliveCount(), 0) << "every piece dies after its lifetime";
}

TEST(ParticleSystem, WithCullingOnOnlyWhatTheCameraCanSeeEmitsAndKeepsItsPieces) {
  World world;
  world.CreateObject("Camera")->Add<Camera>();  // at the origin, looking ahead along +z
  struct Case {
    const char* why;
    Vec3 at;
    bool seen;
  } cases[] = {
      {"ahead, in the middle of the view", {0, 0, 20}, true},
      {"just past the side of the view, near enough for its pieces to fly in", {28, 0, 20}, true},
      {"far to the side", {200, 0, 20}, false},
      {"behind the camera", {0, 0, -30}, false},
      {"beyond the far clip", {0, 0, 400}, false},
  };
  for (const Case& c : cases) {
    SceneObject* o = world.CreateObject("Sparks");
    o->transform().SetPosition(c.at);
    auto* sparks = o->Add<ParticleSystem>();
    sparks->lifetime = {1, 1};
    // The switch is static, shared by every particle system. It is off for this burst so that even
    // an unseen emitter starts with 16 pieces, which the step below can then drop.
    ParticleSystem::SetOffscreenCulling(false);
    sparks->Burst();
    EXPECT_EQ(sparks->aliveCount(), 16) << c.why << ": culling off, everything emits";
    ParticleSystem::SetOffscreenCulling(true);
    world.Step(1 / 60.f);
    EXPECT_EQ(sparks->aliveCount(), c.seen ? 16 : 0) << c.why << ": pieces off screen are dropped";
    // The step tested dropping pieces that already live. Clearing and bursting again tests the
    // other half, that an unseen emitter adds none.
    sparks->Clear();
    sparks->Burst();
    EXPECT_EQ(sparks->aliveCount(), c.seen ? 16 : 0) << c.why;
    world.Destroy(o);
    world.EndFrame();
  }
  // The switch outlives this world, so it is left off for later tests.
  ParticleSystem::SetOffscreenCulling(false);
}

TEST(WorldBend, EyePointsMoveByTheBendPastTheBias) {
  // In eye space ahead is -z, unlike the +z of the world tests above. A point at distance d moves
  // by bend * (d - bias)^2 / 1000 on each axis, and not at all when d is within the bias: with
  // bend 3 and bias 50, a point 100 ahead moves 3 * 50^2 / 1000 = 7.5.
  struct Case {
    Vec3 in;
    float bend[4];
    Vec3 out;
    const char* why;
  } cases[] = {
      {{1, 2, -100}, {0, 0, 0, 0}, {1, 2, -100}, "zero bend is a straight world"},
      {{0, 0, -100}, {0, -2, 0, 0}, {0, -20, -100}, "bend y drops a point 100 ahead by 2 * 100^2 / 1000"},
      {{0, 0, -100}, {3, 0, 50, 0}, {7.5f, 0, -100}, "the bias keeps the first 50 units straight"},
      {{0, 0, -20}, {3, 3, 50, 50}, {0, 0, -20}, "inside the bias nothing moves"},
      {{0, 0, 5}, {3, 3, 0, 0}, {0, 0, 5}, "behind the eye nothing moves"},
  };
  for (const Case& c : cases) {
    Vec3 r = BendEyePoint(c.in, c.bend[0], c.bend[1], c.bend[2], c.bend[3]);
    EXPECT_NEAR(r.x, c.out.x, 1e-3f) << c.why;
    EXPECT_NEAR(r.y, c.out.y, 1e-3f) << c.why;
    // The bend shifts x and y only; a point keeps its depth.
    EXPECT_NEAR(r.z, c.out.z, 1e-3f) << c.why;
  }
}

}  // namespace
}  // namespace tv
