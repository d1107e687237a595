// The 2D UI pass: rects, images, fill gauges, 9-slice and rounded buttons, text and icons,
// recorded in UI pixels (origin bottom-left) into one vertex list split only where the texture or
// clip rect changes. CPU only; the renderer draws the lists after the 3D cameras.
#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/Icons.h"
#include "engine/render/RenderTypes.h"
#include "platform/Math.h"

namespace rm::gfx {

struct UiVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// What a translucent colour laid over the whole frame (a "veil": a modal panel's backdrop) does to
// the pixels under it: each colour channel becomes c * keep + add. Blending a veil is affine and
// commutes with alpha blending and filtering, so the renderer applies it where the pixels under it
// are shaded instead of blending a rect over the whole screen.
struct Veil {
  float keep = 1.0f;
  Color add{0, 0, 0, 0};

  static Veil of(Color c) { return {1.0f - c.a, {c.r * c.a, c.g * c.a, c.b * c.a, 0}}; }
  Color apply(Color c) const { return {c.r * keep + add.r, c.g * keep + add.g, c.b * keep + add.b, c.a}; }
  Veil then(const Veil& over) const {
    return {keep * over.keep, over.apply(add)};
  }  // this, then `over` on top
  bool operator==(const Veil&) const = default;
  bool none() const { return *this == Veil{}; }
};

struct UiCommand {
  TextureId texture;              // none: the built-in white texture
  uint32_t first = 0, count = 0;  // vertices, three per triangle
  bool clipped = false;
  Rect clip;
  bool opaque = false;  // solid rects only: drawn without blending, which spares reading the screen back
  bool veil = false;    // one translucent untextured quad over the whole frame, and nothing else
  Veil under;           // set by foldVeils(): the veils drawn after this command, for what it draws
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
using FillOrigin = int;

enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

struct ButtonLook {
  Color normal{1, 1, 1, 1};
  Color highlighted{0.96f, 0.96f, 0.96f, 1};
  Color pressed{0.78f, 0.78f, 0.78f, 1};
  Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
  Color base{0.20f, 0.55f, 0.90f, 1};  // multiplied by the state tint
  float cornerRadius = 12.0f;
  // Optional 9-slice sprite instead of the rounded rect.
  TextureId sprite;
  Vec2 spriteSize;
  Vec4 spriteBorder;  // left, bottom, right, top in sprite pixels
  Color tintFor(ButtonState s) const;
};

struct TextStyle {
  FontId font = kFontRegular;
  int size = 24;
  Color color = Color::white();
  Align align = Align::Left;
  VAlign valign = VAlign::Middle;
  bool wrap = false;
  bool bestFit = false;  // shrink down to minSize until the text fits its rect
  int minSize = 10;
};

class UiPainter {
 public:
  struct Builtins {
    TextureId white;
    TextureId circle;  // white disc of radius kCircleRadius, used for rounded corners
    TextureId icons;
    const IconAtlas* iconAtlas = nullptr;
  };
  static constexpr float kCircleRadius = 32.0f;
  // Uploads a glyph atlas page when text first needs it, and again into the same texture
  // (`replace`) once more glyphs were baked into it. The picture is the uploader's to keep.
  using Uploader = std::function<TextureId(Image, TextureId replace)>;

  UiPainter(FontLibrary& fonts, Builtins builtins, Uploader upload);

  // Starts a frame. Veils are recognised only over a frame of known size.
  void reset(Vec2 frameSize = {0, 0});
  void rect(Rect r, Color c);
  void image(Rect r, TextureId tex, Color tint = Color::white(), Rect uv = {0, 0, 1, 1});
  // Draws `amount` (0..1) of the image: loading bars, timers, speedometer gauges.
  void filledImage(Rect r, TextureId tex, FillMethod method, float amount, FillOrigin origin = 0,
                   bool clockwise = true, Color tint = Color::white(), Rect uv = {0, 0, 1, 1});
  void roundedRect(Rect r, float radius, Color c);
  // The image turned counter-clockwise by `degrees` about the rect's centre (a steering wheel).
  void rotatedImage(Rect r, float degrees, TextureId tex, Color tint = Color::white(),
                    Rect uv = {0, 0, 1, 1});
  void nineSlice(Rect r, TextureId tex, Vec2 textureSize, Vec4 borderPx, Color tint = Color::white(),
                 float borderScale = 1.0f);
  void button(Rect r, const ButtonLook& look, ButtonState state);
  void text(Rect r, std::string_view utf8, const TextStyle& style);
  Vec2 measureText(std::string_view utf8, const TextStyle& style);
  void icon(Rect r, Icon which, Color c = Color::white());
  void pushClip(Rect r);  // nested clips intersect
  void popClip();

  // Uploads again the glyph pages that took glyphs since they were last uploaded. A frame's text
  // is all drawn at once, after it is laid out, so a page is sent once a frame however many of
  // its texts brought new glyphs; call it before drawing what was painted.
  void uploadGlyphPages();

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  // Turns what was drawn since vertex `first` counter-clockwise about `pivot` (a turned UI
  // object: a prize wheel). Turned quads no longer count as opaque rects.
  void turnSince(size_t first, Vec2 pivot, float degrees);
  // The areas that solid rects paint over completely (clips applied), at most `limit` of them and
  // the largest first, each at least `minSide` pixels wide and high: whatever the 3D scene puts
  // under them is never seen.
  std::vector<Rect> opaqueRects(size_t limit = 8, float minSide = 16.0f) const;
  // Folds the veils into what lies under them: each command's `under` becomes the veils drawn after
  // it, and the result is what they all do to the 3D scene, which lies under everything. Veil
  // commands are then left undrawn.
  Veil foldVeils();
  const std::vector<UiCommand>& commands() const { return commands_; }

 private:
  void begin(TextureId tex, bool opaque = false, bool veil = false);
  bool coversFrame(Rect r) const;
  void tri(const UiVertex& a, const UiVertex& b, const UiVertex& c);
  void quad(Rect r, Rect uv, Color c);

  FontLibrary& fonts_;
  Builtins builtins_;
  Uploader upload_;
  struct AtlasTexture {
    TextureId texture;
    int version = -1;
  };
  std::map<std::tuple<FontId, int, int>, AtlasTexture> atlasTextures_;  // font, size, page
  bool pagesStale_ = false;                                             // a page took glyphs after its upload
  std::vector<UiVertex> vertices_;
  std::vector<UiCommand> commands_;
  std::vector<Rect> clips_;
  Vec2 frame_;
};

}  // namespace rm::gfx
