// Shaped model parts: the generated meshes are closed where they should be, wind outwards, have
// the sizes asked for; scene files name them on mesh renderers, equal ones share a mesh and batch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Access.h"
#include "engine/render/Shapes.h"
#include "platform/Game.h"
#include "render/GlFixture.h"
#include "support/TestGame.h"

using namespace rm;
using rm::engine::Access;
using namespace rm::gfx;

namespace {

// Adds up the signed volumes of the tetrahedra from the origin to each triangle. On a closed
// surface the parts outside the shape cancel, so the origin need not lie inside; inward winding
// turns the sum negative.
double signedVolume(const MeshData& m) {
  double v = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    v += Vec3::dot(a, Vec3::cross(b, c)) / 6.0;
  }
  return v;
}

// Directed edges between welded positions that have no partner running the other way: zero for
// a closed surface wound consistently (creases duplicate vertices, so indices alone cannot tell).
int unmatchedEdges(const MeshData& m) {
  using P = std::tuple<long, long, long>;
  // Positions become whole numbers of 1e-4 units, so corners that differ by rounding noise usually
  // get the same key, and they can be compared exactly and ordered in the map.
  auto weld = [](Vec3 p) {
    return P{std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
  };
  std::map<std::pair<P, P>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const P t[3] = {weld(m.vertices[m.indices[i]].position), weld(m.vertices[m.indices[i + 1]].position),
                    weld(m.vertices[m.indices[i + 2]].position)};
    // Such a triangle would add an edge from a point to itself, which finds no partner and would
    // count as a hole.
    if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) continue;  // collapsed at a pole or an axis
    for (int e = 0; e < 3; ++e) {
      const P a = t[e], b = t[(e + 1) % 3];
      // An edge first tries to cancel one waiting in the opposite direction and waits itself if
      // there is none. Two triangles that run along an edge the same way therefore leave 2, not 0.
      if (edges[{b, a}] > 0)
        --edges[{b, a}];
      else
        ++edges[{a, b}];
    }
  }
  int open = 0;
  for (auto& [k, n] : edges) open += n;
  return open;
}

// Fields other than the kind keep their defaults, and some cases below lean on them.
Shape make(ShapeKind kind) {
  Shape s;
  s.kind = kind;
  return s;
}

struct ShapeCase {
  const char* name;
  Shape shape;
  Vec3 size;  // of the bounds, centred on `centre`
  Vec3 centre;
  double volume;  // < 0: an open surface
};

