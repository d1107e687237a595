// Plain handle and enum types shared by the renderer's public headers. No GL in here.
#pragma once

#include <cstdint>

namespace rm::gfx {

// Handles are small typed integers; 0 is "none" so a default-constructed handle is always invalid.
template <typename Tag>
struct Id {
  uint32_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const Id&) const = default;
  constexpr auto operator<=>(const Id&) const = default;
};

struct MeshTag {};
struct MaterialTag {};
struct TextureTag {};
using MeshId = Id<MeshTag>;
using MaterialId = Id<MaterialTag>;
using TextureId = Id<TextureTag>;

enum class Primitive { Box, Cylinder, Sphere, Capsule, Plane, Quad, Cone };

enum class ClearMode { Skybox, SolidColor, DepthOnly, Nothing };

// Render queues: opaque geometry draws front to back in batches, the sky after it, then blended
// geometry back to front. Anything at or above kQueueTransparent is alpha blended.
constexpr int kQueueBackground = 1000;
constexpr int kQueueGeometry = 2000;
constexpr int kQueueAlphaTest = 2450;
constexpr int kQueueTransparent = 3000;
constexpr int kQueueOverlay = 4000;

}  // namespace rm::gfx
