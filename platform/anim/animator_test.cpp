/*
 * Drives an Animator through a small dialog controller and checks its states, scale and events.
 * The fixture puts clips and a controller made in code into the process-wide libraries, then
 * builds a hidden dialog that each test shows when it is ready. Time moves only through direct
 * calls to StepAnimation, so the tests need neither a world frame nor an animation system. The
 * last test instead loads the game's own files, from paths relative to the working directory.
 */
#include "platform/anim/animation.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv {
namespace {

// METHODS lets clip events reach both methods by name. DeactiveBox disables the animator from
// inside its own step, so the tests also cover removal from the list while it is being walked.
class Box : public Component {
  TV_COMPONENT(Box)
 public:
  int shown = 0;
  void PlayAudioShow() { ++shown; }
  void DeactiveBox() { object().SetActive(false); }
  METHODS(PlayAudioShow, DeactiveBox)
};

// Each test's SetUp adds the same names again, which replaces the clips in place. ASSERT_TRUE
// leaves only this helper, so after a bad clip the failure is recorded but the calling SetUp goes
// on.
void Clip(const char* name, const char* json) {
  AnimClip c;
  c.name = name;
  std::string error;
  ASSERT_TRUE(ParseAnimClip(json, c, &error)) << error;
  AnimClips().Add(std::move(c));
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A dialog: it grows in (0.3 s, a sound at its start), then waits; closing shrinks it
    // (0.3 s) and its last event hides the dialog.
    Clip("TestOpen", R"({"channels":[{"property":"localScale","interp":"linear","keys":{"x":[[0,0],[0.3,1]]}}],
                         "events":[{"time":0,"call":"PlayAudioShow"}]})");
    Clip("TestClose", R"({"channels":[{"property":"localScale","interp":"linear","keys":{"x":[[0,1],[0.3,0]]}}],
                          "events":[{"time":0.3,"call":"DeactiveBox"}]})");
    AnimatorController c;
    c.name = "TestDialog";
    std::string error;
    ASSERT_TRUE(ParseAnimatorController(R"({"entry":"Hidden",
        "states":[{"name":"Hidden"},{"name":"Open","clip":"TestOpen"},{"name":"Shown"},
                  {"name":"Close","clip":"TestClose"}],
        "transitions":[{"from":"Hidden","trigger":"TriOpen","to":"Open"},
                       {"from":"Open","exit":true,"to":"Shown"},
                       {"from":"Shown","trigger":"TriClose","to":"Close"},
                       {"from":"Open","trigger":"TriClose","to":"Close"}]})",
                                        c, &error))
        << error;
    AddAnimatorController(std::move(c));
    dialog = world.CreateObject("Dialog");
    // Hidden before the components are added, so the animator is first enabled by a test, when its
    // controller name is already set.
    dialog->SetActive(false);
    box = dialog->Add<Box>();
    animator = dialog->Add<Animator>();
    animator->controller = "TestDialog";
  }
  void Frames(float seconds) {
    // Rounded rather than cut off, so a product just below a whole number does not lose a frame;
    // 0.1 s is 6 steps and 0.3 s is 18.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) StepAnimation(1.f / 60, 1.f / 60);
  }
  World world;
  SceneObject* dialog = nullptr;
  Box* box = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggersMoveThroughTheStates) {
  struct Step { const char* trigger; float wait; const char* state; };
  struct Row { const char* why; std::vector<Step> steps; };
  // The first row checks Open after 6 steps, 0.1 s into a clip of 0.3 s, and Shown after 24, when
  // the pass is complete. In the last row TriClose stays set because no transition from Hidden
  // uses it; TriOpen then leads to Open on one step and the waiting TriClose to Close on the next.
  const Row rows[] = {
      {"opens, then waits", {{"TriOpen", 0.1f, "Open"}, {"", 0.3f, "Shown"}}},
      {"closes from shown", {{"TriOpen", 0.5f, "Shown"}, {"TriClose", 0.1f, "Close"}}},
      {"closes while still opening", {{"TriOpen", 0.1f, "Open"}, {"TriClose", 0.1f, "Close"}}},
      {"an unknown trigger does nothing", {{"TriWin", 0.5f, "Hidden"}}},
      {"a trigger waits until a transition uses it", {{"TriClose", 0.2f, "Hidden"}, {"TriOpen", 0.1f, "Close"}}},
  };
  for (const Row& r : rows) {
    dialog->SetActive(true);  // starts again at the entry state with no trigger set
    EXPECT_TRUE(animator->IsInState("Hidden")) << r.why;
    for (const Step& s : r.steps) {
      // An empty trigger in a row means that only time passes.
      if (*s.trigger) animator->SetTrigger(s.trigger);
      Frames(s.wait);
      EXPECT_EQ(animator->currentState(), s.state) << r.why << " after " << s.trigger;
    }
    // Hiding makes the next row's SetActive(true) a real enable, which resets the state and the
    // flags.
    dialog->SetActive(false);
  }
}

