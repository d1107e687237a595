// The box that an object's drawn model fills, measured in the object's own frame: what a camera
// that frames a vehicle needs to know of its rear and its roof.
#pragma once

#include "engine/render/Meshes.h"
#include "platform/Objects.h"

namespace rm::engine {

// The meshes of the enabled mesh renderers on `root` and on its descendants that are active below
// it (whether `root` itself is active does not matter, so a vehicle waiting to be shown can be
// measured), as one box in `root`'s local frame. False, and `out` untouched, when it draws nothing.
bool localModelBounds(const GameObject& root, gfx::Bounds& out);

}  // namespace rm::engine
