// The wheel's singletons find themselves in the active scene on first use.
#pragma once

#include "platform/Game.h"

template <class T>
T* findInScene(rm::Scenes& scenes) {
  for (rm::GameObject* root : scenes.activeScene().rootObjects())
    if (T* found = root->getComponentInChildren<T>(true)) return found;
  return nullptr;
}