std::vector<ShapeCase> shapeCases() {
  std::vector<ShapeCase> cases;
  Shape rb = make(ShapeKind::RoundedBox);
  rb.size = {2, 1, 4};
  rb.radius = 0.2f;
  // A box less its edges and corners rounded off: 8 - (12 edges' and 8 corners' cut).
  const double r = 0.2;
  // Four edges run along each axis, each shortened by r at both ends, which gives the length 2 + 1
  // + 4 - 6r = 5.8. The edges lose about 0.199 and the corners, which together form a cube of side
  // 2r around a sphere, about 0.030, so about 7.77 of 8 is left.
  const double rounded =
      2 * 1 * 4 - (4 - kPi) * r * r * (2 + 1 + 4 - 6 * r) - (8 - 4.0 / 3 * kPi) * r * r * r;
  cases.push_back({"rounded box", rb, {2, 1, 4}, {}, rounded});
  Shape sharp = rb;
  sharp.radius = 0;
  cases.push_back({"rounded box of radius 0", sharp, {2, 1, 4}, {}, 8});

  Shape wedge = make(ShapeKind::Wedge);
  wedge.size = {2, 1, 3};
  cases.push_back({"wedge", wedge, {2, 1, 3}, {}, 3});

  Shape cyl = make(ShapeKind::Cylinder);
  cyl.radius = 0.5f;
  cyl.height = 2;
  // A 64-sided polygon has about 0.16 % less area than its circle, well within the 2 % that the
  // volume check allows.
  cyl.segments = 64;
  cases.push_back({"cylinder", cyl, {1, 2, 1}, {}, kPi * 0.25 * 2});
  Shape axle = cyl;
  axle.axis = ShapeAxis::X;
  cases.push_back({"cylinder along X", axle, {2, 1, 1}, {}, kPi * 0.25 * 2});
  Shape tube = cyl;
  // The hole takes 0.3 squared = 0.09 from the 0.25 of the outer circle, each times pi; the bounds
  // stay those of the full cylinder.
  tube.innerRadius = 0.3f;
  tube.axis = ShapeAxis::Z;
  cases.push_back({"tube along Z", tube, {1, 1, 2}, {}, kPi * (0.25 - 0.09) * 2});
  Shape pipe = tube;
  pipe.open = true;
  cases.push_back({"open tube", pipe, {1, 1, 2}, {}, -1});

  Shape vase = make(ShapeKind::Lathe);
  // Each point is a radius and a height. This profile starts and ends at radius 0, so it needs no
  // discs and gives a cylinder standing on y = 0, hence the centre at 0.5.
  vase.points = {{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}};
  vase.segments = 64;
  cases.push_back({"lathe closed on its axis", vase, {1, 1, 1}, {0, 0.5f, 0}, kPi * 0.25});
  Shape cup = make(ShapeKind::Lathe);
  cup.points = {{0.3f, 0}, {0.5f, 0.5f}, {0.5f, 1}};  // discs close both ends
  cup.segments = 64;
  // The lower half is a cone frustum, h * (r1² + r1 * r2 + r2²) / 3 with radii 0.3 and 0.5, and
  // the upper half a cylinder: pi * (0.0817 + 0.125), about 0.649.
  cases.push_back({"lathe capped by discs",
                   cup,
                   {1, 1, 1},
                   {0, 0.5f, 0},
                   kPi * (0.5 * (0.09 + 0.15 + 0.25) / 3 + 0.5 * 0.25)});
  Shape bowl = cup;
  bowl.open = true;
  cases.push_back({"open lathe", bowl, {1, 1, 1}, {0, 0.5f, 0}, -1});

  // An L outline (concave), pushed 0.5 along Y, then along X with bevelled edges.
  Shape ell = make(ShapeKind::Extrusion);
  // The outline is a 2 by 2 square without one 1 by 1 quarter, so its area is 3. The extrusion is
  // centred on its axis, but the outline keeps its own coordinates, which puts the centre at {1,
  // 0, 1}.
  ell.points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  ell.height = 0.5f;
  cases.push_back({"concave extrusion", ell, {2, 0.5f, 2}, {1, 0, 1}, 3 * 0.5});
  Shape bevelled = ell;
  bevelled.points = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};  // clockwise given the same as anticlockwise
  std::reverse(bevelled.points.begin(), bevelled.points.end());
  bevelled.height = 1;
  bevelled.bevel = 0.1f;
  // Along X the outline's first coordinate runs along Z and its second along Y, as the expected
  // size and centre show.
  bevelled.axis = ShapeAxis::X;
  // Two frusta of the outline cut by the bevel on the faces, the straight band between.
  const double inner = 1.8 * 0.8, outer = 2.0;
  // Each frustum holds 0.1 / 3 * (1.44 + 2 + 1.697), about 0.171. With the band of 2 * 0.8 the
  // whole comes to about 1.94.
  const double frustum = 0.1 / 3 * (inner + outer + std::sqrt(inner * outer));
  cases.push_back({"bevelled extrusion along X", bevelled, {1, 1, 2}, {0, 0.5f, 1}, 2 * 0.8 + 2 * frustum});
  return cases;
}

}  // namespace

TEST(Shapes, EveryKindHasItsSizeUnitNormalsAndOutwardClosedSurface) {
  for (const ShapeCase& c : shapeCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(shapes::problem(c.shape), "");
    const MeshData m = shapes::generate(c.shape);
    // These asserts stop the test before the loops below index vertices with a bad or incomplete
    // triangle.
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const Vertex& v : m.vertices) {
      ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f);
      ASSERT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1) << v.uv.x << ", " << v.uv.y;
    }
    const Bounds b = mesh::bounds(m);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.size()[k], c.size[k], 1e-3f) << "axis " << k;
      EXPECT_NEAR(b.center()[k], c.centre[k], 1e-3f) << "axis " << k;
    }
    // Every triangle winds with its normals, and those point away from the inside: a vertex
    // normal that faces the shape's centre on a convex-ish part would show up as a dark face.
    int wrong = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vertex &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]],
                   &s = m.vertices[m.indices[i + 2]];
      const Vec3 face = Vec3::cross(q.position - p.position, s.position - p.position);
      // A triangle without area has no direction; its dot product would be 0 and count as wrong.
      if (face.length() < 1e-7f) continue;
      if (Vec3::dot(face, p.normal + q.normal + s.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    if (c.volume > 0) {
      // A surface wound inwards throughout also has every edge matched, so only the sign of the
      // volume below tells it from a good one.
      EXPECT_EQ(unmatchedEdges(m), 0) << "holes or inconsistent winding";
      EXPECT_NEAR(signedVolume(m), c.volume, c.volume * 0.02) << "positive only when wound outwards";
    } else {
      EXPECT_GT(unmatchedEdges(m), 0) << "an open shape has a rim";
    }
  }
}

