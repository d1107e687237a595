// The canvases' part of the picture: every UI object in drawing order, painted with the UI
// painter in screen pixels (each canvas's scale already in its rects; font sizes scaled to match).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/SceneTextures.h"
#include "engine/render/UiPainter.h"
#include "platform/UI.h"

namespace rm::engine {

struct UiPassInput {
  Vec2 screen;
  double realTime = 0;  // seconds: the caret blinks by it
  // A camera's render texture by name, or none: images whose sprite names one show that camera.
  std::function<gfx::TextureId(const std::string&)> renderTarget;
};

void paintCanvases(gfx::UiPainter& painter, SceneTextures& textures, const std::vector<GameObject*>& order,
                   const UiPassInput& in);

}  // namespace rm::engine
