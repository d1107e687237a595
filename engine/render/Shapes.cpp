#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rm::gfx {

namespace {

// Adjacent faces meeting at less than this share their normals (a smooth curve); at more they
// keep their own (a crease), so a body's edges read as edges and a hull's curve as a curve.
constexpr float kSmoothCos = 0.82f;  // about 35 degrees

constexpr int kMaxPoints = 256;
constexpr int kMaxSegments = 128;

uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n.normalized(), uv});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void addTri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }

void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  addTri(m, a, b, c);
  addTri(m, a, c, d);
}

// A box's flat top and bottom, x and z from the middle, at y above and below it.
void addCaps(MeshData& m, float x, float y, float z) {
  for (float s : {1.0f, -1.0f}) {
    const Vec3 n{0, s, 0};
    const uint32_t a = addVertex(m, {-x, s * y, -z}, n, {0, 0});
    const uint32_t b = addVertex(m, {-x, s * y, z}, n, {0, 1});
    const uint32_t c = addVertex(m, {x, s * y, z}, n, {1, 1});
    const uint32_t d = addVertex(m, {x, s * y, -z}, n, {1, 0});
    addQuad(m, a, b, c, d);
  }
}

// Normals at the two ends of segment i of a polyline whose segment normals are `n`: shared with
// the neighbour across a gentle bend, the segment's own across a sharp one.
std::pair<Vec2, Vec2> endNormals(const std::vector<Vec2>& n, size_t i, bool loop) {
  const size_t count = n.size();
  auto blend = [&](size_t other) {
    return Vec2::dot(n[i], n[other]) > kSmoothCos ? (n[i] + n[other]).normalized() : n[i];
  };
  Vec2 start = n[i], end = n[i];
  if (i > 0 || loop) start = blend((i + count - 1) % count);
  if (i + 1 < count || loop) end = blend((i + 1) % count);
  return {start, end};
}

// ---- lathe: a profile of (radius, height) points turned around Y ----

void disc(MeshData& m, float y, float radius, float facing, int segments) {
  const uint32_t centre = addVertex(m, {0, y, 0}, {0, facing, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / segments * 2.0f * kPi;
    const float x = std::sin(a) * radius, z = std::cos(a) * radius;
    addVertex(m, {x, y, z}, {0, facing, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) addTri(m, centre, centre + 1 + s, centre + 2 + s);
}

void lathe(MeshData& m, const std::vector<Vec2>& points, int segments, bool caps) {
  const bool loop = points.size() > 2 && points.front() == points.back();
  std::vector<Vec2> normals;  // per profile segment, in (radius, height)
  std::vector<float> along{0.0f};
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 t = points[i + 1] - points[i];
    normals.push_back(Vec2{t.y, -t.x}.normalized());
    along.push_back(along.back() + t.length());
  }
  const float total = std::max(along.back(), 1e-6f);
  for (size_t i = 0; i < normals.size(); ++i) {
    if ((points[i + 1] - points[i]).sqrLength() < 1e-12f) continue;
    const auto [n0, n1] = endNormals(normals, i, loop);
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / segments, a = u * 2.0f * kPi;
      const float sx = std::sin(a), cz = std::cos(a);
      addVertex(m, {sx * points[i].x, points[i].y, cz * points[i].x}, {sx * n0.x, n0.y, cz * n0.x},
                {u, along[i] / total});
      addVertex(m, {sx * points[i + 1].x, points[i + 1].y, cz * points[i + 1].x},
                {sx * n1.x, n1.y, cz * n1.x}, {u, along[i + 1] / total});
    }
    for (int s = 0; s < segments; ++s) {
      const uint32_t a = base + 2 * s;
      addQuad(m, a, a + 1, a + 3, a + 2);
    }
  }
  if (!caps || loop) return;
  if (points.front().x > 1e-6f) disc(m, points.front().y, points.front().x, -1.0f, segments);
  if (points.back().x > 1e-6f) disc(m, points.back().y, points.back().x, 1.0f, segments);
}

// ---- rounded box: a box grown by a sphere, flat faces between the rounded edges ----

MeshData roundedBox(Vec3 size, float radius, int k) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  const float r = std::min({radius, h.x, h.y, h.z});
  const Vec3 in{h.x - r, h.y - r, h.z - r};
  const int rows = 2 * (k + 1), cols = 4 * (k + 1) + 1;
  for (int row = 0; row < rows; ++row) {
    const bool top = row > k;
    const float lat =
        (top ? static_cast<float>(row - k - 1) / k : static_cast<float>(row) / k - 1.0f) * 0.5f * kPi;
    for (int col = 0; col < cols; ++col) {
      const int q = (col / (k + 1)) % 4, j = col == cols - 1 ? 0 : col % (k + 1);
      const float a = (static_cast<float>(q) + static_cast<float>(j) / k) * 0.5f * kPi;
      const Vec3 n{std::cos(lat) * std::sin(a), std::sin(lat), std::cos(lat) * std::cos(a)};
      const float sx = q < 2 ? 1.0f : -1.0f, sz = (q == 0 || q == 3) ? 1.0f : -1.0f;
      const Vec3 p{sx * in.x + r * n.x, (top ? in.y : -in.y) + r * n.y, sz * in.z + r * n.z};
      addVertex(m, p, n, {static_cast<float>(col) / (cols - 1), static_cast<float>(row) / (rows - 1)});
    }
  }
  for (int row = 0; row + 1 < rows; ++row)
    for (int col = 0; col + 1 < cols; ++col) {
      const uint32_t a = row * cols + col;
      addQuad(m, a, a + cols, a + cols + 1, a + 1);
    }
  // The top and bottom faces lie inside the pole rows, which the grid collapses to four corners.
  addCaps(m, in.x, h.y, in.z);
  return m;
}

