#pragma once
// The interface's output for one frame: a flat list of 2D triangles the renderer draws over the 3D scene.
//
// How to draw it:
//   for (const UiBatch& b : list.batches) {
//     const UiTexturePage* page = list.Page(b.texture);   // null: untextured, sample white
//     if (page && page->version != uploadedVersion[page->id]) re-upload page->pixels;
//     set scissor from b.scissor (if b.scissor.enabled), bind the page's texture,
//     draw b.indexCount indices from list.indices starting at b.firstIndex (triangles).
//   }
//
// Conventions:
//   - Positions are screen pixels, origin at the top-left corner, y pointing down, screen size in
//     list.screenWidth x list.screenHeight. Scissor rectangles use the same space.
//   - uv is normalised 0..1 over the page, v = 0 on the page's first (top) row of pixels.
//   - Colour is straight (not premultiplied) RGBA8; blend with src-alpha / one-minus-src-alpha.
//   - An Alpha8 page holds coverage (text glyphs): the fragment is vertex colour with alpha
//     multiplied by the sampled value. An Rgba8 page (sprites, pictures) is multiplied by the
//     vertex colour. Texture id 0 means no texture: the vertex colour alone.
//   - Batches are in back-to-front order; draw them in list order with depth test off.
//
// Does not:
//   - own the pixels: pages belong to the glyph atlas, the sprite atlas or a picture and outlive
//     the frame; the renderer copies them to the GPU when `version` changes.
//   - allocate in the frame once warmed: vectors are cleared, not freed, between frames.
//   - know about widgets; it is the end of the interface pipeline.

#include <cstdint>
#include <vector>

namespace tv::ui {

enum class PixelFormat : uint8_t { Alpha8, Rgba8 };

// A CPU-side picture the renderer mirrors on the GPU. `version` grows each time pixels or size change.
struct UiTexturePage {
  uint32_t id = 0;  // non-zero, unique among pages
  PixelFormat format = PixelFormat::Rgba8;
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;  // width * height * (1 or 4) bytes, rows top to bottom
  uint64_t version = 0;
  bool smooth = true;  // linear filtering (glyphs and sprites); false for nearest
};

struct UiVertex {
  float x = 0, y = 0;  // screen pixels
  float u = 0, v = 0;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct ScissorRect {
  bool enabled = false;
  int x = 0, y = 0, width = 0, height = 0;  // screen pixels, top-left origin
};

struct UiBatch {
  uint32_t texture = 0;  // UiTexturePage::id, 0 for none
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  ScissorRect scissor;
};

struct DrawList {
  int screenWidth = 0;
  int screenHeight = 0;
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  std::vector<const UiTexturePage*> pages;  // every page a batch refers to

  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
    pages.clear();
  }

  const UiTexturePage* Page(uint32_t id) const {
    for (const UiTexturePage* p : pages)
      if (p->id == id) return p;
    return nullptr;
  }
};

}  // namespace tv::ui
