// The UI widgets' own logic and their registration tables.
#include <cmath>

#include "engine/core/Access.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/UI.h"

namespace rm {

using engine::Access;

// Blends the width and height ratios as logarithms, so doubling one and halving the other cancel
// out. With reference 800 x 600, screen 1600 x 300 and match 0.5, the logs 1 and -1 meet at 0 and
// the scale is 1, where a plain average would give 1.25. Match 0 follows width alone, 1 height
// alone. Sizes of zero or less give 1, which keeps the logarithms defined.
float Canvas::scaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lerpUnclamped(logW, logH, matchWidthOrHeight));
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

// Works in the canvas's reference units and recurses up the hierarchy on each call, with nothing
// cached, so a change to an ancestor shows at once and deep trees cost more.
Rect RectTransform::localRect() const {
  const GameObject& go = gameObject();
  // A canvas ignores its own anchors and covers the whole screen, which also ends the recursion.
  if (const Canvas* own = go.getComponent<Canvas>()) {
    Vec2 screen = services().screenSize();
    float s = own->scaleFactor(screen);
    return {0, 0, screen.x / s, screen.y / s};
  }
  Rect parent{0, 0, 0, 0};
  bool haveParent = false;
  // Ancestors without a RectTransform are skipped, so a plain grouping object does not affect
  // layout.
  for (Transform* t = go.transform().parent(); t; t = t->parent())
    if (auto* prt = t->gameObject().getComponent<RectTransform>()) {
      parent = prt->localRect();
      haveParent = true;
      break;
    }
  if (!haveParent) {
    Vec2 screen = services().screenSize();
    const Canvas* c = canvas();
    float s = c ? c->scaleFactor(screen) : 1.0f;
    parent = {0, 0, screen.x / s, screen.y / s};
  }
  const Vec2 aMin{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
  const Vec2 aMax{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
  const Vec3 scale = go.transform().localScale();
  // Across a parent at x 0 and 400 wide, anchors 0.25 and 0.75 give 100 to 300. A sizeDelta of 20
  // makes the width 220, and pivot 0.5 puts the pivot at 200. A scale of 2 then widens it to 440,
  // so the left edge lands at -20.
  Vec2 size{(aMax.x - aMin.x) + sizeDelta.x, (aMax.y - aMin.y) + sizeDelta.y};
  const Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
                      aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
  // Scaled only after pivotPos is fixed, so the rect grows about its pivot and the pivot stays
  // put.
  size = {size.x * scale.x, size.y * scale.y};
  return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::screenRect() const {
  Rect r = localRect();
  const Canvas* c = canvas();
  float s = c ? c->scaleFactor(services().screenSize()) : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

void Image::setNativeSize() {
  // Our drawn icons and generated sprites are 128 x 128 unless their file says otherwise.
  if (auto* rt = gameObject().getComponent<RectTransform>()) rt->sizeDelta = {128, 128};
}

// Checks the state itself, so callers that did not check cannot fire a disabled button.
void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  onClick.invoke();
}

void Slider::setValueWithoutNotify(float v) {
  // The limits may be given in either order; clamp gets them sorted.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  value_ = v;
}

void Slider::setValue(float v) {
  float before = value_;
  setValueWithoutNotify(v);
  // Compares the stored value, not the requested one: a 0 to 10 slider already at 10 raises
  // nothing when set to 12.
  if (value_ != before) onValueChanged.invoke(value_);
}

// Also works with swapped limits: from 10 to 0, value 2.5 gives 0.75. Equal limits give 0 instead
// of a division by zero.
float Slider::normalizedValue() const {
  return maxValue != minValue ? clamp01((value_ - minValue) / (maxValue - minValue)) : 0.0f;
}

void InputField::setText(const std::string& t) {
  std::string v = t;
  // A limit of zero or less means no limit.
  if (characterLimit > 0 && static_cast<int>(v.size()) > characterLimit)
    v.resize(static_cast<size_t>(characterLimit));
  // Typing into a full field ends here, since the cut text equals the old one and no event is
  // raised.
  if (v == text_) return;
  text_ = v;
  onValueChanged.invoke(text_);
}

// interactable blocks typing and backspace, while setText from code still works.
void InputField::type(const std::string& utf8) {
  if (!interactable) return;
  setText(text_ + utf8);
}

void InputField::backspace() {
  if (!interactable || text_.empty()) return;
  std::string v = text_;
  // Drop one UTF-8 character: continuation bytes look like 10xxxxxx.
  size_t i = v.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(v[i]) & 0xC0) == 0x80) --i;
  // For "aé", three bytes long, i steps back from 2 to 1 and "a" remains.
  v.resize(i);
  setText(v);
}

template <class T>
static void graphicFields(TypeTable<T>& t) {
  t.field("color", &T::color);
  t.field("raycastTarget", &T::raycastTarget);
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(Transform) {}

RM_COMPONENT(Canvas) {
  t.field("sortingOrder", &Canvas::sortingOrder);
  t.field("referenceResolution", &Canvas::referenceResolution);
  t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

RM_COMPONENT(RectTransform) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
}

RM_COMPONENT(Image) {
  graphicFields(t);
  t.field("sprite", &Image::sprite);
  // "type" names the component in scene files, so the image type is read as "imageType".
  t.field("imageType", &Image::imageType);
  t.field("fillMethod", &Image::fillMethod);
  t.field("fillAmount", &Image::fillAmount);
  t.field("preserveAspect", &Image::preserveAspect);
}

RM_COMPONENT(Text) {
  graphicFields(t);
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("bold", &Text::bold);
  t.field("alignment", &Text::alignment);
}

RM_COMPONENT(Button) {
  t.field("interactable", &Button::interactable);
  t.field("onClick", &Button::onClick);
  t.field("normalColor", &Button::normalColor);
  t.field("pressedColor", &Button::pressedColor);
  t.field("disabledColor", &Button::disabledColor);
}

RM_COMPONENT(Slider) {
  t.field("minValue", &Slider::minValue);
  t.field("maxValue", &Slider::maxValue);
  t.field("wholeNumbers", &Slider::wholeNumbers);
  t.field("interactable", &Slider::interactable);
  t.field("onValueChanged", &Slider::onValueChanged);
  // The start value is scene data: set without raising the change event.
  t.fieldWith("value", [](Slider& s, FieldReader& r) { Access::value(s) = r.asFloat(); });
  t.op("SetValue", &Slider::setValue);
}

RM_COMPONENT(InputField) {
  t.field("characterLimit", &InputField::characterLimit);
  t.field("interactable", &InputField::interactable);
  t.field("onValueChanged", &InputField::onValueChanged);
  t.field("onEndEdit", &InputField::onEndEdit);
  // Written directly, so loading applies no characterLimit and raises no change event.
  t.fieldWith("text", [](InputField& f, FieldReader& r) { Access::text(f) = r.asString(); });
}