// How far a coarser part's outline may stray from the full one's, in pixels.
constexpr float kLodError = 0.25f;

// The fewest segments round a circle of `radius` pixels whose polygon strays from it by at most
// `error` pixels.
int segmentsWithin(float radius, float error) {
  if (radius <= error) return 3;
  return std::max(3, static_cast<int>(std::ceil(kPi / std::acos(1.0f - error / radius))));
}

// The plain box a rounded box reads as from afar: its six flat faces grown to the whole size, each
// with the texture coordinates that face has in roundedBox(size, radius, k), so a textured part
// keeps its look when it switches.
MeshData flatRoundedBox(Vec3 size, int k) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  const float cols = static_cast<float>(4 * (k + 1)), rows = static_cast<float>(2 * k + 1);
  const float v0 = static_cast<float>(k) / rows, v1 = static_cast<float>(k + 1) / rows;
  // Around from +Z towards +X as the rounded box's columns run: +X, -Z, -X, +Z.
  const Vec3 normals[4] = {{1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 0, 1}};
  for (int q = 0; q < 4; ++q) {
    const Vec3 n = normals[q];
    const Vec3 side{n.z, 0, -n.x};  // along the face, the way the columns run
    const float u0 = static_cast<float>(q * (k + 1) + k) / cols,
                u1 = static_cast<float>((q + 1) * (k + 1)) / cols;
    const Vec3 c = Vec3::scale(n, h), a = Vec3::scale(side, h) * -1.0f, b = Vec3::scale(side, h);
    const Vec3 up{0, h.y, 0};
    const uint32_t i0 = addVertex(m, c + a - up, n, {u0, v0});
    const uint32_t i1 = addVertex(m, c + a + up, n, {u0, v1});
    const uint32_t i2 = addVertex(m, c + b + up, n, {u1, v1});
    const uint32_t i3 = addVertex(m, c + b - up, n, {u1, v0});
    addQuad(m, i0, i1, i2, i3);
  }
  addCaps(m, h.x, h.y, h.z);
  return m;
}

