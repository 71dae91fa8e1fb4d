// Renders small known scenes offscreen (SDL's offscreen driver, the software rasteriser without a GPU)
// and checks pixels of the written PNG.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/presenter.h"
#include "platform/render/render.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_dome.h"
#include "platform/scene/world.h"
#include "platform/ui/draw_list.h"
#include "tests/support/resident_gl_driver.h"

namespace tv {
namespace {

// The sample points and pixel distances in the tests are worked out for this picture size.
constexpr int kW = 96, kH = 160;

struct Rgb {
  int r, g, b;
};

// Owns the pixels decoded by stb_image and frees them once. Shoot returns it as a temporary built
// in place, so the raw pointer is not copied.
class Picture {
 public:
  explicit Picture(const std::string& file) {
    int n = 0;
    // Asking for 3 channels fixes the stride At relies on, whatever the PNG holds. A failed load
    // gives null, which ok() reports.
    data_ = stbi_load(file.c_str(), &w_, &h_, &n, 3);
  }
  ~Picture() { stbi_image_free(data_); }
  bool ok() const { return data_ && w_ == kW && h_ == kH; }
  // There is no range check, so tests assert ok() first. At(5, 5) reads from byte (5 * 96 + 5) * 3
  // = 1455.
  Rgb At(int x, int y) const {
    const unsigned char* p = data_ + (static_cast<size_t>(y) * w_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  // Mean row of the pixels close to `c`, or -1 when there are none.
  float RowOf(Rgb c) const {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (Near(At(x, y), c)) sum += y, ++n;
    // The mean can fall between rows, which lets the bend test compare positions more finely than
    // one pixel.
    return n ? static_cast<float>(sum / n) : -1.f;
  }
  // The tolerance is per channel and inclusive: 46 against 40 matches, 47 does not.
  static bool Near(Rgb a, Rgb b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }

 private:
  unsigned char* data_ = nullptr;
  int w_ = 0, h_ = 0;
};

::testing::AssertionResult Is(Rgb got, Rgb want) {
  if (Picture::Near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << got.r << "," << got.g << "," << got.b << " wanted " << want.r
                                       << "," << want.g << "," << want.b;
}

class RenderPixels : public ::testing::Test {
 protected:
  // The presenter and the named materials are shared by the whole suite, while each test gets its
  // own world_.
  static void SetUpTestSuite() {
    RegisterRenderComponents();
    PresenterOptions o;
    o.headless = o.offscreen = true;
    o.width = kW;
    o.height = kH;
    std::string error;
    presenter_ = CreatePresenter(o, &error).release();
    ASSERT_NE(presenter_, nullptr) << error;
    tv::testing::KeepGlDriverLoaded();  // so the leak check at exit sees the driver's own state as held
    Material* flat = Materials().Get("TestFlat");
    // Unlit, so a part's colour reaches the picture without shading and can be compared directly.
    flat->unlit = true;
  }
  static void TearDownTestSuite() { delete presenter_; }

  // The render settings are global to the process, so they are reset here; otherwise the fog of
  // one test would tint the next.
  void SetUp() override {
    ASSERT_NE(presenter_, nullptr);
    RenderSettings::Current() = RenderSettings{};
    RenderSettings::Current().fog = false;
    SceneObject* cam = world_.CreateObject("Camera");
    camera_ = cam->Add<Camera>();
    camera_->clearColor = Color::Bytes(10, 20, 200);
    camera_->farClip = 100;
  }

  MeshRenderer* Flat(const std::string& part, Vec3 at) {
    SceneObject* o = world_.CreateObject("Piece");
    o->transform().SetLocalPosition(at);
    auto* r = o->Add<MeshRenderer>();
    r->material = "TestFlat";
    r->parts = {part};
    // Material and parts are set after the component was added, so the mesh is built explicitly
    // from them.
    r->Rebuild();
    return r;
  }

  Picture Shoot() {
    // One file per process: the same test may run at once from another build of the game.
    std::string file = ::testing::TempDir() + "render_pixels-" + std::to_string(::getpid()) + ".png", error;
    // EXPECT, because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(presenter_->WriteScreenshot(world_, file, &error)) << error;
    return Picture(file);
  }

  static Presenter* presenter_;
  World world_;
  Camera* camera_ = nullptr;
};

Presenter* RenderPixels::presenter_ = nullptr;

TEST_F(RenderPixels, EmptyWorldShowsTheClearColour) {
  Picture p = Shoot();
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(Is(p.At(0, 0), {10, 20, 200}));
  EXPECT_TRUE(Is(p.At(kW / 2, kH / 2), {10, 20, 200}));
}

TEST_F(RenderPixels, FacesTowardTheEyeShowWithTheirColourAndLeftStaysLeft) {
  // A one-sided plane facing the camera: it vanishes if the renderer culls the wrong winding.
  Flat("plane size=2,1,2 rot=-90,0,0 color=#e03020", {0, 0, 10});
  Flat("box size=1 color=#20c040", {-1.8f, 0, 10});  // x grows to the right of the screen
  Picture p = Shoot();
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(Is(p.At(kW / 2, kH / 2), {0xe0, 0x30, 0x20}));
  // At depth 10 one unit covers about 13.9 pixels, so x = -1.8 lands about 25 pixels left of the
  // centre.
  EXPECT_TRUE(Is(p.At(kW / 2 - 25, kH / 2), {0x20, 0xc0, 0x40})) << "the box at x < 0 belongs on the left";
  // The mirrored point must be background, so a picture flipped left to right fails here too.
  EXPECT_TRUE(Is(p.At(kW / 2 + 25, kH / 2), {10, 20, 200}));
}

TEST_F(RenderPixels, FarGeometryTakesTheFogColour) {
  RenderSettings& s = RenderSettings::Current();
  s.fog = true;
  s.fogColor = Color::Bytes(200, 190, 60);
  s.fogStart = 5;
  s.fogEnd = 30;
  Flat("box size=150,250,1 color=#e03020", {0, 0, 95});  // just inside the far plane
  Flat("box size=0.5 color=#20c040", {0, 0, 3});       // before the fog starts
  Picture p = Shoot();
  ASSERT_TRUE(p.ok());
  // The large box fills the view behind the small one. Its front face is at depth 94.5, well past
  // fogEnd, so none of its red remains.
  EXPECT_TRUE(Is(p.At(5, 5), {200, 190, 60}));
  EXPECT_TRUE(Is(p.At(kW / 2, kH / 2), {0x20, 0xc0, 0x40}));
}

TEST_F(RenderPixels, SkyShowsOnlyWhereTheWorldLeavesItAndGlassStaysOverIt) {
  // One flat sky colour: no sun, no clouds, the same colour top to bottom.
  Material* sky = Materials().Get("TestSky");
  for (const char* key : {"_Top", "_Horizon", "_Bottom"}) sky->SetColor(key, Color::Bytes(40, 200, 90));
  sky->SetColor("_Sun", Color::Bytes(0, 0, 0));
  sky->SetFloat("_Clouds", 0);
  world_.CreateObject("Sky")->Add<SkyDome>()->material = "TestSky";
  Material* glass = Materials().Get("TestGlass");
  glass->unlit = glass->transparent = true;
  glass->color = {1, 1, 1, 0.5f};
  Flat("box size=1 color=#e03020", {-1.2f, 0, 10});
  MeshRenderer* pane = Flat("box size=1 color=#f0f0f0", {1.2f, 0, 10});
  pane->material = "TestGlass";
  // Flat has already built the pane with TestFlat, so the change of material needs a second build.
  pane->Rebuild();
  Picture p = Shoot();
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(Is(p.At(kW / 2 - 12, kH / 2), {0xe0, 0x30, 0x20})) << "the world hides the sky";
  EXPECT_TRUE(Is(p.At(kW / 2, 10), {40, 200, 90})) << "the sky fills the rest";
  // Half of 240 plus half of the sky's 40, 200, 90 gives 140, 220, 165.
  EXPECT_TRUE(Is(p.At(kW / 2 + 12, kH / 2), {140, 220, 165})) << "glass is blended over the sky";
}

TEST_F(RenderPixels, BendMovesAFarPointAndZeroBendDoesNot) {
  Flat("box size=3 color=#e03020", {0, 0, 50});
  float straight = Shoot().RowOf({0xe0, 0x30, 0x20});
  // The box is centred on the view axis, so its mean row should be the middle one, 80.
  ASSERT_NEAR(straight, kH / 2.f, 2.f);
  SceneObject* bendHolder = world_.CreateObject("Bend");
  auto* bend = bendHolder->Add<CurvedWorld>();
  float zeroBend = Shoot().RowOf({0xe0, 0x30, 0x20});
  EXPECT_NEAR(zeroBend, straight, 0.01f);
  bend->bendY = -1;  // 50 units ahead: 2.5 units down, about 7 pixels at this size
  float bent = Shoot().RowOf({0xe0, 0x30, 0x20});
  // The shift is 50 * 50 / 1000 = 2.5 units, and 2.5 * 80 / (50 * 0.577) is about 6.9 pixels. Rows
  // count downward, so sinking raises the number.
  EXPECT_NEAR(bent, straight + 6.9f, 1.5f) << "the box should sink toward the bottom of the picture";
  bendHolder->SetActive(false);  // a disabled controller straightens the world again
  EXPECT_NEAR(Shoot().RowOf({0xe0, 0x30, 0x20}), straight, 0.01f);
}

TEST_F(RenderPixels, InterfaceIsDrawnOverTheSceneFromTheTopLeft) {
  Flat("box size=40,40,1 color=#e03020", {0, 0, 20});
  ui::DrawList list;
  // Matching the list's screen to the picture makes one interface unit one pixel, so the quad
  // below covers 20 by 10 pixels in the corner.
  list.screenWidth = kW;
  list.screenHeight = kH;
  auto v = [](float x, float y) {
    ui::UiVertex u;
    u.x = x, u.y = y, u.r = 250, u.g = 250, u.b = 250;
    return u;
  };
  list.vertices = {v(0, 0), v(20, 0), v(20, 10), v(0, 10)};
  list.indices = {0, 1, 2, 0, 2, 3};
  list.batches.push_back({0, 0, 6, {}});
  presenter_->SetInterfaceSource([&](int, int) { return &list; });
  Picture p = Shoot();
  // The source refers to the local list, and the presenter outlives this test, so it must be unset
  // before the list goes away.
  presenter_->SetInterfaceSource(nullptr);
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(Is(p.At(5, 5), {250, 250, 250}));
  // This point lies below the quad and must still show the scene; an interface drawn upside down
  // would cover it.
  EXPECT_TRUE(Is(p.At(5, kH - 5), {0xe0, 0x30, 0x20}));
}

}  // namespace
}  // namespace tv
