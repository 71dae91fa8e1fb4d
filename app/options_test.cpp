/*
 * Runs ParseOptions on hand-written argument lists and checks the fields it fills, its result and
 * the wording of its errors. Every list goes through the Parse helper, which puts a program name
 * in front. The first two tests check single settings and parse more than once into the same
 * Options. The last two walk tables of cases, and each row gets a fresh Options and error string,
 * so no row sees what an earlier one left.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

namespace app {
namespace {

// Takes args by value, so inserting the program name leaves the caller's table row as it was.
// {"--seconds"} arrives as two entries with argc 2. Unlike main's argv, the array has no null
// pointer after its last entry, so the count alone marks the end.
bool Parse(std::vector<const char*> args, Options& o, std::string& err) {
  args.insert(args.begin(), "tollvane");
  return ParseOptions(static_cast<int>(args.size()), args.data(), o, &err);
}

TEST(Options, ReadsTheHeadlessCommandLine) {
  Options o;
  std::string err;
  // ASSERT rather than EXPECT: after a failed parse the optionals dereferenced below could be
  // empty.
  ASSERT_TRUE(Parse({"--headless", "--seconds", "40", "--input", "s.txt", "--dump", "o.json", "--seed", "7",
                     "--language", "JP", "--screenshot", "a.png", "--at", "2.5"},
                    o, err))
      << err;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.seconds, 40);
  EXPECT_EQ(o.inputFile, "s.txt");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.language, "JP");
  EXPECT_DOUBLE_EQ(*o.screenshotAt, 2.5);
  // 2028 is a leap year, so 29 February is accepted here, while the same day of 2027 is refused in
  // RejectsBadArguments. The text becomes {2028, 2, 29, 18, 30}; the checks look at year, day and
  // minute.
  ASSERT_TRUE(Parse({"--date", "2028-02-29T18:30"}, o, err)) << err;
  EXPECT_EQ(o.date[0], 2028);
  EXPECT_EQ(o.date[2], 29);
  EXPECT_EQ(o.date[4], 30);
}

TEST(Options, TakesBothValueFormsAndTheLastOfARepeat) {
  Options o;
  std::string err;
  // The seed comes once in each form, 5 and then 8, and the later one has to win.
  ASSERT_TRUE(Parse({"--seed=5", "--scene", "Demo", "--seed", "8", "--server=http://127.0.0.1:8080"}, o, err)) << err;
  EXPECT_EQ(o.seed, 8u);
  EXPECT_EQ(o.scene, "Demo");
  EXPECT_EQ(o.server, "http://127.0.0.1:8080");
  EXPECT_FALSE(o.fps);  // no --fps: the player's setting paces the window
  ASSERT_TRUE(Parse({"--fps=0", "--pacing", "p.txt"}, o, err)) << err;
  // An optional equals 0 only when it holds a value, so this also tells an explicit --fps=0 from
  // no --fps at all.
  EXPECT_EQ(o.fps, 0);
  EXPECT_EQ(o.pacingFile, "p.txt");
  ASSERT_TRUE(Parse({"--window", "240x400"}, o, err)) << err;
  EXPECT_EQ(o.window[0], 240);
  EXPECT_EQ(o.window[1], 400);
  // On its own --bogus is an error; next to --help the parse must still succeed.
  Options help;
  ASSERT_TRUE(Parse({"--help", "--bogus"}, help, err));
  EXPECT_TRUE(help.help);
  EXPECT_NE(UsageText().find("--screenshot FILE"), std::string::npos);
}

// The end of the run itself still counts: at 4 s of a 4 s run the shot is allowed, at 4.5 s it is
// not. With --frames the length is frames times 1/60 s, so 60 frames last 1 s and 1.01 falls
// outside.
TEST(Options, AShotMustFallInsideTheRun) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
  } cases[] = {
      {{"--headless", "--seconds", "4", "--screenshot", "a.png", "--at", "4"}, true},  // the last frame
      {{"--headless", "--seconds", "4", "--screenshot", "a.png", "--at", "4.5"}, false},
      {{"--headless", "--frames", "60", "--screenshot", "a.png", "--at", "1.01"}, false},
      {{"--headless", "--screenshot", "a.png", "--at", "31"}, false},  // the default 30 s
      {{"--screenshot", "a.png", "--at", "300"}, true},                // a window runs until closed
      {{"--headless", "--replay", "r.replay", "--screenshot", "a.png", "--at", "300"}, true},  // as long as the run
  };
  for (auto& c : cases) {
    Options o;
    std::string err;
    EXPECT_EQ(Parse(c.args, o, err), c.ok) << c.args.back() << ": " << err;
    if (!c.ok) {
      // A refused row must fail for this reason and not through some other bad argument.
      EXPECT_NE(err.find("is past the end of the run"), std::string::npos) << err;
    }
  }
}

// Each row expects the whole error line, not a part of it. A missing value and an unusable one
// share a line, as the three --seconds rows show.
TEST(Options, RejectsBadArguments) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--seconds"}, "--seconds needs a number of seconds >= 0"},
      {{"--seconds", "-1"}, "--seconds needs a number of seconds >= 0"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds >= 0"},
      {{"--frames", "1.5"}, "--frames needs a whole number >= 0"},
      {{"--seconds", "1", "--frames", "2"}, "give --seconds or --frames, not both"},
      {{"--language", "XX"}, "--language needs one of EN RU FR DE ES PT SA JP KR CN VN"},
      {{"--server", "ftp://x"}, "--server needs an http:// or https:// address"},
      {{"--server"}, "--server needs an http:// or https:// address"},
      {{"--link-host", "x"}, "--link-host needs an http:// or https:// address"},
      {{"--at", "3"}, "--at goes with --screenshot"},
      {{"--bogus"}, "unknown argument '--bogus'"},
      {{"Demo"}, "unknown argument 'Demo'"},
      {{"--a\nb"}, "unknown argument '--a\\x0ab'"},  // still one line
      {{"--scene"}, "--scene needs a scene name"},
      {{"--scene="}, "--scene needs a scene name"},
      {{"--date", "2027-02-29"}, "--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
      {{"--date", "2026-02-30"}, "--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
      {{"--date", "2026-1-5"}, "--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
      {{"--date", "2026-01-05T25:00"}, "--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM"},
      {{"--pacing"}, "--pacing needs a file"},
      {{"--replay"}, "--replay needs a replay file"},
      {{"--replay", "r.replay", "--input", "s.txt"}, "--replay plays its own input: not with --input"},
      {{"--window", "480"}, "--window needs a size WxH in pixels, 120..4096 each (e.g. 480x800)"},
      {{"--window", "100x800"}, "--window needs a size WxH in pixels, 120..4096 each (e.g. 480x800)"},
      {{"--window", "480x800x2"}, "--window needs a size WxH in pixels, 120..4096 each (e.g. 480x800)"},
      {{"--headless", "--pacing", "p.txt"}, "--pacing measures a window, not a --headless run"},
      {{"--fps", "1001"}, "--fps needs a whole number 0..1000 (0: uncapped)"},
  };
  for (auto& c : cases) {
    Options o;
    std::string err;
    EXPECT_FALSE(Parse(c.args, o, err)) << c.error;
    EXPECT_EQ(err, c.error);
  }
}

}  // namespace
}  // namespace app