// ---- extrusion: an outline in XY pushed along Z, its face edges optionally bevelled ----

float signedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return 0.5f * a;
}

// Ear clipping of a simple counter-clockwise polygon.
std::vector<uint32_t> triangulate(const std::vector<Vec2>& p) {
  std::vector<uint32_t> left(p.size()), out;
  for (size_t i = 0; i < p.size(); ++i) left[i] = static_cast<uint32_t>(i);
  auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  size_t guard = 0;
  while (left.size() > 3 && guard++ < p.size() * p.size()) {
    bool clipped = false;
    for (size_t i = 0; i < left.size() && !clipped; ++i) {
      const uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                     ic = left[(i + 1) % left.size()];
      const Vec2 a = p[ia], b = p[ib], c = p[ic];
      if (cross(a, b, c) <= 1e-9f) continue;  // reflex corner
      bool inside = false;
      for (uint32_t o : left) {
        if (o == ia || o == ib || o == ic) continue;
        if (cross(a, b, p[o]) >= 0 && cross(b, c, p[o]) >= 0 && cross(c, a, p[o]) >= 0) inside = true;
      }
      if (inside) continue;
      out.insert(out.end(), {ia, ib, ic});
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
    }
    if (!clipped) break;  // not simple; fan what is left rather than loop
  }
  for (size_t i = 1; i + 1 < left.size(); ++i) out.insert(out.end(), {left[0], left[i], left[i + 1]});
  return out;
}

// A band of quads joining two copies of a closed outline.
void band(MeshData& m, const std::vector<Vec2>& from, float z0, const std::vector<Vec2>& to, float z1,
          const std::vector<Vec2>& edgeNormals, float normalZ, float v0, float v1) {
  const size_t n = from.size();
  float perimeter = 0;
  for (size_t i = 0; i < n; ++i) perimeter += (from[(i + 1) % n] - from[i]).length();
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const auto [n0, n1] = endNormals(edgeNormals, i, true);
    const float u0 = along / perimeter;
    along += (from[j] - from[i]).length();
    const float u1 = along / perimeter;
    const uint32_t a = addVertex(m, {from[i].x, from[i].y, z0}, {n0.x, n0.y, normalZ}, {u0, v0});
    const uint32_t b = addVertex(m, {to[i].x, to[i].y, z1}, {n0.x, n0.y, normalZ}, {u0, v1});
    const uint32_t c = addVertex(m, {to[j].x, to[j].y, z1}, {n1.x, n1.y, normalZ}, {u1, v1});
    const uint32_t d = addVertex(m, {from[j].x, from[j].y, z0}, {n1.x, n1.y, normalZ}, {u1, v0});
    addQuad(m, a, b, c, d);
  }
}

MeshData extrusion(std::vector<Vec2> p, float depth, float bevel) {
  MeshData m;
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
  const size_t n = p.size();
  std::vector<Vec2> normals;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 t = p[(i + 1) % n] - p[i];
    normals.push_back(Vec2{t.y, -t.x}.normalized());
  }
  const float hz = depth * 0.5f, b = std::min(bevel, hz * 0.99f);
  std::vector<Vec2> inset = p;
  if (b > 0)
    for (size_t i = 0; i < n; ++i) {
      const Vec2 n0 = normals[(i + n - 1) % n], n1 = normals[i];
      const float d = std::max(1.0f + Vec2::dot(n0, n1), 0.2f);  // limits the miter at sharp tips
      inset[i] = p[i] - (n0 + n1) * (b / d);
    }
  band(m, p, -hz + b, p, hz - b, normals, 0.0f, 0.25f, 0.75f);
  if (b > 0) {
    band(m, p, hz - b, inset, hz, normals, 1.0f, 0.75f, 1.0f);
    band(m, inset, -hz, p, -hz + b, normals, -1.0f, 0.0f, 0.25f);
  }
  Vec2 lo = inset[0], hi = inset[0];
  for (Vec2 q : inset) {
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  const std::vector<uint32_t> tris = triangulate(inset);
  for (float s : {1.0f, -1.0f}) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (Vec2 q : inset)
      addVertex(m, {q.x, q.y, s * hz}, {0, 0, s},
                {(q.x - lo.x) / std::max(hi.x - lo.x, 1e-6f), (q.y - lo.y) / std::max(hi.y - lo.y, 1e-6f)});
    for (uint32_t i : tris) m.indices.push_back(base + i);
  }
  return m;
}

