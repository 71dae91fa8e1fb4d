#pragma once
// The motion of a scroll view along one axis: drag, inertia after release, elastic or hard edges.
//
//   ScrollAxis axis;                       // position 0 shows the start of the content
//   axis.viewSize = 400; axis.contentSize = 1200;
//   axis.BeginDrag();
//   axis.Drag(-30, dt);                    // finger moved 30 units toward the start, during dt
//   axis.EndDrag();                        // keeps the finger's speed as inertia
//   axis.Update(dt);                       // each frame: inertia, then springs back past an edge
//   content offset on screen = -axis.position
//
// Does not: know about pointers, widgets or the other axis; one ScrollAxis per scrolling direction.

namespace tv::ui {

enum class ScrollEdges : int { Elastic, Clamped, Unrestricted };

struct ScrollAxis {
  float viewSize = 0;
  float contentSize = 0;
  float position = 0;  // how far the content is scrolled; 0 .. MaxPosition() at rest
  float velocity = 0;  // units per second, toward larger positions
  ScrollEdges edges = ScrollEdges::Elastic;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed left after one second
  float elasticity = 0.1f;  // seconds to spring back, roughly
  bool dragging = false;

  float MaxPosition() const { return contentSize > viewSize ? contentSize - viewSize : 0; }
  // Position the finger asks for, before edges soften or stop it.
  void BeginDrag();
  void Drag(float delta, float dt);  // delta: content moves by -delta (finger toward the start: negative)
  void EndDrag();
  void Update(float dt);
  // A mouse wheel's step: moves the position by `delta`, kept inside the range, stopping any motion.
  // Ignored while a finger drags.
  void Wheel(float delta);
  // Scroll to a fraction 0..1 of the range, stopping any motion.
  void SetNormalized(float t);
  float Normalized() const;

 private:
  float dragRaw_ = 0;
  float springVelocity_ = 0;
};

}  // namespace tv::ui
