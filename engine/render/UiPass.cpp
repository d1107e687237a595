/*
 * Walks the UI objects in the order given and turns each one's enabled components into calls on
 * the 2D painter, which collects them as vertices. One Painter serves the whole list: it works out
 * an object's rect, canvas scale and press tint once, then hands them to a drawing method per
 * component kind. Sprite names are resolved through the render targets and scene textures on the
 * way. Once an object is painted, its turns are applied to just the vertices it added, before the
 * next object adds more.
 */
#include "engine/render/UiPass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Access.h"
#include "engine/ui/UiPlacement.h"

namespace rm::engine {

namespace {

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }

// Returns the first enabled component of type T in component order, or null. Disabled ones are
// passed over, so a later enabled one is still found.
template <class T>
T* enabledOn(const GameObject& go) {
  for (auto& c : go.components())
    if (auto* p = dynamic_cast<T*>(c.get()); p && p->enabled()) return p;
  return nullptr;
}

gfx::Align horizontal(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft:
    case TextAlign::MiddleLeft:
    case TextAlign::LowerLeft:
      return gfx::Align::Left;
    case TextAlign::UpperRight:
    case TextAlign::MiddleRight:
    case TextAlign::LowerRight:
      return gfx::Align::Right;
    default:
      return gfx::Align::Center;
  }
}

gfx::VAlign vertical(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft:
    case TextAlign::UpperCenter:
    case TextAlign::UpperRight:
      return gfx::VAlign::Top;
    case TextAlign::LowerLeft:
    case TextAlign::LowerCenter:
    case TextAlign::LowerRight:
      return gfx::VAlign::Bottom;
    default:
      return gfx::VAlign::Middle;
  }
}

gfx::FillMethod fillMethod(FillMethod m) {
  switch (m) {
    case FillMethod::Vertical:
      return gfx::FillMethod::Vertical;
    case FillMethod::Radial360:
      return gfx::FillMethod::Radial360;
    default:
      return gfx::FillMethod::Horizontal;
  }
}

