/*
 * Turns UTF-8 text into positioned, textured quads, using stb_truetype for metrics and glyph
 * bitmaps. Font::load() maps a font file; layout() splits the text into lines, bakes the glyphs
 * still missing at that pixel size into atlas pages, then walks a pen along each line and emits a
 * quad per visible glyph. Measuring, wrapping and layout share the same advances, kerning and line
 * height, so their sizes agree. Each font keeps an atlas per pixel size, which only grows.
 * FontLibrary loads fonts by id on first use.
 */
#include "engine/render/Font.h"

#include <fcntl.h>
#include <stb_rect_pack.h>
#include <stb_truetype.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace rm::gfx {

namespace {

// A start and a length, so {32, 95} covers 32 to 126.
struct Range {
  uint32_t first, count;
};
// Latin-1 plus the punctuation, currency and arrows the game's texts use.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2010, 24}, {0x20AC, 1}, {0x2190, 4}, {0x2605, 2}};

// The font file mapped rather than read: only the tables and outlines the game's glyphs use are
// ever paged in, instead of the whole file (0.7 MB a face) on the heap.
struct MappedFile {
  const unsigned char* data = nullptr;
  size_t size = 0;
  MappedFile() = default;
  // Copying is barred because two owners would unmap the same memory twice.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
  }
  bool open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Starting from MAP_FAILED lets a failed fstat and an empty file, which cannot be mapped,
    // leave by the same path as a failed mmap. The descriptor can be closed either way, as a
    // mapping outlives it.
    void* p = MAP_FAILED;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      size = static_cast<size_t>(st.st_size);
      p = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (p == MAP_FAILED) return false;
    data = static_cast<const unsigned char*>(p);
    return true;
  }
};

}  // namespace

// The lead byte's high bits give the length, and each following byte adds six bits: C3 A9 has
// length 2, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 is 0xE9. A sequence cut off by the end of the text
// yields a '?' for each byte left.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {  // stray byte: show a replacement, keep going
      out.push_back('?');
      ++i;
      continue;
    }
    // ASCII skips the mask, which for length 1 would be 0x3F and lose the 0x40 bit of letters.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Returns nullptr only when neither the codepoint nor '?' has been baked.
const Glyph* FontAtlas::find(uint32_t cp) const {
  auto it = glyphs.find(cp);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find('?');
  return it == glyphs.end() ? nullptr : &it->second;
}

