// TrueType text for the UI: glyph atlases baked per pixel size, measuring and layout in UI space
// (origin bottom-left, y up). CPU only; the renderer uploads atlases when it first draws them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Image.h"
#include "platform/Math.h"

namespace rm::gfx {

enum class Align { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // texture coords, v = 0 at the atlas bottom
  float left = 0, top = 0, right = 0, bottom = 0;  // box relative to the pen on the baseline, y up
  float advance = 0;
};

struct FontAtlas {
  int pixelSize = 0;
  Image image;  // white with coverage in alpha
  std::map<uint32_t, Glyph> glyphs;
  const Glyph* find(uint32_t codepoint) const;
};

struct GlyphQuad {
  Rect rect;  // UI pixels
  Rect uv;    // x/y = u0/v0 (bottom-left), width/height = extent
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  Vec2 size;  // of the laid-out block
  int lines = 0;
};

std::vector<uint32_t> decodeUtf8(std::string_view text);

class Font {
 public:
  static std::unique_ptr<Font> load(const std::string& path, std::string* error = nullptr);
  ~Font();

  // Metrics in pixels for a font size (the em square maps to `px` pixels).
  float ascent(int px) const;
  float descent(int px) const;  // negative: below the baseline
  float lineHeight(int px) const;
  float advance(uint32_t codepoint, int px) const;

  // Width of the widest line and height of the whole block (no wrapping).
  Vec2 measure(std::string_view utf8, int px) const;
  // Greedy word wrap: lines no wider than maxWidth unless a single word is.
  std::vector<std::string> wrap(std::string_view utf8, int px, float maxWidth) const;
  // Largest size in [minPx, maxPx] at which the text fits the box (best fit).
  int fitSize(std::string_view utf8, Vec2 box, int maxPx, int minPx, bool wrapLines) const;

  const FontAtlas& atlas(int px);
  TextLayout layout(std::string_view utf8, int px, Rect box, Align align, VAlign valign, bool wrapLines);

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::map<int, FontAtlas> atlases_;
};

// The game's fonts by id; the two DejaVu faces are found by their standard paths.
using FontId = int;
constexpr FontId kFontRegular = 0;
constexpr FontId kFontBold = 1;

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  // nullptr when the font file is missing; error() says which.
  Font* get(FontId id);
  FontId add(const std::string& path);
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::string error_;
};

}  // namespace rm::gfx
