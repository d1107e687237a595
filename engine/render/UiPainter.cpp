/*
 * Records a frame of 2D shapes, images and text as one growing vertex list and a list of commands,
 * each a run of those vertices with its texture, clip and blending flags. A drawing method first
 * has begin() choose or open a command, then adds triangles that are counted onto the last one, so
 * both lists stay in painting order. reset() starts a frame. Once recording is done, the veils can
 * be folded and the opaque rects collected from the lists, and changed glyph pages must be
 * uploaded before the text is drawn.
 */
#include "engine/render/UiPainter.h"

#include <algorithm>
#include <cmath>

namespace rm::gfx {

namespace {

// The overlap of two rects; empty (zero size) when they do not meet.
Rect intersection(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that lie apart give a negative difference: spans 0..10 and 20..30 yield 10 - 20, clamped
  // to 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Color ButtonLook::tintFor(ButtonState s) const {
  switch (s) {
    case ButtonState::Highlighted:
      return highlighted;
    case ButtonState::Pressed:
      return pressed;
    case ButtonState::Disabled:
      return disabled;
    default:
      return normal;
  }
}

UiPainter::UiPainter(FontLibrary& fonts, Builtins builtins, Uploader upload)
    : fonts_(fonts), builtins_(builtins), upload_(std::move(upload)) {}

// Glyph page textures are not touched here, so they carry over from frame to frame. The size is
// what coversFrame() measures against.
void UiPainter::reset(Vec2 frameSize) {
  frame_ = frameSize;
  vertices_.clear();
  commands_.clear();
  clips_.clear();
}

// Shapes share a command while texture, clip and opacity match, which keeps draw calls few. A veil
// gets a command of its own, because foldVeils() reads a single colour from its first vertex.
void UiPainter::begin(TextureId tex, bool opaque, bool veil) {
  if (!tex) tex = builtins_.white;
  const bool clipped = !clips_.empty();
  const Rect clip = clipped ? clips_.back() : Rect{};
  if (!commands_.empty()) {
    UiCommand& last = commands_.back();
    if (!veil && !last.veil && last.texture == tex && last.clipped == clipped &&
        (!clipped || last.clip == clip) && last.opaque == opaque)
      return;
    if (last.count == 0) {  // nothing drawn with the previous state: reuse it
      // Keeping last.first is right because no vertex has been added since that command was
      // opened.
      last = UiCommand{tex, last.first, 0, clipped, clip, opaque, veil, {}};
      return;
    }
  }
  commands_.push_back({tex, static_cast<uint32_t>(vertices_.size()), 0, clipped, clip, opaque, veil, {}});
}

// The innermost clip must cover the frame as well, or the shape would tint just part of it.
// Checking that one is enough, since pushClip() has already cut it by the outer ones.
bool UiPainter::coversFrame(Rect r) const {
  auto covers = [&](Rect a) {
    return a.x <= 0 && a.y <= 0 && a.x + a.width >= frame_.x && a.y + a.height >= frame_.y;
  };
  return frame_.x > 0 && frame_.y > 0 && covers(r) && (clips_.empty() || covers(clips_.back()));
}

// Walks from the last painted command to the first, so each one receives the veils painted after
// it. For A, veil V1, B, veil V2: B gets V2, A gets V1 then V2, and that full fold is also
// returned for whatever lies beneath the UI.
Veil UiPainter::foldVeils() {
  Veil over;
  for (auto c = commands_.rbegin(); c != commands_.rend(); ++c) {
    c->under = over;
    // A veil whose quad was skipped has no vertices, so its colour must not be read.
    if (c->veil && c->count > 0) over = Veil::of(vertices_[c->first].color).then(over);
  }
  return over;
}

std::vector<Rect> UiPainter::opaqueRects(size_t limit, float minSide) const {
  std::vector<Rect> out;
  for (const UiCommand& c : commands_) {
    if (!c.opaque) continue;
    // Opaque runs hold only axis-aligned quads (rect, untextured image): six vertices each.
    for (uint32_t v = c.first; v + 6 <= c.first + c.count; v += 6) {
      float x0 = vertices_[v].position.x, y0 = vertices_[v].position.y, x1 = x0, y1 = y0;
      for (uint32_t k = v + 1; k < v + 6; ++k) {
        x0 = std::min(x0, vertices_[k].position.x);
        x1 = std::max(x1, vertices_[k].position.x);
        y0 = std::min(y0, vertices_[k].position.y);
        y1 = std::max(y1, vertices_[k].position.y);
      }
      // The box round the six corners equals the quad because turned quads lose the opaque flag in
      // turnSince().
      Rect r{x0, y0, x1 - x0, y1 - y0};
      if (c.clipped) r = intersection(r, c.clip);
      if (r.width >= minSide && r.height >= minSide) out.push_back(r);
    }
  }
  // Sorting by area makes the limit drop the smallest rects first; equal areas stay in painting
  // order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Rect& a, const Rect& b) { return a.width * a.height > b.width * b.height; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

void UiPainter::tri(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  // Counts onto the last command, so begin() must have run since the last reset.
  commands_.back().count += 3;
}

void UiPainter::quad(Rect r, Rect uv, Color c) {
  // An empty rect adds nothing and may leave the command just opened with a count of zero, which
  // the next begin() can reuse.
  if (r.width <= 0 || r.height <= 0) return;
  const UiVertex bl{{r.x, r.y}, {uv.x, uv.y}, c};
  const UiVertex tl{{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c};
  const UiVertex tr{{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, c};
  const UiVertex br{{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c};
  tri(bl, tl, tr);
  tri(bl, tr, br);
}

void UiPainter::rect(Rect r, Color c) {
  // Alpha 1 or more is opaque, and a partial alpha over the whole frame is a veil. Alpha 0 is
  // neither. The zero-sized uv rect makes all corners sample the middle of the white texture.
  begin(builtins_.white, c.a >= 1.0f, c.a > 0.0f && c.a < 1.0f && coversFrame(r));
  quad(r, {0.5f, 0.5f, 0, 0}, c);
}

void UiPainter::image(Rect r, TextureId tex, Color tint, Rect uv) {
  // Only an untextured image may count as opaque or as a veil, since a texture can bring its own
  // alpha and colours.
  const bool plain = !tex || tex == builtins_.white;
  begin(tex, plain && tint.a >= 1.0f, plain && tint.a > 0.0f && tint.a < 1.0f && coversFrame(r));
  quad(r, uv, tint);
}

void UiPainter::rotatedImage(Rect r, float degrees, TextureId tex, Color tint, Rect uv) {
  if (r.width <= 0 || r.height <= 0) return;
  begin(tex);
  const Vec2 c = r.center();
  const float a = degrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  // Rotates an offset from the centre, counter-clockwise for positive degrees as y grows upwards.
  // The uv belongs to the corner, so the picture turns with the rect.
  auto corner = [&](float dx, float dy, float u, float v) {
    return UiVertex{{c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs},
                    {uv.x + u * uv.width, uv.y + v * uv.height},
                    tint};
  };
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  const UiVertex bl = corner(-hw, -hh, 0, 0), tl = corner(-hw, hh, 0, 1), tr = corner(hw, hh, 1, 1),
                 br = corner(hw, -hh, 1, 0);
  tri(bl, tl, tr);
  tri(bl, tr, br);
}

void UiPainter::filledImage(Rect r, TextureId tex, FillMethod method, float amount, FillOrigin origin,
                            bool clockwise, Color tint, Rect uv) {
  amount = clamp01(amount);
  if (amount <= 0.0f) return;
  // A bar filled along an axis is one exact quad: an untextured, untinted one is as opaque as a
  // rect (drawn without blending, and it hides what lies under it). A radial fan is not a quad.
  const bool plain = !tex || tex == builtins_.white;
  const bool axis = method == FillMethod::Horizontal || method == FillMethod::Vertical;
  begin(tex, axis && plain && tint.a >= 1.0f);
  if (method == FillMethod::Horizontal) {
    // Size and uv shrink by the same factor, so the image is uncovered rather than squeezed. With
    // width 200, amount 0.25 and origin 1, the quad spans 150 to 200 and shows the last quarter of
    // the uv.
    const float w = r.width * amount, uw = uv.width * amount;
    if (origin == 1)
      quad({r.x + r.width - w, r.y, w, r.height}, {uv.x + uv.width - uw, uv.y, uw, uv.height}, tint);
    else
      quad({r.x, r.y, w, r.height}, {uv.x, uv.y, uw, uv.height}, tint);
    return;
  }
  if (method == FillMethod::Vertical) {
    const float h = r.height * amount, uh = uv.height * amount;
    if (origin == 1)
      quad({r.x, r.y + r.height - h, r.width, h}, {uv.x, uv.y + uv.height - uh, uv.width, uh}, tint);
    else
      quad({r.x, r.y, r.width, h}, {uv.x, uv.y, uv.width, uh}, tint);
    return;
  }
  // Radial: a fan from the centre to the rect's border. Corners are breakpoints so every fan
  // triangle has both outer points on one edge and the filled area is exact.
  const Vec2 c = r.center();
  const float startAngles[] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  const float start = startAngles[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.0f : 1.0f;  // angles grow counter-clockwise
  const float sweep = 360.0f * amount;
  auto boundary = [&](float deg) {
    const float a = deg * kDeg2Rad;
    const Vec2 d{std::cos(a), std::sin(a)};
    // Follows the ray from the centre until it meets the nearer pair of edges. A ray along an axis
    // never meets the other pair, so that distance becomes huge instead of a division by zero.
    const float tx = std::fabs(d.x) > 1e-6f ? (r.width * 0.5f) / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-6f ? (r.height * 0.5f) / std::fabs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  auto vertexAt = [&](Vec2 p) {
    // The uv comes from the position within the rect, so the fan shows the same picture as a full
    // quad would.
    const float u = r.width > 0 ? (p.x - r.x) / r.width : 0.0f;
    const float v = r.height > 0 ? (p.y - r.y) / r.height : 0.0f;
    return UiVertex{p, {uv.x + u * uv.width, uv.y + v * uv.height}, tint};
  };
  std::vector<float> steps{0.0f};
  const float cornerAngle = std::atan2(r.height, r.width) * kRad2Deg;
  // For a square these are 45, 135, 225 and 315 degrees. Starting at the right, counter-clockwise
  // with amount 0.25, the steps are 0, 45 and 90, giving two triangles.
  const float corners[] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle};
  for (float corner : corners) {
    // Offset of this corner from the start, measured in the fill direction.
    float off = std::fmod((corner - start) * dir + 720.0f, 360.0f);
    // A corner lying on the start or end is left out, as it would only add a triangle without
    // area.
    if (off > 0.0f && off < sweep) steps.push_back(off);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  const UiVertex centre = vertexAt(c);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    const Vec2 a = boundary(start + dir * steps[i]);
    const Vec2 b = boundary(start + dir * steps[i + 1]);
    tri(centre, vertexAt(a), vertexAt(b));
  }
}

void UiPainter::nineSlice(Rect r, TextureId tex, Vec2 texSize, Vec4 border, Color tint, float scale) {
  if (r.width <= 0 || r.height <= 0 || texSize.x <= 0 || texSize.y <= 0) return;
  begin(tex);
  // Borders shrink together when the rect is smaller than both of them.
  float l = border.x * scale, b = border.y * scale, rr = border.z * scale, t = border.w * scale;
  // With borders of 20 and 20 in a width of 30 the factor is 0.75, so each becomes 15 and the
  // middle column has no width left.
  const float fx = (l + rr) > r.width ? r.width / (l + rr) : 1.0f;
  const float fy = (b + t) > r.height ? r.height / (b + t) : 1.0f;
  l *= fx, rr *= fx, b *= fy, t *= fy;
  const float xs[] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  const float ys[] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  // The uv cuts use the unscaled border in texels, so a scaled or shrunken corner still shows its
  // whole piece of the texture.
  const float us[] = {0, border.x / texSize.x, 1 - border.z / texSize.x, 1};
  const float vs[] = {0, border.y / texSize.y, 1 - border.w / texSize.y, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
           {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint);
}

void UiPainter::roundedRect(Rect r, float radius, Color c) {
  radius = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
  // Corners under half a pixel fall back to a plain rect, which can also be recorded as opaque or
  // as a veil.
  if (radius < 0.5f) {
    rect(r, c);
    return;
  }
  // The borders take up the whole circle texture, a quarter per corner. The middle slices get a uv
  // of no width or height and stretch its centre lines.
  const float d = kCircleRadius * 2.0f;
  nineSlice(r, builtins_.circle, {d, d}, {kCircleRadius, kCircleRadius, kCircleRadius, kCircleRadius}, c,
            radius / kCircleRadius);
}

void UiPainter::button(Rect r, const ButtonLook& look, ButtonState state) {
  const Color t = look.tintFor(state);
  const Color c{look.base.r * t.r, look.base.g * t.g, look.base.b * t.b, look.base.a * t.a};
  if (look.sprite)
    nineSlice(r, look.sprite, look.spriteSize, look.spriteBorder, c);
  else
    roundedRect(r, look.cornerRadius, c);
}

Vec2 UiPainter::measureText(std::string_view utf8, const TextStyle& style) {
  Font* f = fonts_.get(style.font);
  return f ? f->measure(utf8, style.size) : Vec2{};
}

void UiPainter::text(Rect r, std::string_view utf8, const TextStyle& style) {
  Font* f = fonts_.get(style.font);
  if (!f || utf8.empty()) return;
  const int px = style.bestFit ? f->fitSize(utf8, {r.width, r.height}, style.size, style.minSize, style.wrap)
                               : style.size;
  const TextLayout lay = f->layout(utf8, px, r, style.align, style.valign, style.wrap);
  // A new page gets its texture now, for the commands to name; one that gained glyphs is uploaded
  // again before anything is drawn from it (uploadGlyphPages). The frame's earlier text keeps its
  // places on it.
  const FontAtlas& atlas = f->atlas(px);
  for (size_t k = 0; k < atlas.pages.size(); ++k) {
    // The lookup creates an empty entry for a page seen for the first time, which is what the
    // texture test below detects.
    AtlasTexture& t = atlasTextures_[{style.font, px, static_cast<int>(k)}];
    if (!t.texture) {
      t.texture = upload_(atlas.pages[k].image(), TextureId{});
      t.version = atlas.pages[k].version;
    }
    pagesStale_ = pagesStale_ || t.version != atlas.pages[k].version;
  }
  int page = -1;
  for (const GlyphQuad& q : lay.quads) {
    // Glyphs without a valid page are skipped, since there is no texture to draw them from.
    if (q.page < 0 || static_cast<size_t>(q.page) >= atlas.pages.size()) continue;
    if (q.page != page) {
      page = q.page;
      begin(atlasTextures_[{style.font, px, page}].texture);
    }
    quad(q.rect, q.uv, style.color);
  }
}

void UiPainter::uploadGlyphPages() {
  if (!pagesStale_) return;
  pagesStale_ = false;
  // Goes over the pages of all fonts and sizes drawn so far, as the stale flag does not say which
  // one changed. Recorded commands already name the old texture, so the uploader has to refresh
  // the one it is handed and return the same id.
  for (auto& [key, t] : atlasTextures_) {
    const auto& [font, px, page] = key;
    Font* f = fonts_.get(font);
    if (!f) continue;
    const FontAtlas& atlas = f->atlas(px);
    if (static_cast<size_t>(page) >= atlas.pages.size() || t.version == atlas.pages[page].version) continue;
    t.texture = upload_(atlas.pages[page].image(), t.texture);
    t.version = atlas.pages[page].version;
  }
}

void UiPainter::icon(Rect r, Icon which, Color c) {
  if (!builtins_.iconAtlas) return;
  image(r, builtins_.icons, c, builtins_.iconAtlas->uv(which));
}

// Turns everything recorded from vertex index first onwards, so a caller notes the vertex count
// before drawing. Clip rects are not turned. The commands touched lose their opaque and veil
// flags, because a turned quad no longer fills its bounding box or surely covers the frame.
void UiPainter::turnSince(size_t first, Vec2 pivot, float degrees) {
  if (first >= vertices_.size() || degrees == 0.0f) return;
  const float a = degrees * kDeg2Rad, cs = std::cos(a), sn = std::sin(a);
  for (size_t i = first; i < vertices_.size(); ++i) {
    const Vec2 d = vertices_[i].position - pivot;
    vertices_[i].position = {pivot.x + d.x * cs - d.y * sn, pivot.y + d.x * sn + d.y * cs};
  }
  for (size_t k = commands_.size(); k-- > 0;) {
    UiCommand& c = commands_[k];
    if (c.first + c.count <= first) break;
    // A command with vertices 0 to 17 and first at 12 is split into 12 that stay as they were and
    // 6 that were turned.
    if (c.first < first) {  // drawn partly before: that part keeps its state
      UiCommand tail = c;
      tail.first = static_cast<uint32_t>(first);
      tail.count = c.first + c.count - tail.first;
      tail.opaque = tail.veil = false;
      c.count = tail.first - c.first;
      // Inserting can move the commands and leave c dangling, so its count is set beforehand and
      // the loop ends here.
      commands_.insert(commands_.begin() + static_cast<std::ptrdiff_t>(k) + 1, tail);
      break;
    }
    c.opaque = c.veil = false;
  }
}

// Each clip is stored already cut by its parent, so the top entry alone describes the whole
// nesting.
void UiPainter::pushClip(Rect r) { clips_.push_back(clips_.empty() ? r : intersection(clips_.back(), r)); }

void UiPainter::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

}  // namespace rm::gfx
