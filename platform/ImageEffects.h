// Image effects on cameras: drawn over the picture that the camera on the same object renders.
#pragma once

#include "platform/Objects.h"

namespace rm {

// A coloured frame round the edges of the picture (a low-fuel warning, a damage flash). Its
// enabled flag switches it on and off; the renderer draws it when it is active and enabled.
class FrameOverlay final : public Component {
 public:
  ~FrameOverlay() override;
  Color color{1.0f, 0.0f, 0.0f, 0.5f};
  float intensity = 1.0f;  // 0 shows nothing, 1 the full colour
  float width = 0.1f;      // share of the picture's height covered from each edge
};

}  // namespace rm