TEST_F(AnimatorTest, ClipEventsPlayTheSoundAndHideTheDialog) {
  dialog->SetActive(true);
  animator->SetTrigger("TriOpen");
  Frames(0.5f);
  EXPECT_EQ(box->shown, 1);  // the event at time 0 fires once
  EXPECT_NEAR(dialog->transform().localScale().x, 1.f, 1e-4f);  // the open pose holds in "Shown"
  animator->SetTrigger("TriClose");
  // After 0.2 s the closing clip is still short of its event at 0.3 s, so the dialog is visible;
  // the next 0.2 s pass it.
  Frames(0.2f);
  EXPECT_TRUE(dialog->activeSelf());
  Frames(0.2f);
  EXPECT_FALSE(dialog->activeSelf());
  // The last pose is applied before the event hides the dialog, so the scale has reached 0 and
  // stays there.
  EXPECT_NEAR(dialog->transform().localScale().x, 0.f, 1e-4f);
}

// Each row breaks one rule of the parser, and the message must contain the given piece of text, so
// a refusal for another reason does not pass.
TEST_F(AnimatorTest, BadControllersAreRefusedWithAReason) {
  struct Row { const char* json; const char* mentions; };
  const Row rows[] = {
      {R"({"states":[]})", "states"},
      {R"({"entry":"Nowhere","states":[{"name":"A"}]})", "Nowhere"},
      {R"({"states":[{"name":"A"},{"name":"A"}]})", "repeats"},
      {R"({"states":[{"name":"A"}],"transitions":[{"from":"A","to":"B","trigger":"T"}]})", "\"B\""},
      {R"({"states":[{"name":"A"}],"transitions":[{"from":"A","to":"A"}]})", "trigger or an exit"},
      {R"({"states":[{"name":"A"}],"transitions":[{"to":"A","exit":true}]})", "from any"},
  };
  for (const Row& r : rows) {
    AnimatorController c;
    std::string error;
    EXPECT_FALSE(ParseAnimatorController(r.json, c, &error)) << r.json;
    EXPECT_NE(error.find(r.mentions), std::string::npos) << r.json << ": " << error;
  }
}

// With no controller found, SetTrigger and Step return early and the state name stays empty.
TEST_F(AnimatorTest, AMissingControllerIsHarmless) {
  animator->controller = "NoSuchController";
  dialog->SetActive(true);
  animator->SetTrigger("TriOpen");
  Frames(0.1f);
  EXPECT_EQ(animator->currentState(), "");
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// Every clip and controller the game ships reads cleanly, and every state's clip exists.
TEST(GameAnimations, ContentFilesLoad) {
  namespace fs = std::filesystem;
  int clips = 0, controllers = 0;
  for (const auto& e : fs::directory_iterator("content/anim")) {
    // The walk does not go into subfolders; the controllers folder itself turns up as an entry and
    // is skipped here for lack of the extension.
    if (e.path().extension() != ".json") continue;
    EXPECT_NE(AnimClips().Find(e.path().stem().string()), nullptr) << e.path();
    ++clips;
  }
  for (const auto& e : fs::directory_iterator("content/anim/controllers")) {
    const AnimatorController* c = FindAnimatorController(e.path().stem().string());
    // Must be an ASSERT, because the loop below reads through the pointer.
    ASSERT_NE(c, nullptr) << e.path();
    for (const auto& s : c->states) {
      if (!s.clip.empty()) {
        EXPECT_NE(AnimClips().Find(s.clip), nullptr) << c->name << ": " << s.clip;
      }
    }
    ++controllers;
  }
  // Without these counts an empty folder would let the test pass with nothing checked.
  EXPECT_GT(clips, 0);
  EXPECT_GT(controllers, 0);
}

}  // namespace
}  // namespace tv