// The range of texture coordinates over the triangles whose corners all face `n`: on a rounded
// box, its flat face towards n.
std::pair<Vec2, Vec2> uvRange(const MeshData& m, Vec3 n) {
  // The start values lie outside 0 to 1 and the wrong way round, so the first coordinate found
  // replaces both.
  Vec2 lo{2, 2}, hi{-1, -1};
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    bool facing = true;
    // One corner with a bent normal rules the triangle out, which keeps the rounded edges and
    // corners from widening the range.
    for (int k = 0; k < 3; ++k) facing = facing && (m.vertices[m.indices[i + k]].normal - n).length() < 1e-4f;
    for (int k = 0; k < 3 && facing; ++k) {
      const Vec2 uv = m.vertices[m.indices[i + k]].uv;
      lo = {std::min(lo.x, uv.x), std::min(lo.y, uv.y)};
      hi = {std::max(hi.x, uv.x), std::max(hi.y, uv.y)};
    }
  }
  return {lo, hi};
}

TEST(Shapes, CoarserMeshesKeepTheSurfaceWithFewerTriangles) {
  for (const ShapeCase& c : shapeCases()) {
    const MeshData full = shapes::generate(c.shape);
    // These are the shapes expected to have something to simplify. For the others coarser()
    // returns an empty mesh, which stands for keeping the full one.
    const bool round = c.shape.kind == ShapeKind::Cylinder || c.shape.kind == ShapeKind::Lathe ||
                       (c.shape.kind == ShapeKind::RoundedBox && c.shape.radius > 0);
    size_t previous = full.indices.size();
    for (int step : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", step " + std::to_string(step));
      const MeshData m = shapes::coarser(c.shape, step);
      ASSERT_EQ(!m.indices.empty(), round);
      if (m.indices.empty()) continue;
      // A single step may leave the count as it was; the check after the loop demands that both
      // steps together have saved something.
      EXPECT_LE(m.indices.size(), previous);
      previous = m.indices.size();
      const Bounds b = mesh::bounds(m);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.size()[k], c.size[k], 1e-3f) << "axis " << k;
      int wrong = 0;
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]],
                     &s = m.vertices[m.indices[i + 2]];
        const Vec3 face = Vec3::cross(q.position - p.position, s.position - p.position);
        if (face.length() > 1e-7f && Vec3::dot(face, p.normal + q.normal + s.normal) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      // Closedness must survive, but the volume is not compared, since fewer segments cut more off
      // a round shape.
      if (c.volume > 0) {
        EXPECT_EQ(unmatchedEdges(m), 0);
      }
    }
    if (round) {
      EXPECT_LT(previous, full.indices.size()) << c.name;
    }
  }

  // Far enough away the rounding of a building block is under a pixel: a plain box whose faces
  // show the texture as the rounded box's flat faces did.
  Shape block = make(ShapeKind::RoundedBox);
  block.size = {1, 1, 1};
  block.radius = 0.02f;
  const MeshData full = shapes::generate(block), flat = shapes::coarser(block, 1);
  // Six faces of two triangles with three indices each.
  EXPECT_EQ(flat.indices.size(), 36u);
  for (Vec3 n :
       {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
    // Equal ranges on each side keep the texture from shifting when one mesh takes the other's
    // place.
    const auto [lo, hi] = uvRange(full, n);
    const auto [flo, fhi] = uvRange(flat, n);
    EXPECT_NEAR(flo.x, lo.x, 1e-5f) << n.x << n.y << n.z;
    EXPECT_NEAR(fhi.x, hi.x, 1e-5f) << n.x << n.y << n.z;
    EXPECT_NEAR(flo.y, lo.y, 1e-5f) << n.x << n.y << n.z;
    EXPECT_NEAR(fhi.y, hi.y, 1e-5f) << n.x << n.y << n.z;
  }
  // Parts that are coarse already stay as they are.
  Shape post = make(ShapeKind::Cylinder);
  post.segments = 6;
  EXPECT_TRUE(shapes::coarser(post, 2).indices.empty());
}

