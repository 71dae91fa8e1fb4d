/*
 * Tests the way from parts text to triangles, and the mesh, colour and material tables beside it.
 * Shapes are built through BuildPart and judged by their geometry: normals, winding, area and
 * bounds. The failure cases check that bad input gives a reason and leaves earlier state alone.
 * Builders and libraries are local to a test, but the palette is shared by the whole process, so
 * colours loaded here stay for later tests.
 */
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_parts.h"
#include "platform/render/palette.h"

namespace tv {
namespace {

Vec3 Pos(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// Every face of a closed convex primitive centred on the origin must face away from it, or the
// renderer culls the outside and shows the inside.
TEST(MeshBuilder, ClosedShapesFaceOutward) {
  struct Case {
    const char* part;
    size_t minTriangles;
    Vec3 inside;  // a point inside the shape, relative to the middle of its bounds
  } cases[] = {
      {"box size=1,2,3", 12},
      {"bevelbox size=2,1,3 bevel=0.2", 44},
      {"cylinder size=1,2,1 sides=7", 28},
      {"cone size=1,2,1 sides=6", 12},
      {"sphere size=2,1,2 sides=8", 40},
      {"capsule size=1,3,1 sides=8", 40},
      {"wedge size=2,1,3", 8, {0, -0.2f, 0.3f}},  // the slope runs through the middle
      {"gem size=1", 8},
      {"box size=1,2,3 rot=30,45,10", 12},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    std::string error;
    ASSERT_TRUE(BuildPart(c.part, b, &error)) << c.part << ": " << error;
    MeshData m = b.Take();
    EXPECT_GE(m.indices.size() / 3, c.minTriangles) << c.part;
    // The wedge needs its offset because the middle of its bounds lies on the slope, where the
    // outward test would give 0. At z = 0.3 the slope of the 2,1,3 wedge is at y = 0.1, so the
    // point at y = -0.2 is well inside.
    Vec3 mid = (m.boundsMin + m.boundsMax) * 0.5f + c.inside;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const MeshVertex& a = m.vertices[m.indices[t]];
      Vec3 centroid = (Pos(a) + Pos(m.vertices[m.indices[t + 1]]) + Pos(m.vertices[m.indices[t + 2]])) / 3.f;
      Vec3 n{a.normal[0], a.normal[1], a.normal[2]};
      // The cross product of two edges points to the side from which the corners run
      // counter-clockwise. A triangle with no area gives a zero vector and fails the second check
      // below.
      Vec3 wound = Cross(Pos(m.vertices[m.indices[t + 1]]) - Pos(a), Pos(m.vertices[m.indices[t + 2]]) - Pos(a));
      // Seen from a point inside a convex shape, every face's centre lies on the side its outward
      // normal points to.
      ASSERT_GT(Dot(n, centroid - mid), 0) << c.part << " triangle " << t / 3;
      ASSERT_GT(Dot(wound, n), 0) << c.part << ": winding disagrees with the normal";
    }
  }
}

TEST(MeshBuilder, ExtrudedConcaveOutlineCoversItsArea) {
  // An L shape: area 3 on each cap. Ear clipping that eats a wrong ear changes the covered area.
  MeshBuilder b;
  std::string error;
  ASSERT_TRUE(BuildPart("extrude size=1,1,2 pts=0,0;2,0;2,1;1,1;1,2;0,2", b, &error)) << error;
  MeshData m = b.Take();
  float front = 0;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    // Picks one cap: the other faces -z, and the side walls have no z in their normals.
    if (a.normal[2] > 0.99f)
      front += Cross(Pos(m.vertices[m.indices[t + 1]]) - Pos(a), Pos(m.vertices[m.indices[t + 2]]) - Pos(a)).Length() / 2;
  }
  // The L is a 2 by 1 row with a 1 by 1 square above it, which makes 3. Half the length of the
  // edges' cross product is a triangle's area.
  EXPECT_NEAR(front, 3.f, 1e-4f);
}

TEST(MeshParts, PlacesSizesAndColoursAPart) {
  // Loading from text also marks the palette as loaded, so the lookup below does not read the
  // content folder's file.
  ASSERT_TRUE(Palette().LoadFromText(R"({"taxi": "#f3b33c"})", nullptr));
  MeshBuilder b;
  std::string error;
  ASSERT_TRUE(BuildPart("box size=2,1,4 at=1,0.5,0 color=taxi", b, &error)) << error;
  MeshData m = b.Take();
  // Centre plus and minus half the size: x is 1 ± 1, y is 0.5 ± 0.5, z is 0 ± 2.
  EXPECT_EQ(m.boundsMin, (Vec3{0, 0, -2}));
  EXPECT_EQ(m.boundsMax, (Vec3{2, 1, 2}));
  EXPECT_EQ(m.vertices[0].color[0], 0xf3);
  EXPECT_EQ(m.vertices[0].color[2], 0x3c);
}

TEST(MeshParts, BadLinesSayWhyAndAddNothing) {
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"teapot size=1", "unknown shape"},
      {"box size=1,2", "bad value for size"},
      {"box size=-1", "bad value for size"},
      {"box at=1,2,x", "bad value for at"},
      {"box color=nosuchcolour", "unknown colour"},
      {"box color=#12345", "unknown colour"},
      {"box sides", "expected key=value"},
      {"box shine=1", "unknown key"},
      {"cylinder sides=2", "bad value for sides"},
      {"extrude pts=0,0;1,0", "at least three points"},
      {"", "empty part"},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    std::string error;
    // The good box comes first, so there is geometry that would show in the builder if a failed
    // list let any through.
    std::vector<std::string> lines = {"box size=1", c.line};
    EXPECT_FALSE(BuildParts(lines, b, &error)) << c.line;
    EXPECT_NE(error.find("part 2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " -> " << error;
    EXPECT_TRUE(b.empty()) << "a failed list must not leave half a mesh: " << c.line;
  }
}

TEST(MeshLibrary, SameTextSharesOneMeshAndReleasedIdsReadNull) {
  MeshLibrary lib;
  std::string error;
  MeshId a = lib.FromParts("box size=1\ncone size=1", &error);
  MeshId b = lib.FromParts("box size=1\ncone size=1", &error);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(lib.FromParts("box size=1\nteapot", &error));
  // One Release ends the id, although FromParts handed it out twice.
  lib.Release(a);
  EXPECT_EQ(lib.Get(a), nullptr);
  MeshId c = lib.FromParts("sphere size=1", &error);
  // Old and new id share an index here, so Get has to tell them apart by something else in the id.
  EXPECT_EQ(c.index, a.index) << "the slot is reused";
  EXPECT_EQ(lib.Get(a), nullptr) << "an old id must not see the new mesh";
  EXPECT_NE(lib.Get(c), nullptr);
}

TEST(Materials, DefinitionsApplyAndBadFilesChangeNothing) {
  MaterialLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.LoadDefinitionsFromText(
      R"({"Sky": {"unlit": true, "floats": {"_Rotation": 5}, "colors": {"_Top": "#102030"}}})", &error))
      << error;
  Material* sky = lib.Get("Sky");
  EXPECT_TRUE(sky->unlit);
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 5);
  EXPECT_EQ(sky->GetColor("_Top"), Color::Bytes(0x10, 0x20, 0x30));
  // Moves the value away from the file's 5, so the checks for 90 below would notice a reset by Get
  // or by the rejected file.
  sky->SetFloat("_Rotation", 90);
  EXPECT_EQ(lib.Get("Sky"), sky) << "one shared material per name";
  EXPECT_FLOAT_EQ(lib.Get("Sky")->GetFloat("_Rotation"), 90);

  // "unlit" must be true or false, so the number 1 is refused, and the error gives the path to the
  // value.
  EXPECT_FALSE(lib.LoadDefinitionsFromText(R"({"Sky": {"unlit": 1}})", &error));
  EXPECT_NE(error.find("/Sky/unlit"), std::string::npos) << error;
  EXPECT_FLOAT_EQ(sky->GetFloat("_Rotation"), 90) << "a rejected file leaves materials alone";
  // A name without a definition still gives a usable material.
  EXPECT_FALSE(lib.Get("Unknown")->transparent);
  EXPECT_TRUE(lib.Get("Shadow")->transparent);
}

}  // namespace
}  // namespace tv
