/*
 * Keeps an on/off state, shows or hides a graphic to match it and raises onValueChanged with 1 or
 * 0 when setIsOn changes it.
 */
#include "engine/core/Access.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace rm {

using engine::Access;

void Toggle::showGraphic() {
  if (GameObject* g = graphic.get()) g->setActive(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(on ? 1.0f : 0.0f);
}

// The checkmark follows the authored state from the start, whatever the scene saved it as.
void Toggle::onEnable() { showGraphic(); }

// interactable holds back clicks only; setIsOn from code still works.
void Toggle::onPointerClick(const PointerEvent&) {
  if (interactable) flip();
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(Toggle) {
  t.field("interactable", &Toggle::interactable);
  t.field("graphic", &Toggle::graphic);
  t.field("onValueChanged", &Toggle::onValueChanged);
  // Loading writes the state directly, so no event is raised.
  t.fieldWith("isOn", [](Toggle& g, FieldReader& r) { Access::isOn(g) = r.asBool(); });
  t.op("SetIsOn", &Toggle::setIsOn);
  t.op("Flip", &Toggle::flip);
}
