/*
 * Shows the objects listed under the control scheme now in use and hides those listed only under
 * the other two, each time apply() runs.
 */
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/Vehicles.h"

namespace rm {

void ControlSchemeView::apply() {
  const ControlType type = services().vehicles().controlType();
  // Any type other than TouchButtons and Tilt falls through to the steering wheel list.
  Array<Ref<GameObject>>& current = type == ControlType::TouchButtons ? touchButtons
                                    : type == ControlType::Tilt       ? tilt
                                                                      : steeringWheel;
  auto listed = [&](GameObject* g) {
    for (int i = 0; i < current.length(); ++i)
      if (current[i].get() == g) return true;
    return false;
  };
  // An object listed under two schemes stays shown for either, without flickering off and on.
  for (Array<Ref<GameObject>>* list : {&touchButtons, &tilt, &steeringWheel})
    for (int i = 0; i < list->length(); ++i)
      if (GameObject* g = (*list)[i].get()) {
        const bool on = listed(g);
        // setActive is called only where the state differs, so repeating apply() with the same
        // type switches nothing again.
        if (g->activeSelf() != on) g->setActive(on);
      }
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(ControlSchemeView) {
  t.field("touchButtons", &ControlSchemeView::touchButtons);
  t.field("tilt", &ControlSchemeView::tilt);
  t.field("steeringWheel", &ControlSchemeView::steeringWheel);
}
