/*
 * Tests generated meshes by their geometry rather than against stored vertices. A table of
 * primitives gives each expected size and volume, and one loop checks indices, normals, bounds and
 * winding against it. The second test places several parts in one mesh and checks the whole. Both
 * use the signed volume, which shows size and winding errors in a single number.
 */
#include <gtest/gtest.h>

#include "engine/render/Meshes.h"

using namespace rm;
using namespace rm::gfx;

namespace {

// Divergence theorem: positive only when every triangle winds with its outward normal.
double signedVolume(const MeshData& m) {
  // Each triangle forms a tetrahedron with the origin, of volume a·(b×c)/6. For a closed mesh the
  // parts outside it cancel, so its position does not matter; for an open surface the sum means
  // nothing.
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    v += Vec3::dot(a, Vec3::cross(b, c)) / 6.0;
  }
  return v;
}

struct PrimitiveCase {
  const char* name;
  Primitive kind;
  Vec3 size;
  double volume;  // < 0: open surface
};

// Round shapes have radius 0.5, so their cross-section is kPi * 0.25. The capsule's height of 2
// includes its caps: a cylinder of height 1 plus one whole sphere of kPi / 6.
const PrimitiveCase kPrimitives[] = {
    {"box", Primitive::Box, {1, 1, 1}, 1.0},
    {"sphere", Primitive::Sphere, {1, 1, 1}, kPi / 6.0},
    {"cylinder", Primitive::Cylinder, {1, 2, 1}, kPi * 0.25 * 2.0},
    {"capsule", Primitive::Capsule, {1, 2, 1}, kPi * 0.25 * 1.0 + kPi / 6.0},
    {"cone", Primitive::Cone, {1, 1, 1}, kPi * 0.25 / 3.0},
    {"plane", Primitive::Plane, {10, 0, 10}, -1},
    {"quad", Primitive::Quad, {1, 1, 0}, -1},
};

}  // namespace

TEST(Meshes, PrimitivesHaveEngineSizesUnitNormalsAndOutwardWinding) {
  for (const PrimitiveCase& c : kPrimitives) {
    SCOPED_TRACE(c.name);
    const MeshData m = mesh::primitive(c.kind);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) {
      ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f);
      ASSERT_GE(v.uv.x, 0.0f);
      ASSERT_LE(v.uv.x, 1.0f);
    }
    const Bounds b = mesh::bounds(m);
    EXPECT_NEAR(b.size().x, c.size.x, 1e-3f);
    EXPECT_NEAR(b.size().y, c.size.y, 1e-3f);
    EXPECT_NEAR(b.size().z, c.size.z, 1e-3f);
    EXPECT_NEAR(b.center().length(), 0.0f, 1e-3f);
    // Each non-degenerate triangle's face normal agrees with its vertex normals.
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vertex &a = m.vertices[m.indices[i]], &bb = m.vertices[m.indices[i + 1]],
                   &cc = m.vertices[m.indices[i + 2]];
      const Vec3 face = Vec3::cross(bb.position - a.position, cc.position - a.position);
      // A collapsed triangle has almost no cross product, so its direction would be noise.
      if (face.length() < 1e-7f) continue;
      if (Vec3::dot(face, a.normal + bb.normal + cc.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    if (c.volume > 0) {
      // Flat facets only approximate a curved surface, so the volume may differ from the ideal by
      // 3 percent.
      EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.03);
    }
  }
  // Open surfaces face the way their users expect: a plane up, a quad towards a +Z-looking camera.
  EXPECT_EQ(mesh::plane().vertices[0].normal, (Vec3{0, 1, 0}));
  EXPECT_EQ(mesh::quad().vertices[0].normal, (Vec3{0, 0, -1}));
}

TEST(Meshes, MergedPartsKeepTheirPlacementAndWinding) {
  const MeshData box = mesh::box();
  const MeshData cyl = mesh::cylinder(12);
  // A mirrored part (negative scale) must not come out inside-out.
  const MeshData merged = mesh::merge({{&box, Mat4::translate({-3, 0, 0})},
                                       {&cyl, Mat4::trs({3, 1, 0}, Quat::euler(0, 0, 90), {1, 0.5f, 1})},
                                       {&box, Mat4::trs({0, 5, 0}, Quat::identity(), {-2, 1, 1})}});
  EXPECT_EQ(merged.vertices.size(), box.vertices.size() * 2 + cyl.vertices.size());
  EXPECT_EQ(merged.indices.size(), box.indices.size() * 2 + cyl.indices.size());
  const Bounds b = mesh::bounds(merged);
  EXPECT_NEAR(b.min.x, -3.5f, 1e-4f);
  // Height 2 scaled by 0.5 is 1, so around x = 3 it spans 2.5 to 3.5.
  EXPECT_NEAR(b.max.x, 3.5f, 1e-4f);  // the cylinder lies on its side, 1 unit long after scaling
  EXPECT_NEAR(b.max.y, 5.5f, 1e-4f);
  // Box 1, cylinder about 0.785, stretched box 2. If the mirrored box were inside out, its 2 would
  // be subtracted and the sum would be about -0.215.
  EXPECT_NEAR(signedVolume(merged), 1.0 + kPi * 0.25 + 2.0, 0.05);
  // Holds for the unevenly scaled parts too, so merging may not leave normals stretched.
  for (const Vertex& v : merged.vertices) ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f);
}
