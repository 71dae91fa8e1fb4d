// The fairness proof on the shipped track, and on small fixtures it must accept or reject.
#include <gtest/gtest.h>

#include "tools/fairness.h"

namespace game::fair {
namespace {

class Fairness : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    content_ = new Content;
    std::string error;
    loaded_ = LoadContent("content", *content_, &error);
    error_ = error;
  }
  static void TearDownTestSuite() { delete content_; }
  void SetUp() override { ASSERT_TRUE(loaded_) << error_; }

  // A one-chunk track of the given rows (far end first), the shipped runner and pieces.
  Report Check(const std::vector<std::string>& rows, float speed, const Content* base = nullptr) {
    Content c = base ? *base : *content_;
    ChunkRows fixture;
    fixture.code = "FIX";
    fixture.file = "fixture.txt";
    // An open run-up first: the search starts on the road in every lane.
    for (int i = 0; i < 4; ++i) fixture.rows.push_back(". . . ");
    fixture.rows.insert(fixture.rows.begin(), rows.begin(), rows.end());
    for (size_t i = 0; i < fixture.rows.size(); ++i) fixture.rowLines.push_back(static_cast<int>(i) + 10);
    c.chunks = {fixture};
    return CheckSequence(c, {"FIX"}, speed, "fixture");
  }

  static Content* content_;
  static bool loaded_;
  static std::string error_;
};
Content* Fairness::content_ = nullptr;
bool Fairness::loaded_ = false;
std::string Fairness::error_;

TEST_F(Fairness, EveryShippedTrackPassesAtEverySpeed) {
  const Report r = CheckAll(*content_, Speeds(*content_));
  EXPECT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.cases, 0);
  EXPECT_GT(r.margin, 0) << r.tightest;
}

TEST_F(Fairness, FixturesAcceptedAndRejected) {
  const float start = content_->startSpeed, cap = content_->maxSpeed;
  struct Case {
    const char* why;
    std::vector<std::string> rows;
    float speed;
    bool passes;
    int failingLine;  // the row named when it fails (fixture lines count from 10 at the far end)
  } cases[] = {
      {"low barriers in every lane: jump", {". . . ", ".b.b.b", ". . . "}, start, true, 0},
      {"boards in every lane: roll", {". . . ", ".h.h.h", ". . . "}, cap, true, 0},
      {"wagons in every lane: jump on top", {". . . ", ".w.w.w", ". . . "}, start, true, 0},
      {"boards, then wagons right behind in every lane: no line", {". . . ", ".w.w.w", ".h.h.h", ". . . "}, start,
       false, 11},
      {"a gap over every lane longer than a jump at the start speed", {". . . ", "_ _ _ ", "_ _ _ ", "_ _ _ ",
                                                                      "_ _ _ ", ". . . "},
       start, false, 0},
      {"the same gap at the cap speed is cleared", {". . . ", "_ _ _ ", "_ _ _ ", "_ _ _ ", "_ _ _ ", ". . . "}, cap,
       true, 0},
      {"an open lane between wagons", {". . . ", ".w. .w", ".w. .w", ". . . "}, cap, true, 0},
  };
  for (const Case& c : cases) {
    const Report r = Check(c.rows, c.speed);
    EXPECT_EQ(r.ok, c.passes) << c.why << ": " << r.failure;
    if (!c.passes) {
      EXPECT_NE(r.failure.find("FIX"), std::string::npos) << c.why;
      EXPECT_NE(r.failure.find("at speed"), std::string::npos) << c.why;
      if (c.failingLine) {
        EXPECT_NE(r.failure.find(":" + std::to_string(c.failingLine) + ":"), std::string::npos)
            << c.why << ": " << r.failure;
      }
    }
  }
}

TEST_F(Fairness, AVehicleDrivingAtTheRunnerIsMetSooner) {
  // Boards in every lane, wagons right behind the outer ones: the only line rolls under the middle
  // board and then climbs onto the van in that lane. Parked, the van is met half a second after the
  // board; driving at the runner, while it is still under the board.
  const std::vector<std::string> rows = {". . . ", ". .v. ", ". . . ", ".w. .w", ".h.h.h", ". . . ", ". . . "};
  Content still = *content_;
  still.pieces[static_cast<unsigned char>('v')].speedMove = 0;
  const Report parked = Check(rows, content_->startSpeed, &still);
  const Report driving = Check(rows, content_->startSpeed);
  EXPECT_TRUE(parked.ok) << parked.failure;
  EXPECT_FALSE(driving.ok);
  EXPECT_NE(driving.failure.find("FIX row"), std::string::npos) << driving.failure;
  EXPECT_NE(driving.failure.find("at speed 0.78"), std::string::npos) << driving.failure;
}

TEST_F(Fairness, AVehicleMayNotDriveThroughWhatStandsInItsLane) {
  // The van drives about a quarter of the way to the runner on its own: a barrier two rows ahead of it
  // is in its way, one a dozen rows ahead is not.
  const Report blocked = Check({". .v. ", ". . . ", ". .b. ", ". . . "}, content_->startSpeed);
  EXPECT_FALSE(blocked.ok);
  EXPECT_NE(blocked.failure.find("drives through"), std::string::npos) << blocked.failure;
  std::vector<std::string> clear = {". .v. "};
  for (int i = 0; i < 10; ++i) clear.push_back(". . . ");
  clear.push_back(". .b. ");
  const Report free = Check(clear, content_->startSpeed);
  EXPECT_TRUE(free.ok) << free.failure;
}

}  // namespace
}  // namespace game::fair
