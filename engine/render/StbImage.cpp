// The one translation unit that compiles stb_image; everything else includes Image.h.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "engine/render/Image.h"

namespace rm::gfx {

// Asking stb for 4 channels expands grey, palette or RGB files to RGBA, so n, the file's own
// channel count, goes unused. Failure gives an empty Image, with a message if error is non-null.
Image loadPng(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read");
    return {};
  }
  Image img(w, h);
  // The copy lets stb's buffer be freed at once; both hold tightly packed rows.
  std::memcpy(img.pixels.data(), data, static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

}  // namespace rm::gfx
