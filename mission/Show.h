// The scene's panels and props are shown and hidden by switching their objects on and off; vehicles
// are moved to the pose of a marker object placed in the level for that moment of the mission.
#pragma once

#include "platform/Game.h"

inline void show(const rm::Ref<rm::GameObject>& o) { o->setActive(true); }
inline void hide(const rm::Ref<rm::GameObject>& o) { o->setActive(false); }

inline void placeAt(rm::GameObject& object, const rm::Ref<rm::GameObject>& marker) {
  object.transform().setPosition(marker->transform().position());
  object.transform().setRotation(marker->transform().rotation());
}
