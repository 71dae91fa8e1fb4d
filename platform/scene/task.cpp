/*
 * Runs coroutines that are advanced by polling. Each co_await goes through an await_transform
 * overload, which records in the promise what to wait for; Poll resumes the body once Ready says
 * that wait is over. Times and frames come from the current World's clock, so a World must exist
 * while a task starts a wait or is checked.
 */
#include "platform/scene/task.h"

#include <cstdio>
#include <exception>

#include "platform/scene/world.h"

namespace tv {

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    // The frame held so far is destroyed first, since this Task owns it.
    if (h_) h_.destroy();
    h_ = std::exchange(o.h_, {});
  }
  return *this;
}

Task::~Task() {
  if (h_) h_.destroy();
}

bool Task::IsDone() const { return !h_ || h_.done(); }

bool Task::Poll() {
  if (IsDone()) return true;
  auto& p = h_.promise();
  if (p.Ready()) {
    // Cleared before resuming, because the body may set its next wait during resume().
    p.wait = promise_type::Wait::None;
    h_.resume();
  }
  return h_.done();
}

void Task::promise_type::unhandled_exception() {
  std::fprintf(stderr, "task: an exception escaped a task\n");
  std::terminate();
}

static const Clock& TaskClock() { return World::Current()->clock(); }

std::suspend_always Task::promise_type::await_transform(Seconds s) {
  wait = Wait::Scaled;
  until = TaskClock().sinceStart + s.seconds;
  return {};
}

std::suspend_always Task::promise_type::await_transform(SecondsRealtime s) {
  wait = Wait::Unscaled;
  until = TaskClock().unscaledSinceStart + s.seconds;
  return {};
}

std::suspend_always Task::promise_type::await_transform(NextFrame) {
  wait = Wait::Frame;
  // Ready needs a strictly greater frameCount, so a second poll within the same frame does not
  // resume the task.
  frame = TaskClock().frameCount;
  return {};
}

std::suspend_always Task::promise_type::await_transform(Until u) {
  wait = Wait::Condition;
  condition = std::move(u.condition);
  return {};
}

Task::promise_type::ChildAwaiter Task::promise_type::await_transform(Task&& t) {
  child = std::move(t);
  child.Poll();  // a child starts at once, like any task
  wait = Wait::Child;
  return ChildAwaiter{this};
}

bool Task::promise_type::Ready() {
  const Clock& c = TaskClock();
  switch (wait) {
    case Wait::None: return true;
    // The small tolerance absorbs rounding: a 0.5 second wait begun at 2.0 ends at 2.5, and a
    // clock at 2.4999999999 already passes.
    case Wait::Scaled: return c.sinceStart >= until - 1e-9;
    case Wait::Unscaled: return c.unscaledSinceStart >= until - 1e-9;
    case Wait::Frame: return c.frameCount > frame;
    case Wait::Condition: return condition();
    case Wait::Flag: return flagDone(flagObject);
    // Polling the parent is what advances the child, and the parent continues in the same poll
    // that finishes it.
    case Wait::Child: return child.Poll();
  }
  return true;
}

}  // namespace tv
