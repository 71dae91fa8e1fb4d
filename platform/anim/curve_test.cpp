/*
 * Checks curve sampling, time wrapping and the clip parser, largely through tables whose rows pair
 * an input with the expected result. Sampled curves go through a helper that prepares them first,
 * as smooth ones need.
 */
#include "platform/anim/anim_clip.h"
#include "platform/anim/curve.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

Curve Make(Interp interp, std::vector<Keyframe> keys) {
  Curve c;
  c.interp = interp;
  c.keys = std::move(keys);
  c.Prepare();
  return c;
}

TEST(Curve, Sampling) {
  const Curve linear = Make(Interp::Linear, {{0, 0}, {1, 10}, {3, 0}});
  const Curve step = Make(Interp::Step, {{0, 0}, {1, 10}, {3, 0}});
  // With two keys both automatic slopes are 0, so at 0.1 the curve gives 3 * 0.01 - 2 * 0.001 =
  // 0.028.
  const Curve ease = Make(Interp::Smooth, {{0, 0}, {1, 1}});
  // The false flags keep Prepare from replacing the slopes; with automatic ones both ends would be
  // flat and time 0.25 would give 0.156 instead of 0.25.
  const Curve slopes = Make(Interp::Smooth, {{0, 0, 0, 1, false}, {1, 1, 1, 0, false}});  // a straight line
  struct Row { const char* why; const Curve* c; float t, want; };
  const Row rows[] = {
      {"linear between keys", &linear, 0.5f, 5.f},
      {"linear on the way down", &linear, 2.f, 5.f},
      {"exactly on a key", &linear, 1.f, 10.f},
      {"before the first key holds it", &linear, -1.f, 0.f},
      {"after the last key holds it", &linear, 9.f, 0.f},
      {"step holds the key before", &step, 0.99f, 0.f},
      {"step jumps at the key", &step, 1.f, 10.f},
      {"smooth ends ease: half way is half", &ease, 0.5f, 0.5f},
      {"smooth ends ease: slow start", &ease, 0.1f, 0.028f},
      {"given slopes are honoured", &slopes, 0.25f, 0.25f},
  };
  for (const Row& r : rows) EXPECT_NEAR(r.c->Sample(r.t), r.want, 1e-3f) << r.why;
}

TEST(Curve, WrapModes) {
  struct Row { WrapMode wrap; float t, want; };
  // The length is 1 throughout: ping-pong at 1.25 is 0.25 back from the end, and at 2.25 it has
  // begun its second round trip.
  const Row rows[] = {
      {WrapMode::Once, 0.5f, 0.5f},         {WrapMode::Once, 1.5f, 1.f},
      {WrapMode::ClampForever, 7.f, 1.f},   {WrapMode::Loop, 2.25f, 0.25f},
      {WrapMode::Loop, -0.25f, 0.75f},      {WrapMode::PingPong, 1.25f, 0.75f},
      {WrapMode::PingPong, 2.25f, 0.25f},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(WrapTime(r.t, 1.f, r.wrap), r.want, 1e-5f) << static_cast<int>(r.wrap) << " at " << r.t;
  }
  EXPECT_EQ(WrapTime(5.f, 0.f, WrapMode::Loop), 0.f);  // an empty clip never divides by zero
}

TEST(AnimClipFile, ReadsChannelsEventsAndLength) {
  AnimClip c;
  std::string error;
  ASSERT_TRUE(ParseAnimClip(R"({"wrap":"loop","channels":[
      {"path":"Panel","property":"localScale","keys":{"x":[[0,0.8],[0.3,1]],"y":[[0,0.8],[0.5,1]]}},
      {"property":"alpha","interp":"linear","keys":[[0,0],[0.2,1]]}],
      "events":[{"time":0.4,"call":"Late"},{"time":0.1,"call":"Early"}]})",
                            c, &error))
      << error;
  EXPECT_EQ(c.wrap, WrapMode::Loop);
  // The x and y keys become a channel each, and the plain list of alpha keys a third.
  ASSERT_EQ(c.channels.size(), 3u);
  EXPECT_EQ(c.channels[1].part, 1);
  EXPECT_EQ(c.channels[2].path, "");
  // The y keys end at 0.5, later than the x and alpha keys and the event at 0.4.
  EXPECT_FLOAT_EQ(c.length, 0.5f);  // the last key
  EXPECT_EQ(c.events.front().call, "Early");  // sorted by time
}

TEST(AnimClipFile, BadFilesAreRefusedWithAReason) {
  struct Row { const char* json; const char* mentions; };
  // Each row has one fault, and the message must mention it. Two keys at the same time are
  // refused, so the keys of a channel must strictly increase in time.
  const Row rows[] = {
      {"[1,2]", "JSON object"},
      {R"({"wrap":"sometimes"})", "wrap"},
      {R"({"channels":[{"property":"alpha","keys":[[0,1],[0,2]]}]})", "not later"},
      {R"({"channels":[{"property":"alpha","keys":[[0]]}]})", "[time, value]"},
      {R"({"channels":[{"property":"color","keys":{"q":[[0,1]]}}]})", "q"},
      {R"({"channels":[{"keys":[[0,1]]}]})", "property"},
      {R"({"events":[{"time":-1,"call":"X"}]})", "events[0]"},
      {R"({"lenght":1})", "lenght"},
  };
  for (const Row& r : rows) {
    AnimClip c;
    std::string error;
    EXPECT_FALSE(ParseAnimClip(r.json, c, &error)) << r.json;
    EXPECT_NE(error.find(r.mentions), std::string::npos) << r.json << ": " << error;
  }
}

}  // namespace
}  // namespace tv
