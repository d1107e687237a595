// A lamp of the wheel's rim lights; the wheel switches its sprite between off and on.
#pragma once

#include "platform/Game.h"

class DotLight : public rm::Behaviour {
 public:
  rm::Ref<rm::Image> spRend;
};
