#include "engine/render/Meshes.h"

namespace rm::gfx::mesh {

namespace {

// Adds a quad a-b-c-d given clockwise as seen from the front (the side `n` points to).
void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Vec2 uvA, Vec2 uvB, Vec2 uvC, Vec2 uvD) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, uvA});
  m.vertices.push_back({b, n, uvB});
  m.vertices.push_back({c, n, uvC});
  m.vertices.push_back({d, n, uvD});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Triangles of a (rows x cols) vertex grid laid out row by row; `flip` swaps the winding.
void gridIndices(MeshData& m, uint32_t base, int rows, int cols, bool flip) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      const uint32_t i0 = base + r * cols + c, i1 = i0 + 1, i2 = i0 + cols, i3 = i2 + 1;
      if (flip)
        m.indices.insert(m.indices.end(), {i0, i1, i2, i1, i3, i2});
      else
        m.indices.insert(m.indices.end(), {i0, i2, i1, i1, i2, i3});
    }
}

// A ring-by-ring surface of revolution around Y: profile points (radius, y, normal radius, normal y).
struct ProfilePoint {
  float r, y, nr, ny, v;
};
void lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / segments;
      const float a = u * 2.0f * kPi;
      const float cx = std::sin(a), cz = std::cos(a);
      const Vec3 n = Vec3{cx * p.nr, p.ny, cz * p.nr}.normalized();
      m.vertices.push_back({{cx * p.r, p.y, cz * p.r}, n, {u, p.v}});
    }
  // Profiles run bottom to top; angle grows from +Z towards +X, i.e. clockwise seen from above.
  gridIndices(m, base, static_cast<int>(profile.size()), segments + 1, true);
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(MeshData& m, float y, float radius, float facing, int segments) {
  const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
  const Vec3 n{0, facing, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / segments * 2.0f * kPi;
    const float x = std::sin(a) * radius, z = std::cos(a) * radius;
    m.vertices.push_back({{x, y, z}, n, {0.5f + x / (2 * radius), 0.5f + z / (2 * radius)}});
  }
  for (int s = 0; s < segments; ++s) {
    const uint32_t a = centre + 1 + s, b = a + 1;
    if (facing > 0)
      m.indices.insert(m.indices.end(), {centre, a, b});
    else
      m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

}  // namespace

MeshData box(Vec3 size) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  const Vec2 uv0{0, 0}, uv1{0, 1}, uv2{1, 1}, uv3{1, 0};
  // Each face: bottom-left, top-left, top-right, bottom-right as seen from outside.
  addQuad(m, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z}, {0, 0, -1}, uv0, uv1,
          uv2, uv3);
  addQuad(m, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z}, {0, 0, 1}, uv0, uv1, uv2,
          uv3);
  addQuad(m, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z}, {1, 0, 0}, uv0, uv1, uv2,
          uv3);
  addQuad(m, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z}, {-1, 0, 0}, uv0, uv1,
          uv2, uv3);
  addQuad(m, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {0, 1, 0}, uv0, uv1, uv2,
          uv3);
  addQuad(m, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {0, -1, 0}, uv0, uv1,
          uv2, uv3);
  return m;
}

MeshData sphere(int segments, int rings) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / rings;
    const float phi = -kPi * 0.5f + v * kPi;
    profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), v});
  }
  lathe(m, profile, segments);
  return m;
}

MeshData cylinder(int segments) {
  MeshData m;
  lathe(m, {{0.5f, -1.0f, 1, 0, 0}, {0.5f, 1.0f, 1, 0, 1}}, segments);
  disc(m, 1.0f, 0.5f, 1.0f, segments);
  disc(m, -1.0f, 0.5f, -1.0f, segments);
  return m;
}

MeshData capsule(int segments, int capRings) {
  MeshData m;
  std::vector<ProfilePoint> profile;
  // Bottom hemisphere, straight wall, top hemisphere: total height 2, radius 0.5.
  for (int r = 0; r <= capRings; ++r) {
    const float phi = -kPi * 0.5f + kPi * 0.5f * r / capRings;
    const float y = -0.5f + 0.5f * std::sin(phi);
    profile.push_back({0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.0f) * 0.5f});
  }
  for (int r = 0; r <= capRings; ++r) {
    const float phi = kPi * 0.5f * r / capRings;
    const float y = 0.5f + 0.5f * std::sin(phi);
    profile.push_back({0.5f * std::cos(phi), y, std::cos(phi), std::sin(phi), (y + 1.0f) * 0.5f});
  }
  lathe(m, profile, segments);
  return m;
}

MeshData plane(int subdivisions) {
  MeshData m;
  const int n = subdivisions + 1;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
      m.vertices.push_back({{-5.0f + 10.0f * u, 0, -5.0f + 10.0f * v}, {0, 1, 0}, {u, v}});
    }
  // Rows grow along +Z, columns along +X: seen from above that order is clockwise.
  gridIndices(m, 0, n, n, false);
  return m;
}

MeshData quad() {
  MeshData m;
  addQuad(m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0},
          {0, 1}, {1, 1}, {1, 0});
  return m;
}

MeshData cone(int segments) {
  MeshData m;
  // Slanted side normals tilt up by atan(r / h); apex ring repeated so each wedge gets its own uv.
  const float r = 0.5f, h = 1.0f;
  const float len = std::sqrt(r * r + h * h);
  lathe(m, {{r, -0.5f, h / len, r / len, 0}, {0.0f, 0.5f, h / len, r / len, 1}}, segments);
  disc(m, -0.5f, r, -1.0f, segments);
  return m;
}

MeshData primitive(Primitive kind) {
  switch (kind) {
    case Primitive::Box:
      return box();
    case Primitive::Cylinder:
      return cylinder();
    case Primitive::Sphere:
      return sphere();
    case Primitive::Capsule:
      return capsule();
    case Primitive::Plane:
      return plane();
    case Primitive::Quad:
      return quad();
    case Primitive::Cone:
      return cone();
  }
  return box();
}

void transform(MeshData& m, const Mat4& world) {
  // Normals go through the inverse transpose so scaled parts stay lit correctly.
  const Mat4 normalMatrix = world.inverse().transposed();
  for (Vertex& v : m.vertices) {
    v.position = world.multiplyPoint3x4(v.position);
    v.normal = normalMatrix.multiplyVector(v.normal).normalized();
  }
  // A mirroring matrix turns the winding inside out; swap it back.
  const Vec3 c0{world.at(0, 0), world.at(1, 0), world.at(2, 0)};
  const Vec3 c1{world.at(0, 1), world.at(1, 1), world.at(2, 1)};
  const Vec3 c2{world.at(0, 2), world.at(1, 2), world.at(2, 2)};
  if (Vec3::dot(Vec3::cross(c0, c1), c2) < 0)
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
}

MeshData merge(const std::vector<Placed>& parts) {
  MeshData out;
  for (const Placed& p : parts) {
    MeshData copy = *p.mesh;
    transform(copy, p.transform);
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), copy.vertices.begin(), copy.vertices.end());
    for (uint32_t i : copy.indices) out.indices.push_back(base + i);
  }
  return out;
}

Bounds bounds(const MeshData& m) {
  if (m.vertices.empty()) return {};
  Bounds b{m.vertices[0].position, m.vertices[0].position};
  for (const Vertex& v : m.vertices) {
    b.min = Vec3::min(b.min, v.position);
    b.max = Vec3::max(b.max, v.position);
  }
  return b;
}

}  // namespace rm::gfx::mesh
