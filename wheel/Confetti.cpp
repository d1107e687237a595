#include "wheel/Confetti.h"

#include <algorithm>
#include <cmath>

using namespace rm;

RM_COMPONENT(Confetti) {
  t.field("speed", &Confetti::speed);
  t.field("gravity", &Confetti::gravity);
  t.field("centre", &Confetti::centre);
}

void Confetti::onEnable() {
  if (bits_.empty()) {
    for (Transform* child : transform().children()) {
      auto* rt = child->gameObject().getComponent<RectTransform>();
      if (!rt) continue;
      Bit b;
      b.rect = rt;
      b.placed = rt->anchoredPosition;
      b.placedTurn = child->localEulerAngles().z;
      bits_.push_back(b);
    }
  }
  for (size_t i = 0; i < bits_.size(); ++i) {
    Bit& b = bits_[i];
    if (!b.rect) continue;
    // Out from the centre through where the bit was placed, a little faster for those further out,
    // with a kick upwards; the spin alternates so the bits do not all turn one way.
    const Vec2 d = b.placed - centre;
    const float len = std::max(1.0f, std::sqrt(d.x * d.x + d.y * d.y));
    b.velocity = d * (speed / len) * (0.6f + 0.4f * std::min(1.0f, len / 400.0f)) + Vec2{0, speed * 0.45f};
    b.spin = (i % 2 ? 1.0f : -1.0f) * (180.0f + 40.0f * static_cast<float>(i % 7));
    b.rect->anchoredPosition = centre + d * 0.25f;
    b.rect->transform().setLocalEulerAngles({0, 0, b.placedTurn});
  }
}

void Confetti::onFrame() {
  const float dt = time().deltaTime();
  for (Bit& b : bits_) {
    if (!b.rect) continue;
    b.velocity.y -= gravity * dt;
    b.velocity = b.velocity * (1.0f - std::min(1.0f, 1.2f * dt));  // air slows the bits
    b.rect->anchoredPosition += b.velocity * dt;
    b.rect->transform().rotate(Vec3::forward(), b.spin * dt);
  }
}
