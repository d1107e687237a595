// TrueType text for the UI: glyph atlases per pixel size, measuring and layout in UI space (origin
// bottom-left, y up). CPU only; the renderer uploads atlas pages when text first draws from them.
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
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // texture coords, v = 0 at the page bottom
  float left = 0, top = 0, right = 0, bottom = 0;  // box relative to the pen on the baseline, y up
  float advance = 0;
  int page = 0;
};

struct GlyphPacker;

// One texture's worth of glyphs. A glyph never moves once baked, so text laid out before more
// glyphs were added still points at the right place.
struct FontAtlasPage {
  int width = 0, height = 0;
  std::vector<unsigned char> alpha;  // coverage, top row first
  int version = 0;                   // bumped whenever glyphs are added
  std::shared_ptr<GlyphPacker> packer;
  Image image() const;  // white with the coverage in alpha, for upload
};

// Glyphs are baked when a text first needs them: a screen uses a few dozen of the font's glyphs at
// each size, and baking every one of them cost the start-up scene's first frame tens of
// milliseconds and each size megabytes.
struct FontAtlas {
  int pixelSize = 0;
  std::vector<FontAtlasPage> pages;
  std::map<uint32_t, Glyph> glyphs;
  const Glyph* find(uint32_t codepoint) const;
};

struct GlyphQuad {
  Rect rect;  // UI pixels
  Rect uv;    // x/y = u0/v0 (bottom-left), width/height = extent
  int page = 0;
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

  // The glyphs baked so far at this size; bake() adds those of a text (the font's fallback '?'
  // stands in for codepoints outside the game's character set).
  const FontAtlas& atlas(int px);
  const FontAtlas& bake(std::string_view utf8, int px);
  TextLayout layout(std::string_view utf8, int px, Rect box, Align align, VAlign valign, bool wrapLines);

 private:
  Font();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void bakeCodepoints(FontAtlas& a, std::vector<uint32_t> wanted);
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