// Rebuilds a mesh made along the canonical axis for the wanted one; orient() fixes the winding
// that a swap of two axes turns inside out.
void swapAxes(MeshData& m, int a, int b) {
  auto swap = [a, b](Vec3& v) {
    float* c[3] = {&v.x, &v.y, &v.z};
    std::swap(*c[a], *c[b]);
  };
  for (Vertex& v : m.vertices) {
    swap(v.position);
    swap(v.normal);
  }
}

int segmentsOr(int segments, int fallback) { return segments > 0 ? segments : fallback; }

// A number's exact bits in a shape's sharing key: every part of every loaded model goes through
// the key, and formatting it as text was a tenth of a level's load.
std::string num(float f) {
  char bits[sizeof f];
  std::memcpy(bits, &f, sizeof f);
  return std::string(bits, sizeof f);
}

}  // namespace

namespace shapes {

void orient(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                 &c = m.vertices[m.indices[i + 2]];
    const Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
    if (Vec3::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

std::string problem(const Shape& s) {
  auto positive = [](Vec3 v) { return v.x > 0 && v.y > 0 && v.z > 0; };
  if (s.segments != 0 && (s.segments < 3 || s.segments > kMaxSegments))
    return "segments must be 3.." + std::to_string(kMaxSegments) + " (or 0 for the default)";
  if (s.points.size() > static_cast<size_t>(kMaxPoints))
    return "more than " + std::to_string(kMaxPoints) + " points";
  switch (s.kind) {
    case ShapeKind::None:
      return {};
    case ShapeKind::RoundedBox:
      if (!positive(s.size)) return "a rounded box needs a positive size";
      if (s.radius < 0) return "the corner radius must not be negative";
      return {};
    case ShapeKind::Wedge:
      return positive(s.size) ? "" : "a wedge needs a positive size";
    case ShapeKind::Cylinder:
      if (s.radius <= 0 || s.height <= 0) return "a cylinder needs a positive radius and height";
      if (s.innerRadius < 0 || s.innerRadius >= s.radius) return "innerRadius must be 0..radius";
      return {};
    case ShapeKind::Lathe:
      if (s.points.size() < 2) return "a lathe needs 2 or more points";
      for (Vec2 p : s.points)
        if (p.x < 0) return "a lathe's points are [radius, height] with radius >= 0";
      return {};
    case ShapeKind::Extrusion: {
      if (s.points.size() < 3) return "an extrusion needs 3 or more points";
      if (s.height <= 0) return "an extrusion needs a positive height (its thickness)";
      if (s.bevel < 0 || s.bevel * 2 >= s.height) return "bevel must be 0..height/2";
      if (std::fabs(signedArea(s.points)) < 1e-8f) return "the outline encloses no area";
      return {};
    }
    case ShapeKind::Imported:
      return s.source.empty() ? "an imported shape needs a source" : "";
  }
  return "unknown kind";
}

std::string key(const Shape& s) {
  std::string k = std::to_string(static_cast<int>(s.kind));
  auto add = [&k](const std::string& part) {
    k += '|';
    k += part;
  };
  auto axis = [&] { add(std::to_string(static_cast<int>(s.axis))); };
  auto seg = [&] { add(std::to_string(s.segments)); };
  switch (s.kind) {
    case ShapeKind::None:
      return {};
    case ShapeKind::RoundedBox:
      for (float f : {s.size.x, s.size.y, s.size.z, s.radius}) add(num(f));
      seg();
      break;
    case ShapeKind::Wedge:
      for (float f : {s.size.x, s.size.y, s.size.z}) add(num(f));
      break;
    case ShapeKind::Cylinder:
      for (float f : {s.radius, s.height, s.innerRadius}) add(num(f));
      add(s.open ? "open" : "closed");
      seg();
      axis();
      break;
    case ShapeKind::Lathe:
    case ShapeKind::Extrusion:
      add(std::to_string(s.points.size()));  // the numbers' bits may hold any byte, '|' too
      for (Vec2 p : s.points) add(num(p.x) + num(p.y));
      if (s.kind == ShapeKind::Extrusion) {
        add(num(s.height));
        add(num(s.bevel));
      } else {
        add(s.open ? "open" : "closed");
        seg();
      }
      axis();
      break;
    case ShapeKind::Imported:
      add(s.source);
      break;
  }
  return k;
}

MeshData generate(const Shape& s) {
  MeshData m;
  switch (s.kind) {
    case ShapeKind::None:
    case ShapeKind::Imported:
      return m;
    case ShapeKind::RoundedBox:
      if (s.radius <= 0) return mesh::box(s.size);
      // Small roundings (trim, lamps) read the same with half the rings.
      m = roundedBox(s.size, s.radius, segmentsOr(s.segments, s.radius < 0.06f ? 2 : 4));
      break;
    case ShapeKind::Wedge: {
      // A ramp across X: full height at the back (-Z), down to the front bottom edge.
      const Vec3 h = s.size * 0.5f;
      m = extrusion({{-h.z, -h.y}, {h.z, -h.y}, {-h.z, h.y}}, s.size.x, 0.0f);
      swapAxes(m, 0, 2);
      break;
    }
    case ShapeKind::Cylinder: {
      const float r = s.radius, ri = s.innerRadius, hy = s.height * 0.5f;
      const int seg = segmentsOr(s.segments, 24);
      if (ri <= 0)
        lathe(m,
              s.open ? std::vector<Vec2>{{r, -hy}, {r, hy}}
                     : std::vector<Vec2>{{0, -hy}, {r, -hy}, {r, hy}, {0, hy}},
              seg, false);
      else if (s.open) {
        lathe(m, {{r, -hy}, {r, hy}}, seg, false);
        lathe(m, {{ri, hy}, {ri, -hy}}, seg, false);
      } else
        lathe(m, {{ri, -hy}, {r, -hy}, {r, hy}, {ri, hy}, {ri, -hy}}, seg, false);
      if (s.axis == ShapeAxis::X) swapAxes(m, 0, 1);
      if (s.axis == ShapeAxis::Z) swapAxes(m, 1, 2);
      break;
    }
    case ShapeKind::Lathe:
      lathe(m, std::vector<Vec2>(s.points.begin(), s.points.end()), segmentsOr(s.segments, 24), !s.open);
      if (s.axis == ShapeAxis::X) swapAxes(m, 0, 1);
      if (s.axis == ShapeAxis::Z) swapAxes(m, 1, 2);
      break;
    case ShapeKind::Extrusion:
      m = extrusion(std::vector<Vec2>(s.points.begin(), s.points.end()), s.height, s.bevel);
      if (s.axis == ShapeAxis::X) swapAxes(m, 0, 2);
      if (s.axis == ShapeAxis::Y) swapAxes(m, 1, 2);
      break;
  }
  shapes::orient(m);
  return m;
}

MeshData coarser(const Shape& s, int step) {
  const float pixels = kLodPixels[std::clamp(step, 1, 2) - 1];
  MeshData m;
  switch (s.kind) {
    case ShapeKind::RoundedBox: {
      if (s.radius <= 0) return m;
      const int k = segmentsOr(s.segments, s.radius < 0.06f ? 2 : 4);
      const Vec3 h = s.size * 0.5f;
      // The rounding's radius on screen at the largest this step is drawn.
      const float round = pixels * std::min({s.radius, h.x, h.y, h.z}) / std::max(h.length(), 1e-6f);
      if (round < 1.0f) {
        m = flatRoundedBox(s.size, k);
      } else {
        const int fewer = (segmentsWithin(round, kLodError) + 3) / 4;  // a quarter's share
        if (fewer >= k) return m;
        m = roundedBox(s.size, s.radius, fewer);
      }
      break;
    }
    case ShapeKind::Cylinder:
    case ShapeKind::Lathe: {
      float widest = s.radius, low = -0.5f * s.height, high = 0.5f * s.height;
      if (s.kind == ShapeKind::Lathe) {
        widest = 0.0f, low = s.points.empty() ? 0.0f : s.points[0].y, high = low;
        for (const Vec2& p : s.points)
          widest = std::max(widest, p.x), low = std::min(low, p.y), high = std::max(high, p.y);
      }
      // Its bounding box's half diagonal is what the renderer measures on screen.
      const float bound = std::sqrt(2.0f * widest * widest + 0.25f * (high - low) * (high - low));
      // A multiple of four keeps the outline's extremes where the full mesh has them.
      const int fewer = (segmentsWithin(pixels * widest / std::max(bound, 1e-6f), kLodError) + 3) / 4 * 4;
      if (fewer >= segmentsOr(s.segments, 24)) return m;
      Shape c = s;
      c.segments = fewer;
      return generate(c);
    }
    default:
      return m;
  }
  shapes::orient(m);
  return m;
}

}  // namespace shapes

ShapeLibrary& ShapeLibrary::instance() {
  static ShapeLibrary library;
  return library;
}

int ShapeLibrary::intern(const Shape& s, std::string* error) {
  std::string why = shapes::problem(s);
  std::lock_guard lock(mutex_);
  if (why.empty() && s.kind == ShapeKind::Imported && !imported_.count(s.source))
    why = "no imported mesh \"" + s.source + "\"";
  if (!why.empty() || s.kind == ShapeKind::None) {
    if (error) *error = why;
    return 0;
  }
  const std::string k = shapes::key(s);
  auto it = ids_.find(k);
  if (it != ids_.end()) return it->second;
  entries_.push_back({s, nullptr});
  const int id = static_cast<int>(entries_.size());
  ids_.emplace(k, id);
  return id;
}

void ShapeLibrary::addImported(const std::string& source, MeshData data) {
  std::lock_guard lock(mutex_);
  imported_[source] = std::make_shared<const MeshData>(std::move(data));
  for (Entry& e : entries_)
    if (e.shape.kind == ShapeKind::Imported && e.shape.source == source) e.data.reset();
}

bool ShapeLibrary::hasImported(const std::string& source) const {
  std::lock_guard lock(mutex_);
  return imported_.count(source) > 0;
}

const MeshData& ShapeLibrary::mesh(int id) {
  std::lock_guard lock(mutex_);
  static const MeshData empty;
  if (id < 1 || id > static_cast<int>(entries_.size())) return empty;
  Entry& e = entries_[id - 1];
  if (!e.data) {
    if (e.shape.kind == ShapeKind::Imported) {
      auto it = imported_.find(e.shape.source);
      e.data = std::make_unique<MeshData>(it == imported_.end() ? MeshData{} : *it->second);
    } else {
      e.data = std::make_unique<MeshData>(shapes::generate(e.shape));
    }
  }
  return *e.data;
}

Shape ShapeLibrary::shape(int id) const {
  std::lock_guard lock(mutex_);
  if (id < 1 || id > static_cast<int>(entries_.size())) return {};
  return entries_[id - 1].shape;
}

int ShapeLibrary::count() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(entries_.size());
}

}  // namespace rm::gfx
