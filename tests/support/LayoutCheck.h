// What a player sees wrong on a screen: controls that overlap, something drawn over a control or
// over a text (a label cut by a badge reads as a different word), and anything drawn off screen.
// Shared by the layout walks of the missions and of the menus.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/runner/GameHost.h"
#include "platform/UI.h"
#include "platform/Vehicles.h"

namespace rm::test {

struct Screen {
  Vec2 size;
  const char* name;
};
inline const Screen kScreens[] = {{{1280, 720}, "16:9"}, {{2340, 1080}, "19.5:9"}};

namespace layout {

template <class T>
bool has(const GameObject& g) {
  const T* c = g.getComponent<T>();
  return c && c->enabled();
}

// What a finger can work: buttons, hold buttons, the wheel, sticks, toggles, sliders, text fields.
inline bool isControl(const GameObject& g) {
  return has<Button>(g) || has<AxisButton>(g) || has<KeyButton>(g) || has<SteeringWheel>(g) ||
         has<OnScreenStick>(g) || has<Toggle>(g) || has<Slider>(g) || has<InputField>(g);
}

inline bool isInside(const GameObject& g, const GameObject& ancestor) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

inline bool insideControl(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (isControl(t->gameObject())) return true;
  return false;
}

// A panel or backdrop that takes the presses meant for whatever it covers: a modal page dims and
// blocks the menu behind it, so what lies wholly under it is not on the screen for the player.
inline bool isBlocker(const GameObject& g) {
  const Image* img = g.getComponent<Image>();
  return img && img->enabled() && img->raycastTarget && !insideControl(g);
}

inline bool isText(const GameObject& g) {
  const Text* t = g.getComponent<Text>();
  return t && t->enabled() && !t->text.empty() && t->color.a > 0;
}

inline bool isDrawn(const GameObject& g) {
  for (auto& c : g.components()) {
    if (!c->enabled()) continue;
    if (auto* t = dynamic_cast<const Text*>(c.get())) return !t->text.empty() && t->color.a > 0;
    if (auto* i = dynamic_cast<const Image*>(c.get())) return i->color.a > 0;
  }
  return isControl(g);
}

inline bool contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
         inner.x + inner.width <= outer.x + outer.width + 0.5f &&
         inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

inline float overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

inline std::string pathOf(const GameObject& g) {
  std::string p = g.name();
  for (const Transform* t = g.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

// The nearest control holding `g`, or null.
inline const GameObject* controlOf(const GameObject& g) {
  for (const Transform* t = &g.transform(); t; t = t->parent())
    if (isControl(t->gameObject())) return &t->gameObject();
  return nullptr;
}

// Where a text's words land: the box of its glyphs as the UI pass lays them out (wrapped, at the
// canvas's scale), not the text's whole rect. Empty when the fonts are not on this machine.
inline Rect wordsOf(const GameObject& g, const Rect& r, Vec2 screen) {
  static gfx::FontLibrary fonts;
  const Text& t = *g.getComponent<Text>();
  gfx::Font* font = fonts.get(t.bold ? gfx::kFontBold : gfx::kFontRegular);
  if (!font) return {};
  const Canvas* canvas = g.getComponent<RectTransform>()->canvas();
  const float scale = canvas ? canvas->scaleFactor(screen) : 1.0f;
  const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
  const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  const gfx::Align align = col == 0 ? gfx::Align::Left : col == 1 ? gfx::Align::Center : gfx::Align::Right;
  const gfx::VAlign valign = row == 0   ? gfx::VAlign::Top
                             : row == 1 ? gfx::VAlign::Middle
                                        : gfx::VAlign::Bottom;
  const gfx::TextLayout lay = font->layout(t.text, px, r, align, valign, true);
  if (lay.quads.empty()) return {};
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const gfx::GlyphQuad& q : lay.quads) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.x + q.rect.width);
    y1 = std::max(y1, q.rect.y + q.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Left out of the check, each for its reason:
// - "HouseAds": the ad network's own layer (banners in their slots, full-screen ads over
//   everything), placed by the network rather than by our screens;
// - "WheelCelebration": the prize's confetti, a few seconds over the whole menu that let every
//   press through and fly out past the edges on purpose.
inline bool isOutsideTheCheck(const GameObject& g) {
  const Transform* t = &g.transform();
  while (t->parent()) t = t->parent();
  const std::string& root = t->gameObject().name();
  return root == "HouseAds" || root == "WheelCelebration";
}

// A light over a whole control (the chosen card's golden frame, the ladder's lit day): faint
// enough that the words read through it.
inline bool isHighlightOf(const GameObject& g, const Rect& r, const Rect& control) {
  const Image* img = g.getComponent<Image>();
  return img && img->enabled() && img->color.a <= 0.35f && !g.getComponent<Text>() && contains(r, control);
}

}  // namespace layout

// Everything wrong with what the host draws now, each line starting with `where`.
inline std::vector<std::string> layoutProblems(engine::GameHost& host, const Screen& screen,
                                               const std::string& where) {
  using namespace layout;
  std::vector<std::string> problems;
  std::vector<GameObject*> order;
  std::vector<Rect> rects;
  for (GameObject* g : host.ui.drawOrder())
    if (const auto* rt = g->getComponent<RectTransform>(); rt && !isOutsideTheCheck(*g)) {
      order.push_back(g);
      rects.push_back(rt->screenRect());
    }
  auto covered = [&](size_t i) {
    for (size_t j = i + 1; j < order.size(); ++j)
      if (isBlocker(*order[j]) && contains(rects[j], rects[i])) return true;
    return false;
  };
  const Rect whole{0, 0, screen.size.x, screen.size.y};
  std::vector<size_t> controls, texts;
  std::vector<Rect> words(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    if (!isDrawn(*order[i]) || covered(i)) continue;
    if (!contains(whole, rects[i])) problems.push_back(where + pathOf(*order[i]) + " leaves the screen");
    if (isControl(*order[i])) controls.push_back(i);
    if (isText(*order[i])) {
      texts.push_back(i);
      words[i] = wordsOf(*order[i], rects[i], screen.size);
      // Glyphs hang a pixel or two past a tight box; more than that is a word cut or spilling.
      const Rect& w = words[i];
      const Rect grown{rects[i].x - 3, rects[i].y - 3, rects[i].width + 6, rects[i].height + 6};
      if (w.width > 0 && !contains(grown, w))
        problems.push_back(where + "the words of " + pathOf(*order[i]) + " do not fit its box");
    }
  }
  // Pictures and texts that let presses through still hide what they are drawn over. What a
  // control holds (its label, its icon, the "AD" badge on its corner) is part of it.
  for (size_t c : controls)
    for (size_t j = c + 1; j < order.size(); ++j) {
      GameObject& over = *order[j];
      if (!isDrawn(over) || insideControl(over) || overlap(rects[c], rects[j]) <= 1.0f) continue;
      problems.push_back(where + pathOf(over) + " is drawn over " + pathOf(*order[c]));
    }
  // Inside one control the parts may overlap its face, but not its words: a badge over the label
  // cuts it. A text's own children (a shadow, a mark) belong to it.
  for (size_t t : texts) {
    const GameObject* control = controlOf(*order[t]);
    if (!control) continue;
    std::vector<const GameObject*> hiders;
    for (size_t j = t + 1; j < order.size(); ++j) {
      GameObject& over = *order[j];
      if (!isDrawn(over) || !isInside(over, *control) || isInside(over, *order[t]) ||
          isInside(*order[t], over) || overlap(words[t], rects[j]) <= 1.0f ||
          isHighlightOf(over, rects[j], control->getComponent<RectTransform>()->screenRect()))
        continue;
      // One line for a badge, not one more for the badge's own word.
      if (std::any_of(hiders.begin(), hiders.end(), [&](const GameObject* h) { return isInside(over, *h); }))
        continue;
      hiders.push_back(&over);
      problems.push_back(where + pathOf(over) + " is drawn over the text " + pathOf(*order[t]));
    }
  }
  for (size_t a = 0; a < controls.size(); ++a)
    for (size_t b = a + 1; b < controls.size(); ++b) {
      GameObject& ga = *order[controls[a]];
      GameObject& gb = *order[controls[b]];
      if (overlap(rects[controls[a]], rects[controls[b]]) > 1.0f)
        problems.push_back(where + pathOf(ga) + " overlaps " + pathOf(gb));
    }
  return problems;
}

}  // namespace rm::test
