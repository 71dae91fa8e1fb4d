// The SDL2 presenter: a window (or an offscreen surface) with a GLES 3.0 context, device events into
// tv::Input, the frame drawn by GlRenderer, PNG screenshots through a framebuffer object.
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/render/frame_builder.h"
#include "platform/render/frame_pacing.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/presenter.h"
#include "platform/render/screenshot.h"
#include "platform/render/sdl_input.h"
#include "platform/scene/verbose.h"

namespace tv {
namespace {

class SdlPresenter final : public Presenter {
 public:
  ~SdlPresenter() override {
    gl_.reset();  // GL objects go while the context is current
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (sdlStarted_) SDL_QuitSubSystem(subsystems_);
  }

  bool Open(const PresenterOptions& o, std::string* error) {
    options_ = o;
    if (o.offscreen && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (o.headless ? 0u : SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(subsystems_) != 0) return Fail(error, "cannot start the video system");
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (o.headless) flags |= SDL_WINDOW_HIDDEN;
    int w = o.width > 0 ? o.width : 480, h = o.height > 0 ? o.height : 800;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return Fail(error, "cannot open a window");
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return Fail(error, "cannot make a GLES 3.0 context");
    gl_ = std::make_unique<GlRenderer>();
    std::string why;
    if (!gl_->Init(&why)) return Fail(error, why);
    UpdateSize();
    input_.screen = {static_cast<float>(width_), static_cast<float>(height_)};
    SDL_StopTextInput();  // off until a field wants typing, so no input method opens in a run
    SetFrameRate(o.fps);
    return true;
  }

  bool PumpEvents(Input& input, double now) override {
    input.SetScreenSize(input_.screen);
    if (input.textEntry() != input_.typing) {
      input_.typing = input.textEntry();
      input_.typing ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (MapSdlEvent(e, now, input, input_)) {
        case SdlEventResult::Quit:
          open = false;
          break;
        case SdlEventResult::ControllerAdded:
          if (SDL_IsGameController(e.cdevice.which))
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
          break;
        case SdlEventResult::Resized:
          UpdateSize();
          break;
        case SdlEventResult::None:
          break;
      }
    }
    return open;
  }

  void Render(World& world) override {
    if (options_.headless) return;  // headless frames are only drawn for screenshots
    UpdateSize();
    builder_.Build(world, width_, height_, packet_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_->Draw(packet_, Interface());
    SDL_GL_SwapWindow(window_);
  }

  bool WriteScreenshot(World& world, const std::string& path, std::string* error) override {
    // The requested size, so a screenshot does not depend on the window manager.
    int w = options_.width > 0 ? options_.width : width_, h = options_.height > 0 ? options_.height : height_;
    GLuint fbo = 0, rb[2] = {0, 0};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
      builder_.Build(world, w, h, packet_);
      gl_->Draw(packet_, Interface());
      std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
      ok = WritePng(path, w, h, pixels.data(), true, error);
    } else if (error) {
      *error = "cannot make an offscreen framebuffer";
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb);
    glDeleteFramebuffers(1, &fbo);
    return ok;
  }

  // The display's vsync paces the frames when the rate divides its refresh and the driver takes the swap
  // interval; otherwise the pacer's timed wait does. A driver can accept an interval and still not
  // wait on it (a virtual display does that), so vsync is on trial for its first frames: the pacer
  // holds only half a frame meanwhile, and frames that come faster than the rate hand pacing back to it.
  void SetFrameRate(int fps) override {
    rate_ = std::max(fps, 0);
    swapInterval_ = 0;
    if (!options_.headless && rate_ > 0) {
      SDL_DisplayMode mode;
      const int display = SDL_GetWindowDisplayIndex(window_);
      const int refresh = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
      const int k = refresh > 0 ? (refresh + rate_ / 2) / rate_ : 0;
      if (k >= 1 && std::abs(refresh - k * rate_) <= 1 && SDL_GL_SetSwapInterval(k) == 0) swapInterval_ = k;
    }
    if (swapInterval_ == 0) SDL_GL_SetSwapInterval(0);
    trialFrames_ = 0;
    trusted_ = false;
    pacer_.SetRate(swapInterval_ > 0 ? rate_ * 2 : rate_);
    lastWait_ = {};
  }
  bool vsync() const override { return swapInterval_ > 0; }

  void WaitForFrameCap() override {
    if (options_.headless) return;
    if (swapInterval_ > 0 && !trusted_) TryVsync();
    pacer_.Wait();
  }

  int drawCalls() const override { return gl_ ? gl_->drawCalls() : 0; }
  void SetInterfaceSource(InterfaceSource source) override { interface_ = std::move(source); }
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
  }
  void UpdateSize() {
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(window_, &width_, &height_);
  }
  // One frame of the vsync trial: after a few frames to settle, the median interval decides.
  void TryVsync() {
    const auto now = std::chrono::steady_clock::now();
    const bool first = lastWait_ == std::chrono::steady_clock::time_point{};
    const double interval = std::chrono::duration<double>(now - lastWait_).count();
    lastWait_ = now;
    if (first) return;
    constexpr int kSettle = 6;
    if (++trialFrames_ <= kSettle) return;
    trial_[static_cast<size_t>(trialFrames_ - kSettle - 1)] = interval;
    if (trialFrames_ - kSettle < static_cast<int>(trial_.size())) return;
    auto mid = trial_.begin() + static_cast<long>(trial_.size() / 2);
    std::nth_element(trial_.begin(), mid, trial_.end());
    if (*mid >= 0.8 / rate_) {
      trusted_ = true;
      pacer_.SetRate(0);
    } else {
      VerboseLine("tollvane: the display does not wait on vsync; frames are paced by the clock");
      SDL_GL_SetSwapInterval(0);
      swapInterval_ = 0;
      pacer_.SetRate(rate_);
    }
  }
  const ui::DrawList* Interface() { return interface_ ? interface_(packet_.width, packet_.height) : nullptr; }

  PresenterOptions options_;
  Uint32 subsystems_ = 0;
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  std::vector<SDL_GameController*> controllers_;
  SdlInputState input_;
  FrameBuilder builder_;
  FramePacket packet_;
  InterfaceSource interface_;
  int width_ = 0, height_ = 0;
  FramePacer pacer_;
  int rate_ = 0;
  int swapInterval_ = 0;  // 0: the pacer's wait paces the frames
  bool trusted_ = false;  // vsync has shown it waits
  int trialFrames_ = 0;
  std::array<double, 24> trial_{};
  std::chrono::steady_clock::time_point lastWait_{};
};

}  // namespace

std::unique_ptr<Presenter> CreatePresenter(const PresenterOptions& options, std::string* error) {
  if (options.headless && !options.offscreen) return CreateNullPresenter();
  auto p = std::make_unique<SdlPresenter>();
  if (!p->Open(options, error)) return nullptr;
  return p;
}

}  // namespace tv
