/*
 * Computes each pixel's colour by painting sky, road, road markings and coin over one another in
 * that order, gives it an alpha from a rounded square, and has stb encode the buffer as a PNG. The
 * encoder hands its output to a callback that collects it in the returned string. No input is
 * read, so the pixels are the same on each call.
 */
#include "server/icon.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tv::server {
namespace {

constexpr int kSize = 128;

struct Colour {
  float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Appends rather than assigns, so the result is whole however many calls the encoder makes.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string DrawGameIcon() {
  std::vector<uint8_t> pixels(kSize * kSize * 4);
  const float horizon = 52.f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      Colour c = Mix({0.10f, 0.12f, 0.35f}, {0.95f, 0.55f, 0.30f}, std::clamp(fy / horizon, 0.f, 1.f));
      if (fy > horizon) {
        // The road widens from a point on the horizon to the bottom edge.
        const float depth = (fy - horizon) / (kSize - horizon);
        const float half = 6.f + depth * 70.f;
        const float u = (fx - kSize / 2.f) / half;  // -1..1 across the road
        c = Mix({0.20f, 0.45f, 0.25f}, {0.15f, 0.35f, 0.20f}, depth);
        if (std::fabs(u) <= 1.f) {
          c = {0.30f, 0.30f, 0.34f};
          // The square root makes the dashes longer towards the viewer: period n starts at depth
          // (n / 12)^2, so the first spans 1/144 of the depth and the last 23/144.
          const bool dash = std::fmod(std::pow(depth, 0.5f) * 12.f, 1.f) < 0.55f;
          if (dash && (std::fabs(u + 1.f / 3.f) < 0.035f || std::fabs(u - 1.f / 3.f) < 0.035f)) c = {0.95f, 0.95f, 0.90f};
          if (std::fabs(u) > 0.95f) c = {0.85f, 0.20f, 0.20f};
        }
      }
      // A coin above the middle lane.
      const float dx = fx - 64.f, dy = fy - 84.f, r = std::sqrt(dx * dx + dy * dy);
      if (r < 16.f) c = r < 11.f ? Colour{1.f, 0.85f, 0.20f} : Colour{0.90f, 0.65f, 0.10f};
      // Rounded corners, transparent outside.
      const float cx = std::clamp(fx, 16.f, 112.f), cy = std::clamp(fy, 16.f, 112.f);
      // The distance to the inner square 16..112, zero inside it. Halfway along an edge it is
      // 15.5, which leaves the pixel opaque; in the very corner it is about 21.9, which makes it
      // transparent.
      const float corner = std::sqrt((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy));
      const float alpha = std::clamp(16.5f - corner, 0.f, 1.f);
      uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = static_cast<uint8_t>(std::lround(c.r * 255.f));
      p[1] = static_cast<uint8_t>(std::lround(c.g * 255.f));
      p[2] = static_cast<uint8_t>(std::lround(c.b * 255.f));
      p[3] = static_cast<uint8_t>(std::lround(alpha * 255.f));
    }
  }
  std::string png;
  stbi_write_png_to_func(Append, &png, kSize, kSize, 4, pixels.data(), kSize * 4);
  return png;
}

}  // namespace tv::server
