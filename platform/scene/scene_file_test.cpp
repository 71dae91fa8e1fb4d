/*
 * Loads small scenes from JSON text into a fresh world and checks what comes out: field values,
 * references, colours, what survives a scene change, and the exact wording of errors. Hook calls
 * are observed through the log shared with the test components, so the order and absence of
 * entries there show when hooks ran. Failed loads are checked for leaving the previous scene and
 * the log untouched.
 */
#include <gtest/gtest.h>

#include "platform/scene/color_text.h"
#include "platform/scene/scene_json.h"
#include "platform/scene/test_components.h"

namespace tv::testing {
namespace {

// The world and error text are new for each test, but the log is reached through a free function
// and outlives them, so SetUp empties it.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestComponents();
    Log().clear();
  }
  // The fixed label \"s.json\" is what the expected error messages start with.
  bool Load(const char* name, const char* json) { return world.LoadSceneFromText(name, json, &error, "s.json"); }
  World world;
  std::string error;
};

TEST_F(SceneFiles, FieldsAndReferencesComeFromTheFile) {
  // Hero points at Props/Box, which comes later in the file, and Box points back at Hero. Neither
  // order of building could satisfy both, so this passes because references are bound after the
  // whole tree exists.
  ASSERT_TRUE(Load("One", R"({"objects": [
    {"name": "Hero", "layer": "QRX-Hero", "position": [1, 2, 3],
     "components": [{"type": "Recorder", "label": "hero", "other": "Props/Box"}]},
    {"name": "Props", "active": false, "children": [{"name": "Box", "components": [{"type": "Quiet",
      "value": 4, "recorder": "Hero", "many": ["Hero", "Props"]}]}]}]})"))
      << error;
  SceneObject* hero = world.Find("One/Hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->layerName(), "QRX-Hero");
  EXPECT_EQ(hero->transform().position(), (Vec3{1, 2, 3}));
  auto* r = hero->Get<Recorder>();
  EXPECT_EQ(r->label, "hero") << "fields are set before OnCreate";
  EXPECT_EQ(Log().front(), "hero.create");
  SceneObject* box = world.Find("One/Props/Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(r->other.get(), box);
  EXPECT_EQ(box->Get<Quiet>()->recorder.get(), r);
  EXPECT_EQ(box->Get<Quiet>()->many.size(), 2u);
  // The file wrote the path from the scene's roots, \"Props/Box\"; the dump writes it with the
  // scene name in front.
  auto dump = ObjectsToJson(world);
  EXPECT_EQ(dump[0]["components"]["Recorder"]["other"], "One/Props/Box");
}

TEST_F(SceneFiles, ColoursAreHexOrNamesThePaletteKnows) {
  SetColorNames([](std::string_view name, Color& out) {
    if (name != "coinGold") return false;
    out = Color::Bytes(255, 208, 67, 255);
    return true;
  });
  // Each tint is raw JSON, quotes included. In \"#ffd04380\" the last pair is alpha, 0x80 = 128.
  // \"#-1-1-1\" has the length of \"#rrggbb\" but holds signs, and \"#ffd04\" is one digit short.
  struct Case {
    const char* tint;
    bool loads;
    Color expected;
  } cases[] = {
      {R"("#ffd043")", true, Color::Bytes(255, 208, 67, 255)},
      {R"("#ffd04380")", true, Color::Bytes(255, 208, 67, 128)},
      {R"("coinGold")", true, Color::Bytes(255, 208, 67, 255)},
      {R"([0.5, 0.25, 1])", true, {0.5f, 0.25f, 1, 1}},
      {R"("#-1-1-1")", false, {}},
      {R"("#ffd04")", false, {}},
      {R"("noSuchColour")", false, {}},
  };
  for (const Case& c : cases) {
    const std::string json = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Quiet", "tint": )") +
                             c.tint + "}]}]}";
    EXPECT_EQ(world.LoadSceneFromText("Colours", json, &error, "s.json"), c.loads) << c.tint;
    if (c.loads) {
      EXPECT_EQ(world.Find("Colours/A")->Get<Quiet>()->tint, c.expected) << c.tint;
    } else {
      EXPECT_EQ(error, R"(s.json: /objects/0/components/0/tint: expected [r, g, b(, a)], "#rrggbb" or a palette name)");
    }
  }
  // The lookup was installed through a free function, not on this world, so it is removed before
  // other tests run.
  SetColorNames(nullptr);
}

TEST_F(SceneFiles, LoadingReplacesAllButPersistentRoots) {
  ASSERT_TRUE(Load("One", R"({"objects": [
    {"name": "Keeper", "persistent": true, "components": [{"type": "Recorder", "label": "keep"}]},
    {"name": "Temp", "components": [{"type": "Recorder", "label": "temp"}]}]})"));
  // Handles are taken before the second load, so they can tell afterwards which object is still
  // alive.
  ObjectRef keeper = world.Find("One/Keeper")->ref();
  ObjectRef temp = world.Find("One/Temp")->ref();
  ASSERT_TRUE(Load("Two", R"({"objects": [{"name": "New", "components": [{"type": "Recorder",
    "label": "new", "other": "One/Keeper"}]}]})"))
      << error;
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(temp);
  EXPECT_EQ(world.activeScene(), "Two");
  EXPECT_EQ(world.Find("Two/New")->Get<Recorder>()->other.get(), keeper.get())
      << "a new scene may refer to a surviving object";
  // Surviving must not show up as a disable and enable pair: the persistent object is left alone,
  // while the other one is destroyed exactly once.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "keep.disable"), 0);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "temp.destroy"), 1);
}

