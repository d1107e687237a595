// The scene's panels and props are shown and hidden by switching their objects on and off.
#pragma once

#include "platform/Game.h"

inline void show(const rm::Ref<rm::GameObject>& o) { o->setActive(true); }
inline void hide(const rm::Ref<rm::GameObject>& o) { o->setActive(false); }
