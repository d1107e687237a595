/*
 * Walks an object's transform tree and merges the corners of each enabled mesh renderer's bounds
 * into one axis-aligned box in the root's frame. The root's inverse matrix is taken once at the
 * top and handed down with the running box and the flag that says whether it holds a point yet.
 */
#include "engine/render/ModelBounds.h"

#include <array>

#include "engine/core/Access.h"
#include "engine/render/Shapes.h"
#include "platform/Rendering.h"

namespace rm::engine {

namespace {

gfx::Bounds meshBounds(const MeshRenderer& r) {
  // A shape id above zero wins over the primitive named in `mesh`.
  if (const int id = Access::shapeId(r); id > 0)
    return gfx::mesh::bounds(gfx::ShapeLibrary::instance().mesh(id));
  static const std::array<gfx::Bounds, 7> primitives = [] {
    std::array<gfx::Bounds, 7> b;
    for (int k = 0; k < 7; ++k)
      b[k] = gfx::mesh::bounds(gfx::mesh::primitive(static_cast<gfx::Primitive>(k)));
    return b;
  }();
  return primitives[static_cast<size_t>(r.mesh)];
}

void grow(const Transform& t, const Mat4& toRoot, bool& any, gfx::Bounds& box) {
  for (const auto& c : t.gameObject().components()) {
    const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
    if (!r || !r->enabled()) continue;
    const gfx::Bounds b = meshBounds(*r);
    const Mat4 m = toRoot * t.localToWorldMatrix();
    // The three bits of `corner` choose max or min per axis: 5 gives max x, min y, max z. Rotation
    // can make any of the eight the extreme one.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p = m.multiplyPoint3x4(
          {corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z});
      box.min = any ? Vec3::min(box.min, p) : p;
      box.max = any ? Vec3::max(box.max, p) : p;
      any = true;
    }
  }
  for (const Transform* child : t.children())
    if (child->gameObject().activeSelf()) grow(*child, toRoot, any, box);
}

}  // namespace

bool localModelBounds(const GameObject& root, gfx::Bounds& out) {
  bool any = false;
  gfx::Bounds box;
  grow(root.transform(), root.transform().worldToLocalMatrix(), any, box);
  if (any) out = box;
  return any;
}

}  // namespace rm::engine