TEST(Shapes, BadDescriptionsSayWhatIsWrong) {
  struct Bad {
    Shape shape;
    const char* says;
  };
  Shape two = make(ShapeKind::Extrusion);
  two.points = {{0, 0}, {1, 0}};
  Shape flat = make(ShapeKind::Extrusion);
  flat.points = {{0, 0}, {1, 0}, {2, 0}};
  Shape thick = make(ShapeKind::Extrusion);
  // The inscribed circle of this triangle has a radius of about 0.29, so moving its sides in by
  // 0.6 leaves nothing.
  thick.points = {{0, 0}, {1, 0}, {1, 1}};
  thick.bevel = 0.6f;
  Shape tube = make(ShapeKind::Cylinder);
  // The radius is left at its default, which is what 0.7 is too large for.
  tube.innerRadius = 0.7f;
  Shape lathe = make(ShapeKind::Lathe);
  lathe.points = {{-1, 0}, {1, 1}};
  Shape coarse = make(ShapeKind::Cylinder);
  coarse.segments = 2;
  Shape box = make(ShapeKind::RoundedBox);
  box.size = {1, 0, 1};
  for (const Bad& b :
       {Bad{two, "3 or more points"}, Bad{flat, "no area"}, Bad{thick, "bevel"}, Bad{tube, "innerRadius"},
        Bad{lathe, "radius >= 0"}, Bad{coarse, "segments"}, Bad{box, "positive size"}}) {
    // Only a telling part of the message is searched for, so the wording around it may change.
    EXPECT_NE(shapes::problem(b.shape).find(b.says), std::string::npos) << shapes::problem(b.shape);
    std::string error;
    // Id 0 means no shape. The caller gets the same text that problem() gives, so both report one
    // reason.
    EXPECT_EQ(ShapeLibrary::instance().intern(b.shape, &error), 0);
    EXPECT_EQ(error, shapes::problem(b.shape));
  }
}

namespace {

// Unlit, because the scenes below hold no light and the test reads the red back from the picture.
const char* kMaterials = R"({"Red": {"shader": "Unlit", "colors": {"_Color": "#ff0000"}}})";

// The shape goes in as raw JSON, which lets the failure test pass descriptions that a Shape could
// not hold.
std::string part(const std::string& name, float x, const std::string& shape) {
  return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
         R"(, 0, 0], "components": [{"type": "MeshRenderer", "material": "Red", "shape": )" + shape + "}]}";
}

// The profile starts on the axis but ends at radius 0.5, and as it is not marked open, a disc
// closes its top.
const char* kHull = R"({"kind": "Lathe", "points": [[0, -0.5], [0.5, -0.2], [0.5, 0.5]]})";
const char* kCab = R"({"kind": "RoundedBox", "size": [0.8, 0.8, 0.8], "radius": 0.1})";

// The camera stands at z = -10 and sees parts at greater z. Its object ends in a comma, so `parts`
// must hold at least one object and must not end in a comma itself.
std::string sceneOf(const std::string& parts) {
  return R"({"objects": [{"name": "Eye", "position": [0, 0, -10], "components": [
    {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1]}]}, )" +
         parts + "]}";
}

class ShapesSceneTest : public gfx::testing::GlTest {};

}  // namespace

