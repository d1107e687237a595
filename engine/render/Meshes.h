// Mesh data on the CPU: primitives generated in code and compositions of them.
// Winding: seen from the side a face's normal points to, its triangles run clockwise on screen,
// which in numbers means cross(b - a, c - a) points along the outward normal.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "platform/Math.h"

namespace rm::gfx {

struct Vertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

struct Bounds {
  Vec3 min, max;
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  float radius() const { return (max - min).length() * 0.5f; }  // of the enclosing sphere
};

// Level-of-detail steps: a part whose bounding sphere is under these many pixels of radius on
// screen is drawn with its first, then its second coarser mesh.
inline constexpr float kLodPixels[2] = {30.0f, 8.0f};

namespace mesh {

// Sizes follow the engine's conventions for primitives: box 1x1x1; sphere diameter 1; cylinder and
// capsule 2 high with radius 0.5; plane 10x10 on XZ facing +Y; quad 1x1 on XY facing -Z (towards
// a camera that looks along +Z); cone 1 high with base radius 0.5, apex up. All centred on the origin.
MeshData box(Vec3 size = {1, 1, 1});
MeshData sphere(int segments = 24, int rings = 16);
MeshData cylinder(int segments = 24);
MeshData capsule(int segments = 24, int capRings = 6);
MeshData plane(int subdivisions = 10);
MeshData quad();
MeshData cone(int segments = 24);
MeshData primitive(Primitive kind);

void transform(MeshData& m, const Mat4& world);
// One mesh from several parts, each placed by its matrix; for static compositions of one material.
struct Placed {
  const MeshData* mesh;
  Mat4 transform;
};
MeshData merge(const std::vector<Placed>& parts);
Bounds bounds(const MeshData& m);

}  // namespace mesh
}  // namespace rm::gfx
