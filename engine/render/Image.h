// CPU images: procedural textures, PNG files and cubemaps for the sky.
// Rows run top to bottom as in image files; the renderer flips them on upload so that texture
// coordinate v = 0 is the bottom of the picture (and of render targets).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace rm::gfx {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Rgba8&) const = default;
};

Rgba8 toRgba8(Color c);
Color toColor(Rgba8 p);

struct Image {
  int width = 0, height = 0;
  std::vector<Rgba8> pixels;  // width * height, row 0 at the top

  Image() = default;
  Image(int w, int h, Rgba8 fill = {}) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  bool empty() const { return pixels.empty(); }
  Rgba8& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  Rgba8 at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Six square faces in GL order (+X, -X, +Y, -Y, +Z, -Z). Face rows are stored as GL samples them
// (row 0 is t = 0), so generators can fill them straight from cubeDirection().
struct CubeImage {
  int size = 0;
  std::array<Image, 6> faces;
};
// World direction that the cubemap lookup maps to texel (x, y) of `face`.
Vec3 cubeDirection(int face, int x, int y, int size);

namespace texture {

Image solid(Color c, int size = 4);
Image checker(Color a, Color b, int size = 64, int cells = 8);
// Value noise between two colours; `scale` is the feature size in pixels.
Image noise(Color a, Color b, int size = 128, float scale = 16.0f, uint32_t seed = 1);
Image gradient(Color bottom, Color top, int width = 4, int height = 64);
// Tarmac with lane markings for roads: dashed centre line along v, solid edge lines.
Image roadStripes(Color tarmac, Color line, int width = 128, int height = 256, int dashes = 4);
// A building's face: `cols` x `rows` windows in a light wall (the material's colour tints both).
// With `litMask` it is the matching emission map instead: black, with some windows lit, picked
// by `seed`.
Image windowGrid(int cols, int rows, bool litMask, uint32_t seed = 3);
// Tangent-space normal map of gentle ripples for water (tiles seamlessly).
Image waterNormals(int size = 128, uint32_t seed = 7);

}  // namespace texture

// PNG files. Loading returns an empty image and sets `error` when the file cannot be read.
Image loadPng(const std::string& path, std::string* error = nullptr);
bool savePng(const std::string& path, const Image& image);

}  // namespace rm::gfx
