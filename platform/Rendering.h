// Renderers: the components a camera draws. Before a camera draws a renderer, every behaviour on
// the renderer's object gets onWillDraw. Without a window every active renderer counts as seen.
#pragma once

#include "platform/Objects.h"

namespace rm {

class Renderer : public Component {
 public:
  // False while no camera sees it (the window backend's culling sets this each frame).
  bool isVisible() const { return visible_; }
  void setVisibleInternal(bool v) { visible_ = v; }

 private:
  bool visible_ = true;
};

}  // namespace rm