TEST_F(ShapesSceneTest, ShapedPartsLoadDrawAndEqualOnesBatch) {
  std::string parts;
  // The cabs stand at x = -3, -1, 1 and 3 and are 0.8 wide, so none covers the centre, where the
  // hull's colour is read.
  for (int i = 0; i < 4; ++i) parts += part("Cab" + std::to_string(i), -3.0f + 2.0f * i, kCab) + ", ";
  parts += part("Hull", 0, kHull) + ", " + part("Hull2", 0, kHull);
  test::TestGame::Setup s;
  s.scenes = {{"S", sceneOf(parts)}};
  s.materials = kMaterials;
  s.renderer = &r();
  s.screen = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  test::TestGame g(s);
  ASSERT_TRUE(g.start("S")) << g.log().history().back().text;
  // Each cab was parsed from its own copy of the text, so equal ids show that equal descriptions
  // are interned as one shape.
  const int cab = Access::shapeId(g.component<MeshRenderer>("Cab0"));
  EXPECT_GT(cab, 0);
  EXPECT_EQ(Access::shapeId(g.component<MeshRenderer>("Cab3")), cab);
  EXPECT_NE(Access::shapeId(g.component<MeshRenderer>("Hull")), cab);
  EXPECT_EQ(g.component<MeshRenderer>("Hull").shape().kind, ShapeKind::Lathe);
  g.frames(2);
  EXPECT_EQ(g.host->render->stats().batches, 2) << "one batch per distinct shape";
  EXPECT_EQ(g.host->render->stats().instances, 6);
  const gfx::Image img = frame();
  const gfx::Rgba8 c = at(img, kWidth / 2, kHeight / 2);
  EXPECT_GT(c.r, 200) << "the hull is drawn";
  EXPECT_EQ(g.errorLines(), 0);
}

TEST_F(ShapesSceneTest, PartsFarAwayAreDrawnWithCoarserMeshes) {
  const char* block = R"({"kind": "RoundedBox", "size": [1, 1, 1], "radius": 0.02})";
  long previous = 0;
  // From near to far: the cab fills much of the picture, then about 10 and 2 pixels of radius at
  // half the picture's size.
  for (float z : {-8.8f, -5.0f, 30.0f}) {
    SCOPED_TRACE(z);
    test::TestGame::Setup s;
    s.scenes = {{"S", sceneOf(part("Cab", 0, kCab))}};
    s.materials = kMaterials;
    s.renderer = &r();
    s.screen = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    // A new game for each distance starts without anything carried over from the one before.
    test::TestGame g(s);
    ASSERT_TRUE(g.start("S"));
    g.find("Cab")->transform().setPosition({0, 0, z});
    g.frames(2);
    const long triangles = g.host->render->stats().triangles;
    // The part must still be drawn, or culling it would pass for a coarser mesh.
    EXPECT_EQ(g.host->render->stats().instances, 1);
    if (previous > 0) {
      EXPECT_LT(triangles, previous);
    }
    previous = triangles;
  }
  test::TestGame::Setup s;
  s.scenes = {{"S", sceneOf(part("Block", 0, block))}};
  s.materials = kMaterials;
  s.renderer = &r();
  s.screen = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
  test::TestGame g(s);
  ASSERT_TRUE(g.start("S"));
  g.find("Block")->transform().setPosition({0, 0, 20});
  g.frames(2);
  EXPECT_EQ(g.host->render->stats().triangles, 12) << "a plain box";
  EXPECT_EQ(g.errorLines(), 0);
}

TEST(ShapesScene, BadShapesFailTheLoadNamingTheField) {
  struct Bad {
    const char* shape;
    const char* says;
  };
  // In order: too few points, an unknown kind, a value of the wrong type, an unknown field and a
  // mesh that was never imported.
  for (const Bad& b : {Bad{R"({"kind": "Lathe", "points": [[0, 0]]})", "a lathe needs 2 or more points"},
                       Bad{R"({"kind": "Blob"})", "unknown value \"Blob\""},
                       Bad{R"({"kind": "Cylinder", "radius": "big"})", "radius"},
                       Bad{R"({"kind": "Cylinder", "sides": 5})", "unknown record field \"sides\""},
                       Bad{R"({"kind": "Imported", "source": "nowhere.gltf#0.0"})", "no imported mesh"}}) {
    SCOPED_TRACE(b.shape);
    test::TestGame::Setup s;
    s.scenes = {{"S", sceneOf(part("Part", 0, b.shape))}};
    s.materials = kMaterials;
    test::TestGame g(s);
    EXPECT_FALSE(g.start("S"));
    // Checked first because back() on an empty history is undefined.
    ASSERT_FALSE(g.log().history().empty());
    const std::string line = g.log().history().back().text;
    // The last line logged must name the object, the field and the reason, so that the mistake can
    // be found in a scene file.
    EXPECT_NE(line.find("Part"), std::string::npos) << line;
    EXPECT_NE(line.find("shape"), std::string::npos) << line;
    EXPECT_NE(line.find(b.says), std::string::npos) << line;
  }
}
