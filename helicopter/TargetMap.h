// A tracked object's icon on the radar.
#pragma once

#include "platform/Game.h"

struct TargetMap {
  rm::Ref<rm::RectTransform> TargetPoint;
};
