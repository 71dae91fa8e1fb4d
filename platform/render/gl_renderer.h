#pragma once
// The GLES 3 backend: draws a FramePacket (and the interface's draw list) into the bound framebuffer.
// Needs a current GLES 3.0 context; include only from presenter code.
//
//   tv::GlRenderer gl;
//   if (!gl.Init(&error)) ...;
//   gl.Draw(packet, uiList);      // uiList may be null
//
// Meshes are copied to the GPU on first use and again when their version changes; one streaming buffer
// carries every instance of the frame. Does not: create contexts, present, or read pixels back.

#include <cstdint>
#include <memory>
#include <string>

namespace tv {

struct FramePacket;
namespace ui {
struct DrawList;
}

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  bool Init(std::string* error);
  void Draw(const FramePacket& packet, const ui::DrawList* ui);
  int drawCalls() const { return drawCalls_; }

 private:
  struct State;
  std::unique_ptr<State> s_;
  int drawCalls_ = 0;
};

}  // namespace tv
