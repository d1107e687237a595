// The one translation unit that compiles stb_image_write.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/render/Image.h"

namespace rm::gfx {

// An empty image fails before any file is opened. The stride is width * 4 bytes because rows are
// packed without padding, and stb's zero for failure becomes false.
bool savePng(const std::string& path, const Image& image) {
  if (image.empty()) return false;
  return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) !=
         0;
}

}  // namespace rm::gfx
