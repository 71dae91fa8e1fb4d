/*
 * Checks the UI arithmetic with plain values and no scene: screen size to canvas units, anchored
 * rectangles, partly filled images, and scrolling along one axis. Most tests walk a table of cases
 * whose `why` text is printed on failure. Layout and fill tests compare returned or filled-in
 * geometry with numbers worked out by hand. The scroll test instead drives one object through
 * time, in the order begin, drag, end, update, because each step builds on the position and
 * velocity left by the last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/image_fill.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scroll_motion.h"

namespace tv::ui {
namespace {

TEST(RectLayout, CanvasAndAnchorsAtThreeScreenSizes) {
  // A bottom-centre button 200 x 80, 40 units above the edge; a full-width header 100 high.
  RectPlacement button;
  button.anchorMin = button.anchorMax = {0.5f, 1};
  button.pivot = {0.5f, 1};
  button.size = {200, 80};
  button.offset = {0, -40};
  RectPlacement header;
  header.anchorMin = {0, 0};
  header.anchorMax = {1, 0};
  header.pivot = {0.5f, 0};
  header.size = {-20, 100};  // 10 units margin left and right
  struct {
    const char* why;
    int w, h;
    float scale, canvasH;
  } cases[] = {
      {"reference size", 480, 800, 1, 800},
      {"tall phone keeps the width", 1080, 2340, 2.25f, 1040},
      {"wide tablet", 1536, 2048, 3.2f, 640},
  };
  for (const auto& c : cases) {
    // With the default settings the width sets the scale: 1080 / 480 = 2.25, so the canvas height
    // is 2340 / 2.25 = 1040.
    const CanvasScale cs = ScaleCanvas(c.w, c.h);
    EXPECT_FLOAT_EQ(cs.scale, c.scale) << c.why;
    EXPECT_FLOAT_EQ(cs.width, 480) << c.why;
    EXPECT_FLOAT_EQ(cs.height, c.canvasH) << c.why;
    const UiRectF screen{0, 0, cs.width, cs.height};
    // The anchor sits at x 240 and the pivot halves the width, so x = 240 - 100 = 140. The bottom
    // edge is 40 above the canvas end, so y = canvasH - 40 - 80.
    EXPECT_EQ(ResolveRect(screen, button), (UiRectF{140, c.canvasH - 120, 200, 80})) << c.why;
    EXPECT_EQ(ResolveRect(screen, header), (UiRectF{10, 0, 460, 100})) << c.why;
  }
}

TEST(RectLayout, MatchingHeightAndBadScreens) {
  // A match of 1 lets the height decide: 2340 / 800 = 2.925, and 1080 / 2.925 gives about 369.23
  // units of width.
  const CanvasScale h = ScaleCanvas(1080, 2340, {480, 800}, 1);
  EXPECT_FLOAT_EQ(h.height, 800);
  EXPECT_NEAR(h.width, 369.23f, 0.01f);
  const CanvasScale zero = ScaleCanvas(0, 0);  // a minimised window must not divide by zero
  EXPECT_EQ(zero.scale, 1);
}

TEST(RectLayout, NestedStretchAndPivot) {
  RectPlacement fill;
  fill.anchorMin = {0, 0};
  fill.anchorMax = {1, 1};
  // Where the anchors are apart, size is added to the span between them: 200 - 20 = 180 wide, with
  // the 20 split evenly by the default pivot.
  fill.size = {-20, -20};
  const UiRectF parent{100, 50, 200, 100};
  EXPECT_EQ(ResolveRect(parent, fill), (UiRectF{110, 60, 180, 80}));
  RectPlacement corner;  // top-right corner, pivot at its own top-right
  corner.anchorMin = corner.anchorMax = {1, 0};
  corner.pivot = {1, 0};
  corner.size = {30, 20};
  // The right edge stays on the parent's: 100 + 200 - 30 = 270.
  EXPECT_EQ(ResolveRect(parent, corner), (UiRectF{270, 50, 30, 20}));
  RectPlacement inverted = fill;  // margins larger than the parent give an empty rect, not a negative one
  inverted.size = {-500, -500};
  EXPECT_EQ(ResolveRect(parent, inverted).w, 0);
}

// Taking the absolute value makes either winding count the same, so clockwise and
// counter-clockwise fills share one check. A shape with no points has area 0.
float Area(const FillShape& s) {
  // Shoelace over the outline (fan: centre then the edge points; quad: its four corners).
  double a = 0;
  for (int i = 0; i < s.count; ++i) {
    const FillPoint& p = s.points[i];
    // The modulo closes the outline; for a fan the last edge leads back to the centre.
    const FillPoint& q = s.points[(i + 1) % s.count];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return static_cast<float>(std::fabs(a) * 0.5);
}

TEST(ImageFill, FilledShareMatchesTheAmount) {
  // A 100 x 100 rect makes the expected area simply amount * 10000, and its offset from zero
  // catches fills that ignore the rect's position.
  const UiRectF r{10, 20, 100, 100}, uv{0, 0, 1, 1};
  struct {
    const char* why;
    FillMethod method;
    FillOrigin origin;
    bool clockwise;
    float amount, area;
  } cases[] = {
      {"bar from the left", FillMethod::Horizontal, FillOrigin::Left, true, 0.3f, 3000},
      {"bar from the right", FillMethod::Horizontal, FillOrigin::Right, true, 0.3f, 3000},
      {"bar from the bottom", FillMethod::Vertical, FillOrigin::Bottom, true, 0.75f, 7500},
      {"radial quarter", FillMethod::Radial, FillOrigin::Top, true, 0.25f, 2500},
      {"radial half, counter-clockwise", FillMethod::Radial, FillOrigin::Top, false, 0.5f, 5000},
      {"radial three quarters from the left", FillMethod::Radial, FillOrigin::Left, true, 0.75f, 7500},
      {"radial one eighth ends at a corner", FillMethod::Radial, FillOrigin::Top, true, 0.125f, 1250},
      {"over full clamps", FillMethod::Radial, FillOrigin::Top, true, 3, 10000},
      {"empty", FillMethod::Vertical, FillOrigin::Bottom, true, 0, 0},
      {"not a number is empty", FillMethod::Horizontal, FillOrigin::Left, true, NAN, 0},
  };
  // One shape serves every case, so a fill must replace the previous outline: the empty row
  // follows a full one and would otherwise still measure 10000.
  FillShape s;
  for (const auto& c : cases) {
    FillImage(r, uv, c.method, c.origin, c.clockwise, c.amount, s);
    EXPECT_NEAR(Area(s), c.area, 1) << c.why;
  }
}

TEST(ImageFill, PartsKeepTheirPlaceAndUv) {
  FillShape s;
  // The sprite's own uv starts at 0.5 and is 0.5 wide, so the right half begins at 0.5 + 0.5 * 0.5
  // = 0.75.
  FillImage({0, 0, 100, 50}, {0.5f, 0, 0.5f, 1}, FillMethod::Horizontal, FillOrigin::Right, true, 0.5f, s);
  ASSERT_EQ(s.count, 4);
  EXPECT_FLOAT_EQ(s.points[0].x, 50);   // right half of the rect ...
  EXPECT_FLOAT_EQ(s.points[0].u, 0.75f);  // ... shows the right half of the sprite
  FillImage({0, 0, 100, 100}, {0, 0, 1, 1}, FillMethod::Vertical, FillOrigin::Bottom, true, 0.25f, s);
  EXPECT_FLOAT_EQ(s.points[0].y, 75);  // bottom quarter
  FillImage({0, 0, 100, 100}, {0, 0, 1, 1}, FillMethod::Radial, FillOrigin::Top, true, 0.25f, s);
  ASSERT_TRUE(s.fan);
  EXPECT_FLOAT_EQ(s.points[1].x, 50);  // starts straight up from the centre
  EXPECT_FLOAT_EQ(s.points[1].y, 0);
  EXPECT_NEAR(s.points[s.count - 1].x, 100, 1e-3);  // a clockwise quarter ends at the right edge
  EXPECT_NEAR(s.points[s.count - 1].y, 50, 1e-3);
}

TEST(ScrollMotion, EdgesAndInertia) {
  constexpr float dt = 1 / 60.f;
  struct {
    const char* why;
    ScrollEdges edges;
    float content;
    float drag;  // total finger travel toward the start (negative scrolls forward)
    // A negative maximum skips the upper check. For a positive drag the minimum is a strict bound.
    float maxDuringDrag, minDuringDrag;
    // -1 means no fixed resting place: the case then only has to travel past the release point and
    // stay within range.
    float atRest;
  } cases[] = {
      {"drag within range, inertia carries on", ScrollEdges::Elastic, 1200, -300, 300, 300, -1},
      {"elastic past the start, springs back", ScrollEdges::Elastic, 1200, 200, -1, -200, 0},
      {"elastic past the end, springs back", ScrollEdges::Elastic, 1200, -1500, 1200, 800, 800},
      {"clamped never passes the end", ScrollEdges::Clamped, 1200, -1500, 800, 800, 800},
      {"content shorter than the view cannot move", ScrollEdges::Clamped, 300, -100, 0, 0, 0},
      {"short content, elastic, returns to 0", ScrollEdges::Elastic, 300, -100, 100, 1, 0},
  };
  for (const auto& c : cases) {
    ScrollAxis a;
    // The furthest resting position is content minus view, here 1200 - 400 = 800.
    a.viewSize = 400;
    a.contentSize = c.content;
    a.edges = c.edges;
    a.BeginDrag();
    for (int i = 0; i < 10; ++i) a.Drag(c.drag / 10, dt);
    if (c.maxDuringDrag >= 0) {
      EXPECT_LE(a.position, c.maxDuringDrag + 1e-3f) << c.why;
    }
    if (c.drag > 0) {
      EXPECT_LT(a.position, 0) << c.why;
      EXPECT_GT(a.position, c.minDuringDrag) << c.why;  // softened: less than the finger moved
    } else {
      EXPECT_GE(a.position, c.minDuringDrag - 1e-3f) << c.why;
    }
    a.EndDrag();
    const float released = a.position;
    // 600 steps are ten simulated seconds, enough for inertia and spring to settle.
    for (int i = 0; i < 600; ++i) a.Update(dt);
    if (c.atRest >= 0) {
      EXPECT_NEAR(a.position, c.atRest, 0.01f) << c.why;
    } else {
      EXPECT_GT(a.position, released) << c.why;  // the fling went on after the finger left
      EXPECT_LE(a.position, a.MaxPosition()) << c.why;
    }
    // Exact equality: the motion must come to a full stop, not just fade towards zero.
    EXPECT_EQ(a.velocity, 0) << c.why;
  }
}

TEST(ScrollMotion, NormalizedPositionIsClamped) {
  ScrollAxis a;
  a.viewSize = 100;
  a.contentSize = 300;
  a.SetNormalized(2);
  EXPECT_EQ(a.position, 200);
  EXPECT_EQ(a.Normalized(), 1);
  a.contentSize = 50;
  // Position is still 200 here, but content shorter than the view leaves no range to divide by, so
  // the result is 0.
  EXPECT_EQ(a.Normalized(), 0);
}

}  // namespace
}  // namespace tv::ui