TEST_F(SceneFiles, FaultsNameTheFileAndTheJsonLocation) {
  // Locations are JSON paths with list positions counted from 0. A syntax error has no such path
  // and gives a byte instead: in the trailing comma case, byte 27 is the brace after the comma.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "ticks": "many"}]}]})",
       "s.json: /objects/0/components/0/ticks: expected an integer"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "s.json: /objects/0/components/0/type: unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "lable": "x"}]}]})",
       "s.json: /objects/0/components/0/lable: unknown field of Recorder"},
      {R"({"objects": [{"name": "A", "children": [{"position": [1, 2]}]}]})",
       "s.json: /objects/0/children/0/position: expected [x, y, z]"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "B/C"}]}]})",
       "s.json: /objects/0/components/0/other: no object at 'B/C'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Quiet", "recorder": "A"}]}]})",
       "s.json: /objects/0/components/0/recorder: 'A' has no such component"},
      {R"({"objects": [{"name": "A", "template": "Missing"}]})",
       "s.json: /objects/0/template: content-test/templates/Missing.json: /: cannot read the template file"},
      {R"({"objects": [{"name": "A",}]})", "s.json: byte 27: malformed JSON"},
      {R"({"things": []})", "s.json: /: expected {\"objects\": [...]}"},
      {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", "s.json: /: malformed JSON (a number out of range)"},
  };
  world.SetContentDir("content-test");
  // This object has no components, so the good load adds nothing to the log and the check for an
  // empty log below speaks for the failed loads alone.
  ASSERT_TRUE(Load("Before", R"({"objects": [{"name": "Stays"}]})"));
  for (auto& c : cases) {
    EXPECT_FALSE(Load("Bad", c.json));
    EXPECT_EQ(error, c.error);
    EXPECT_NE(world.Find("Before/Stays"), nullptr) << "a failed load leaves the old scene in place";
  }
  EXPECT_TRUE(Log().empty()) << "nothing of a failed load ran a hook";

  // Game code asking for a template it counts on hears why it is missing.
  ::testing::internal::CaptureStderr();
  // No error string is passed here, which is what makes Template print the reason to stderr.
  EXPECT_EQ(world.Template("Missing"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "scene: content-test/templates/Missing.json: /: cannot read the template file\n");
}

}  // namespace
}  // namespace tv::testing
