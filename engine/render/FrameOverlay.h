// The camera frame overlay's engine side.
#pragma once

#include "platform/ImageEffects.h"

namespace rm::engine {

// The overlay to draw over the picture of the camera on `camera`: active and enabled, else null.
const FrameOverlay* frameOverlayOf(const GameObject& camera);

}  // namespace rm::engine