// `info` keeps pointing into the mapped file, so the two must live together. The vertical metrics
// are in font units and become pixels through scale().
struct Font::Impl {
  MappedFile file;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float scale(int px) const { return stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(px)); }
  // A codepoint of 0 means "no neighbour" and gives no kerning; callers reset `prev` to 0 at each
  // line start.
  int kern(uint32_t a, uint32_t b) const {
    return a && b ? stbtt_GetCodepointKernAdvance(&info, static_cast<int>(a), static_cast<int>(b)) : 0;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::string& path, std::string* error) {
  std::unique_ptr<Font> f(new Font());
  if (!f->impl_->file.open(path)) {
    if (error) *error = "cannot read font " + path;
    return nullptr;
  }
  const unsigned char* d = f->impl_->file.data;
  // An early return here destroys the font object, which also unmaps the file.
  if (!stbtt_InitFont(&f->impl_->info, d, stbtt_GetFontOffsetForIndex(d, 0))) {
    if (error) *error = "not a TrueType font: " + path;
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  return f;
}

float Font::ascent(int px) const { return impl_->ascent * impl_->scale(px); }
float Font::descent(int px) const { return impl_->descent * impl_->scale(px); }
float Font::lineHeight(int px) const {
  // The descent is negative, so subtracting it adds: 900 - (-200) + 0 makes 1100 font units.
  return (impl_->ascent - impl_->descent + impl_->lineGap) * impl_->scale(px);
}

float Font::advance(uint32_t cp, int px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return adv * impl_->scale(px);
}

// Three lines are two line heights plus one ascent-to-descent extent, so the last line adds no gap
// below. Empty text still has the height of one line.
Vec2 Font::measure(std::string_view utf8, int px) const {
  const float s = impl_->scale(px);
  float width = 0, line = 0;
  int lines = 1;
  uint32_t prev = 0;
  for (uint32_t cp : decodeUtf8(utf8)) {
    if (cp == '\n') {
      width = std::max(width, line);
      line = 0;
      prev = 0;
      ++lines;
      continue;
    }
    line += advance(cp, px) + impl_->kern(prev, cp) * s;
    prev = cp;
  }
  width = std::max(width, line);
  return {width, (lines - 1) * lineHeight(px) + ascent(px) - descent(px)};
}

std::vector<std::string> Font::wrap(std::string_view utf8, int px, float maxWidth) const {
  std::vector<std::string> lines;
  size_t start = 0;
  // `<=` rather than `<` gives empty text one empty line, and "a\n" a second, empty one.
  while (start <= utf8.size()) {
    const size_t nl = utf8.find('\n', start);
    const std::string_view para =
        utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    std::string current;
    size_t i = 0;
    while (i <= para.size()) {
      size_t sp = para.find(' ', i);
      if (sp == std::string_view::npos) sp = para.size();
      const std::string_view word = para.substr(i, sp - i);
      std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
      // Breaks only when the line already holds something, so a word wider than maxWidth gets a
      // line of its own instead of looping or being cut. Spaces at a break vanish.
      if (!current.empty() && measure(candidate, px).x > maxWidth) {
        lines.push_back(current);
        current = std::string(word);
      } else {
        current = std::move(candidate);
      }
      i = sp + 1;
    }
    lines.push_back(current);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Tries each size downwards and wraps anew for each, since line breaks move with the size. minPx
// is returned untested, so the text may still overflow at that size.
int Font::fitSize(std::string_view utf8, Vec2 box, int maxPx, int minPx, bool wrapLines) const {
  for (int px = maxPx; px > minPx; --px) {
    Vec2 size;
    if (wrapLines) {
      const auto lines = wrap(utf8, px, box.x);
      // Wrapped lines are measured again because a single long word can exceed the box.
      for (const auto& l : lines) size.x = std::max(size.x, measure(l, px).x);
      size.y = (lines.size() - 1) * lineHeight(px) + ascent(px) - descent(px);
    } else {
      size = measure(utf8, px);
    }
    if (size.x <= box.x && size.y <= box.y) return px;
  }
  return minPx;
}

Image FontAtlasPage::image() const {
  Image img(width, height, Rgba8{255, 255, 255, 0});
  for (size_t i = 0; i < alpha.size() && i < img.pixels.size(); ++i) img.pixels[i].a = alpha[i];
  return img;
}

// Keeps stb's packing state between bakes, so later glyphs go into the space left on a page.
// `open` records that packing began, the only case in which it must be ended.
struct GlyphPacker {
  stbtt_pack_context context{};
  bool open = false;
  ~GlyphPacker() {
    if (open) stbtt_PackEnd(&context);
  }
};

// Creates an empty atlas for a size not seen before. The reference stays valid as other sizes are
// added, because map nodes do not move.
const FontAtlas& Font::atlas(int px) {
  FontAtlas& a = atlases_[px];
  a.pixelSize = px;
  return a;
}

const FontAtlas& Font::bake(std::string_view utf8, int px) {
  FontAtlas& a = atlases_[px];
  a.pixelSize = px;
  bakeCodepoints(a, decodeUtf8(utf8));
  return a;
}

// Bakes what is missing from `wanted`, first into the last page and then into new ones. Codepoints
// outside kRanges, '\n' among them, count as '?'.
void Font::bakeCodepoints(FontAtlas& a, std::vector<uint32_t> wanted) {
  auto inSet = [](uint32_t cp) {
    for (const Range& r : kRanges)
      if (cp >= r.first && cp < r.first + r.count) return true;
    return false;
  };
  // Every frame lays its texts out again, and nearly always finds their glyphs baked.
  if (std::all_of(wanted.begin(), wanted.end(),
                  [&](uint32_t cp) { return a.glyphs.count(inSet(cp) ? cp : uint32_t{'?'}) != 0; }))
    return;
  for (uint32_t& cp : wanted)
    if (!inSet(cp)) cp = '?';  // shown as the fallback, which find() returns for it
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  // Glyphs already baked are left out, as packing them again would move them under quads laid out
  // earlier.
  std::erase_if(wanted, [&](uint32_t cp) { return a.glyphs.count(cp) != 0; });
  if (wanted.empty()) return;
  const int px = a.pixelSize;
  // A page holds about a hundred glyphs of its size: most screens need no second one.
  int w = 128, h = 128;
  // Doubles the shorter side until the area suffices: 16 px needs 64 * 18 * 10 = 11520, so 128x128
  // does; 32 px needs 39168 and goes through 256x128 to 256x256.
  while (static_cast<float>(w) * h < 64.0f * (px + 2.0f) * (px * 0.5f + 2.0f) && w < 2048)
    (w <= h ? w : h) *= 2;
  bool fresh = false;
  while (!wanted.empty()) {
    if (a.pages.empty() || fresh) {
      FontAtlasPage& page = a.pages.emplace_back();
      page.width = w;
      page.height = h;
      page.alpha.assign(static_cast<size_t>(w) * h, 0);
      page.packer = std::make_shared<GlyphPacker>();
      // The context keeps the address of `alpha`, so that buffer must not be resized afterwards;
      // moving the page when `pages` grows leaves it in place. Stride 0 means tightly packed rows,
      // and 1 is the padding between glyphs.
      page.packer->open = stbtt_PackBegin(&page.packer->context, page.alpha.data(), w, h, 0, 1, nullptr) != 0;
    }
    const int pageIndex = static_cast<int>(a.pages.size()) - 1;
    FontAtlasPage& page = a.pages.back();
    if (!page.packer->open) return;
    std::vector<int> codepoints(wanted.begin(), wanted.end());
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<stbrp_rect> rects(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = -static_cast<float>(px);  // negative: em size, matching scale()
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    stbtt_pack_context& pc = page.packer->context;
    // Done in three steps to keep `rects`, whose was_packed flag tells which glyphs found room.
    // `rects`, `packed` and `wanted` share one index.
    const int n = stbtt_PackFontRangesGatherRects(&pc, &impl_->info, &range, 1, rects.data());
    stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
    stbtt_PackFontRangesRenderIntoRects(&pc, &impl_->info, &range, 1, rects.data());
    std::vector<uint32_t> left;
    for (size_t k = 0; k < codepoints.size(); ++k) {
      if (!rects[k].was_packed) {
        left.push_back(wanted[k]);
        continue;
      }
      const stbtt_packedchar& p = packed[k];
      Glyph g;
      g.u0 = p.x0 / static_cast<float>(w);
      g.u1 = p.x1 / static_cast<float>(w);
      // stb counts rows from the top while v starts at the bottom: on a page 128 high, rows 0 to
      // 16 become v1 = 1 and v0 = 0.875. The y offsets below are negated for the same reason, so a
      // yoff of -12 gives a top of 12.
      g.v0 = 1.0f - p.y1 / static_cast<float>(h);
      g.v1 = 1.0f - p.y0 / static_cast<float>(h);
      g.left = p.xoff;
      g.right = p.xoff2;
      g.top = -p.yoff;
      g.bottom = -p.yoff2;
      g.advance = p.xadvance;
      g.page = pageIndex;
      a.glyphs[wanted[k]] = g;
    }
    ++page.version;
    if (fresh && left.size() == wanted.size()) return;  // too big for an empty page: not drawn
    // Glyphs left over make the next round open a new page.
    fresh = !left.empty();
    wanted.swap(left);
  }
}

TextLayout Font::layout(std::string_view utf8, int px, Rect box, Align align, VAlign valign, bool wrapLines) {
  TextLayout out;
  std::vector<std::string> lines;
  if (wrapLines) {
    lines = wrap(utf8, px, box.width);
  } else {
    size_t start = 0;
    for (;;) {
      const size_t nl = utf8.find('\n', start);
      lines.emplace_back(
          utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
  }
  // Must precede the find() calls below, which only look glyphs up.
  const FontAtlas& a = bake(utf8, px);
  const float lh = lineHeight(px), asc = ascent(px), desc = descent(px);
  const float blockH = (lines.size() - 1) * lh + asc - desc;
  float top = box.y + box.height;  // VAlign::Top
  // Centres the block: in a box 100 high at y = 0, a block of 40 has its top at 70, with 30 free
  // above and below. A block taller than the box sticks out equally on both sides.
  if (valign == VAlign::Middle) top = box.y + (box.height + blockH) * 0.5f;
  if (valign == VAlign::Bottom) top = box.y + blockH;
  const float s = impl_->scale(px);
  for (size_t li = 0; li < lines.size(); ++li) {
    const float width = measure(lines[li], px).x;
    out.size.x = std::max(out.size.x, width);
    float pen = box.x;
    if (align == Align::Center) pen = box.x + (box.width - width) * 0.5f;
    if (align == Align::Right) pen = box.x + box.width - width;
    // Whole-pixel pen and baseline keep unscaled glyph bitmaps crisp.
    pen = std::round(pen);
    const float baseline = std::round(top - asc - li * lh);
    uint32_t prev = 0;
    for (uint32_t cp : decodeUtf8(lines[li])) {
      pen += impl_->kern(prev, cp) * s;
      prev = cp;
      const Glyph* g = a.find(cp);
      if (!g) continue;
      // Glyphs without an area, such as the space, get no quad but still move the pen.
      if (g->right > g->left) {
        // Only the drawn position is rounded; the pen keeps its fraction, so rounding errors do
        // not add up along the line.
        const float x = std::round(pen);
        out.quads.push_back({{x + g->left, baseline + g->bottom, g->right - g->left, g->top - g->bottom},
                             {g->u0, g->v0, g->u1 - g->u0, g->v1 - g->v0},
                             g->page});
      }
      // Uses the advance of the codepoint itself, even where '?' is drawn for it, to stay in step
      // with the width from measure().
      pen += advance(cp, px);
    }
  }
  out.size.y = blockH;
  out.lines = static_cast<int>(lines.size());
  return out;
}

// The order of the paths must match kFontRegular (0) and kFontBold (1). paths_ and fonts_ run in
// parallel, with the id as index into both.
FontLibrary::FontLibrary()
    : paths_{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"} {
  fonts_.resize(paths_.size());
}
FontLibrary::~FontLibrary() = default;

Font* FontLibrary::get(FontId id) {
  if (id < 0 || id >= static_cast<int>(paths_.size())) return nullptr;
  // A font that failed to load stays null, so the next call tries again. A returned pointer
  // survives add(), which moves only the owning pointers.
  if (!fonts_[id]) fonts_[id] = Font::load(paths_[id], &error_);
  return fonts_[id].get();
}

// Does not open the file; a bad path shows up at the first get().
FontId FontLibrary::add(const std::string& path) {
  paths_.push_back(path);
  fonts_.emplace_back();
  return static_cast<FontId>(paths_.size() - 1);
}

}  // namespace rm::gfx