// Largest centred rect with the proportions of size that fits in r. A 50 x 50 sprite in a 200 x
// 100 rect scales by min(4, 2) = 2, giving 100 x 100 moved right by 50. Sizes of zero or less
// return r unchanged, which also avoids dividing by zero.
Rect fitAspect(Rect r, Vec2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  const float s = std::min(r.width / size.x, r.height / size.y);
  const float w = size.x * s, h = size.y * s;
  return {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
}

Rect square(Vec2 centre, float side) { return {centre.x - side * 0.5f, centre.y - side * 0.5f, side, side}; }

class Painter {
 public:
  Painter(gfx::UiPainter& p, SceneTextures& t, const UiPassInput& in) : p_(p), textures_(t), in_(in) {}

  void object(const GameObject& go) {
    const auto* rt = go.getComponent<RectTransform>();
    if (!rt) return;
    // These are already screen pixels, so scale is applied only to lengths given in canvas units,
    // such as font sizes, radii and padding.
    const Rect r = rt->screenRect();
    const Canvas* canvas = rt->canvas();
    const float scale = canvas ? canvas->scaleFactor(in_.screen) : 1.0f;
    const Button* button = enabledOn<Button>(go);
    const HoldButton* hold = enabledOn<HoldButton>(go);
    const SteeringWheel* wheel = enabledOn<SteeringWheel>(go);
    const OnScreenStick* stick = enabledOn<OnScreenStick>(go);
    bool hasImage = false;

    // The press tint of a button (or hold button) colours the image on its object.
    Color tint = Color::white();
    if (button)
      tint = !button->interactable      ? button->disabledColor
             : Access::pressed(*button) ? button->pressedColor
                                        : button->normalColor;
    // This runs after the button's own tint and replaces it, so a held object looks pressed even
    // when its button is not interactable.
    if (hold && hold->held()) tint = button ? button->pressedColor : Color{0.78f, 0.78f, 0.78f, 1};

    // Components paint in list order, later ones over earlier ones.
    for (auto& c : go.components()) {
      if (!c->enabled()) continue;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        hasImage = true;
        image(*img, r, scale, tint, button != nullptr || hold != nullptr, wheel);
      } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        label(*text, r, scale);
      } else if (auto* slider = dynamic_cast<const Slider*>(c.get())) {
        track(*slider, r, scale);
      } else if (auto* field = dynamic_cast<const InputField*>(c.get())) {
        // hasImage only knows of images already passed in this loop; the extra search finds one
        // listed after the field, so the default background is left out in either order.
        entry(*field, r, scale, hasImage || enabledOn<Image>(go));
      }
    }
    // Drawn after the loop so that the knob lies over the object's own image.
    if (stick) knob(*stick, r, scale, hasImage);
    if (button && !hasImage) {
      gfx::ButtonLook look;
      look.cornerRadius = 12.0f * scale;
      const gfx::ButtonState state = !button->interactable      ? gfx::ButtonState::Disabled
                                     : Access::pressed(*button) ? gfx::ButtonState::Pressed
                                                                : gfx::ButtonState::Normal;
      p_.button(r, look, state);
    }
  }

 private:
  SceneTextures::Sprite spriteOf(const std::string& name) {
    if (name.empty()) return {};
    // A render target wins over a sprite of the same name. Its size is given as 1 x 1, so
    // preserveAspect fits it into a square.
    if (in_.renderTarget)
      if (gfx::TextureId rt = in_.renderTarget(name)) return {rt, {0, 0, 1, 1}, {1, 1}, true};
    return textures_.sprite(name);
  }

  void image(const Image& img, Rect r, float scale, Color tint, bool pressable, const SteeringWheel* wheel) {
    const Color c = times(img.color, tint);
    // The caller has already set hasImage, so a fully transparent image on a button still
    // suppresses the default button look.
    if (c.a <= 0.0f) return;
    SceneTextures::Sprite s = spriteOf(img.sprite);
    if (!s.found && wheel) s = textures_.icon(gfx::Icon::Wheel);
    const Rect dst = img.preserveAspect && s.found ? fitAspect(r, s.size) : r;
    if (wheel) {
      // The wheel counts clockwise as positive; the painter turns counter-clockwise.
      p_.rotatedImage(dst, -wheel->angle(), s.texture, c, s.uv);
    } else if (img.imageType == ImageType::Filled) {
      p_.filledImage(dst, s.texture, fillMethod(img.fillMethod), img.fillAmount, 0, true, c, s.uv);
    } else if (!s.found && pressable) {
      // The radius stays within a quarter of the shorter side: at scale 1 a 100 x 20 rect gets
      // min(12, 5) = 5.
      p_.roundedRect(dst, std::min(12.0f * scale, std::min(dst.width, dst.height) * 0.25f), c);
    } else {
      p_.image(dst, s.texture, c, s.uv);
    }
  }

  void label(const Text& t, Rect r, float scale) {
    if (t.text.empty() || t.color.a <= 0.0f) return;
    gfx::TextStyle st;
    st.font = t.bold ? gfx::kFontBold : gfx::kFontRegular;
    // Rounded to whole pixels and kept at 1 or more, so a tiny canvas scale cannot give size 0.
    st.size = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
    st.color = t.color;
    st.align = horizontal(t.alignment);
    st.valign = vertical(t.alignment);
    st.wrap = true;
    p_.text(r, t.text, st);
  }

  void track(const Slider& s, Rect r, float scale) {
    const float alpha = s.interactable ? 1.0f : 0.5f;
    // With a height of 20 at scale 1, the bar is max(4, 6) = 6 thick and the handle min(20,
    // max(13.2, 16)) = 16 wide.
    const float th = std::max(4.0f * scale, r.height * 0.3f);
    const float cy = r.y + r.height * 0.5f;
    const Rect bar{r.x, cy - th * 0.5f, r.width, th};
    p_.roundedRect(bar, th * 0.5f, {0.15f, 0.15f, 0.18f, 0.85f * alpha});
    const float t = s.normalizedValue();
    if (t > 0.0f) p_.roundedRect({bar.x, bar.y, bar.width * t, th}, th * 0.5f, {0.2f, 0.55f, 0.95f, alpha});
    const float handle = std::min(r.height, std::max(th * 2.2f, 16.0f * scale));
    // The handle is centred on the end of the fill, so at 0 and 1 half of it reaches past the
    // rect's side.
    p_.roundedRect(square({r.x + r.width * t, cy}, handle), handle * 0.5f, {1, 1, 1, alpha});
  }

  void entry(const InputField& f, Rect r, float scale, bool hasImage) {
    if (!hasImage) p_.roundedRect(r, 6.0f * scale, {1, 1, 1, 0.95f});
    const float pad = 8.0f * scale;
    const Rect inner{r.x + pad, r.y, std::max(0.0f, r.width - 2 * pad), r.height};
    gfx::TextStyle st;
    st.size = std::max(1, static_cast<int>(std::lround(std::min(24.0f * scale, r.height * 0.6f))));
    st.color = {0.12f, 0.12f, 0.14f, f.interactable ? 1.0f : 0.5f};
    st.align = gfx::Align::Left;
    // Long text is cut at the field's edge. The clip must be popped before returning, or it would
    // also cut whatever is painted next.
    p_.pushClip(r);
    p_.text(inner, f.text(), st);
    // The caret shows for the first half of each second, just after the end of the text, measured
    // with the same style that drew it.
    if (f.focused && std::fmod(in_.realTime, 1.0) < 0.5) {
      const float x = inner.x + p_.measureText(f.text(), st).x + scale;
      const float h = st.size * 1.1f;
      p_.rect({x, r.y + (r.height - h) * 0.5f, std::max(1.5f, 2.0f * scale), h}, st.color);
    }
    p_.popClip();
  }

  void knob(const OnScreenStick& s, Rect r, float scale, bool hasImage) {
    const float side = std::min(r.width, r.height);
    if (!hasImage) p_.roundedRect(square(r.center(), side), side * 0.5f, {1, 1, 1, 0.25f});
    const float d = side * 0.45f;
    // The stick's value is scaled by its radius in pixels: a value of (1, 0) with radius 50 at
    // scale 2 puts the knob 100 pixels right of the centre.
    const Vec2 at = r.center() + s.value() * (s.radius * scale);
    p_.roundedRect(square(at, d), d * 0.5f, withAlpha(Color::white(), s.held() ? 0.95f : 0.75f));
  }

  gfx::UiPainter& p_;
  SceneTextures& textures_;
  const UiPassInput& in_;
};

}  // namespace

void paintCanvases(gfx::UiPainter& painter, SceneTextures& textures, const std::vector<GameObject*>& order,
                   const UiPassInput& in) {
  Painter p(painter, textures, in);
  for (const GameObject* go : order) {
    // Marks where this object's vertices begin; turnSince works from here to the end of the list.
    const size_t first = painter.vertices().size();
    p.object(*go);
    if (painter.vertices().size() == first) continue;
    const std::vector<UiTurn> turns = uiTurns(*go);
    if (turns.empty()) continue;
    const auto* rt = go->getComponent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor(in.screen) : 1.0f;
    // Pivots are scaled from canvas units to pixels to match the vertices. Each turn acts on the
    // result of the one before, so their order matters.
    for (const UiTurn& t : turns) painter.turnSince(first, t.pivot * scale, t.degrees);
  }
}

}  // namespace rm::engine
