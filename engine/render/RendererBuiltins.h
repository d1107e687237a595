// Start-up: the renderer's CPU-side built-ins (meshes, the icon atlas, generated textures) made
// ahead on another thread, for a caller about to spend a while opening a window. The next
// Renderer::create takes them; without this call it makes them itself.
#pragma once

namespace rm::gfx {

void prepareRendererBuiltins();

}  // namespace rm::gfx
