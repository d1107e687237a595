/*
 * Loads the scene named in its field, so the target is set per button.
 */
#include "frontend/SceneButton.h"

RM_COMPONENT(SceneButton) {
  t.field("scene", &SceneButton::scene);
  t.op("Open", &SceneButton::Open);
}

void SceneButton::Open() { scenes().load(scene); }
