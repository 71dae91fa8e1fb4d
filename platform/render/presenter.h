#pragma once
// The presentation layer as the app drives it: a window (or none), device events into tv::Input, and
// one rendered frame of the world per call.
//
//   auto presenter = tv::CreatePresenter(options, &error);   // null presenter when options.headless
//   while (presenter->PumpEvents(input, now)) { ...step the world...; presenter->Render(world); }
//
// Does not: step the world, own the frame loop, or decide the frame order (the app does).

#include <functional>
#include <memory>
#include <string>

namespace tv {

class World;
class Input;
namespace ui {
struct DrawList;
}

struct PresenterOptions {
  bool headless = false;      // no window and no sound card; stepped as fast as the CPU allows
  bool offscreen = false;     // headless, but with an offscreen GL context so screenshots work
  bool fullscreen = false;
  int width = 480;            // portrait by default
  int height = 800;
  int fps = 60;               // frame rate of the windowed game at the start; 0 = uncapped
  std::string title = "Tollvane";
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Feeds this frame's device events into `input` (at input time `now`). False once the player
  // closed the window.
  virtual bool PumpEvents(Input& input, double now) = 0;
  // Draws the world's cameras and interface, and presents it.
  virtual void Render(World& world) = 0;
  // Renders the current frame offscreen and writes a PNG; false with a one-line reason.
  virtual bool WriteScreenshot(World& world, const std::string& pngPath, std::string* error) = 0;
  // Sleeps what is left of the frame under the frame cap (windowed only).
  virtual void WaitForFrameCap() {}
  // Holds the windowed game to `fps` frames a second from now on (0: uncapped): by the display's vsync
  // where its refresh rate allows, else by a timed wait (sleep, then spin to the deadline).
  virtual void SetFrameRate(int fps) { (void)fps; }
  // Whether the display's vsync paces the frames at the moment (else the timed wait does).
  virtual bool vsync() const { return false; }
  // Draw calls of the last rendered frame.
  virtual int drawCalls() const { return 0; }
  // Where the interface's draw list comes from (the interface system's Build(width, height)); drawn
  // over the 3D scene. Unset or returning null: the scene alone.
  using InterfaceSource = std::function<const ui::DrawList*(int width, int height)>;
  virtual void SetInterfaceSource(InterfaceSource source) { (void)source; }
  // Size of what Render draws into, in pixels (0 x 0 for the null presenter).
  virtual int width() const { return 0; }
  virtual int height() const { return 0; }
};

// A window with a GLES 3 renderer, or the null presenter when options.headless. Null with a one-line
// error when a window was asked for and cannot be made.
std::unique_ptr<Presenter> CreatePresenter(const PresenterOptions& options, std::string* error);
// The presenter used by headless runs: no window, no GL; screenshots fail with a clear message.
std::unique_ptr<Presenter> CreateNullPresenter();

}  // namespace tv
