#pragma once
// Tasks: C++20 coroutines the world resumes between frames.
//
//   tv::Task Blink(Lamp* lamp) {
//     for (int i = 0; i < 3; ++i) {
//       lamp->Toggle();
//       co_await tv::Seconds(0.5f);            // scaled time: frozen at time scale 0
//     }
//     co_await tv::NextFrame{};
//     co_await tv::Until([&] { return lamp->ready; });
//     co_await request;                          // anything with `bool IsDone() const`
//     co_await OtherTask();                      // runs the child to its end first
//   }
//   component->StartTask(Blink(lamp));           // runs at once up to the first co_await
//
// Tasks are resumed once per frame, after the timers. A task owned by a component is stopped (its
// coroutine frame destroyed) when the component's object becomes inactive or is destroyed.
// Does not: run on other threads, return values, or propagate exceptions (an escaping one terminates).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace tv {

struct Seconds {
  float seconds;
};
struct SecondsRealtime {
  float seconds;
};
struct NextFrame {};
struct Until {
  std::function<bool()> condition;
};

template <class R>
concept DoneFlag = requires(const R& r) {
  { r.IsDone() } -> std::convertible_to<bool>;
};

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  bool valid() const { return static_cast<bool>(h_); }
  bool IsDone() const;
  // Resumes the task if what it waits for has come; returns true once it has finished.
  bool Poll();

 private:
  Handle h_;
};

struct Task::promise_type {
  enum class Wait : uint8_t { None, Scaled, Unscaled, Frame, Condition, Flag, Child };
  Wait wait = Wait::None;
  double until = 0;
  int64_t frame = 0;
  std::function<bool()> condition;
  const void* flagObject = nullptr;
  bool (*flagDone)(const void*) = nullptr;
  Task child;

  Task get_return_object() { return Task(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  std::suspend_always await_transform(Seconds s);
  std::suspend_always await_transform(SecondsRealtime s);
  std::suspend_always await_transform(NextFrame);
  std::suspend_always await_transform(Until u);
  template <DoneFlag R>
  std::suspend_always await_transform(const R& r) {
    wait = Wait::Flag;
    flagObject = &r;
    flagDone = [](const void* o) { return static_cast<bool>(static_cast<const R*>(o)->IsDone()); };
    return {};
  }
  struct ChildAwaiter {
    promise_type* self;
    bool await_ready() const noexcept { return self->child.IsDone(); }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { self->child = Task(); }
  };
  ChildAwaiter await_transform(Task&& t);

  bool Ready() ;
};

}  // namespace tv
