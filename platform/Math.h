// Math value types of the game: vectors, quaternions, matrices, colours and scalar helpers.
// World space is left-handed: +X right, +Y up, +Z forward. Angles in the API are degrees.
// Euler angles apply Z (roll), then X (pitch), then Y (yaw), i.e. q = yaw * pitch * roll.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rm {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Length below which normalized() returns zero, and the base of the absolute tolerance in
// approximately().
constexpr float kEpsilon = 1e-6f;

// ---- scalar helpers ----------------------------------------------------------------
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// NaN fails both comparisons in clamp and so comes out as NaN, here and in the blends that clamp
// t.
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
// Linear blend a -> b by t clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
// Values of t outside 0..1 extrapolate: lerpUnclamped(0, 10, 1.5) gives 15, where lerp stops at
// 10.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Works for descending ranges too: inverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. Equal ends return
// 0, which avoids dividing by zero.
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }
// Floating-point remainder with the sign of the dividend (C fmod).
inline float floatRemainder(float x, float y) { return std::fmod(x, y); }
// IEEE remainder: x - n*y with n the integer nearest x/y (ties to even).
inline float ieeeRemainder(float x, float y) { return std::remainder(x, y); }
// Wraps t into [0, length).
inline float repeat(float t, float length) {
  // floor rounds toward negative infinity, so negative input wraps upward: repeat(-30, 360) has
  // floor -1 and gives 330. The clamp keeps rounding error from pushing the result below 0 or
  // above length. The length must be positive, as it is both the divisor and the upper bound.
  return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Difference b - a brought into (-180, 180].
inline float deltaAngle(float a, float b) {
  // After the wrap, d is the turn in the positive direction; anything over half a circle is
  // shorter the other way. From 350 to 10, -340 wraps to 20 and stays; from 10 to 350, 340 becomes
  // -20. Exactly 180 stays positive.
  float d = repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline float moveTowards(float current, float target, float maxDelta) {
  // The last step returns the target itself rather than a sum, so a caller stepping toward it can
  // test for arrival with == and the value does not oscillate round it. A negative maxDelta never
  // passes this test and moves the value away from the target.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline float smoothStep01(float t) {
  float u = clamp01(t);
  // The cubic 3u^2 - 2u^3 has zero slope at 0 and 1, so motion eases in and out: 0.25 gives 0.0625
  // * 2.5 = 0.15625, and 0.5 stays 0.5.
  return u * u * (3.0f - 2.0f * u);
}
// Critically damped spring (Game Programming Gems 4, 1.10): omega = 2 / smoothTime, no overshoot.
// `velocity` is the caller's state between calls; maxSpeed limits the change rate (infinity = none).
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = INFINITY);
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed = INFINITY);
inline bool approximately(float a, float b) {
  // The tolerance grows with the larger magnitude, with a floor of 8e-6 that takes over below a
  // magnitude of 8. Near 1000 values may differ by almost 0.001; near zero the floor lets tiny
  // values match 0, which a purely relative test would refuse.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}

// ---- vectors -----------------------------------------------------------------------
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN, which then spread through later
  // sums.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison of the components; results of arithmetic that should match may differ in the
  // last bits.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when only comparing distances, but the limit must be squared too: (3, 4)
  // gives 25, to be tested against 5 * 5.
  constexpr float sqrLength() const { return x * x + y * y; }
  Vec2 normalized() const {
    float l = length();
    // A vector too short to have a reliable direction becomes zero instead of being divided by
    // almost nothing. Callers that need a unit vector must allow for a zero result.
    return l > kEpsilon ? *this / l : Vec2{};
  }
  static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
  static Vec2 lerp(Vec2 a, Vec2 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
  }
  static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(Vec3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  Vec3& operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vec3& operator/=(float s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  // Read-only and unchecked: it returns a copy, and an index other than 0 or 1 reads z.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrLength() const { return x * x + y * y + z * z; }
  Vec3 normalized() const {
    float l = length();
    return l > kEpsilon ? *this / l : Vec3{};
  }
  static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Left-handed cross product: cross(right, up) = forward.
  static constexpr Vec3 cross(Vec3 a, Vec3 b) {
    // Swapping the arguments flips the sign of the result, and parallel or zero inputs give the
    // zero vector. The length depends on both inputs and on the angle between them, so normalise
    // it when a unit normal is needed.
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
  }
  static Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
  static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
  static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
  static Vec3 project(Vec3 v, Vec3 onNormal);
  // Removes the part of v that lies along the normal, leaving the part within the plane: for (3,
  // 4, 0) and an up normal, (0, 4, 0) is taken off and (3, 0, 0) remains.
  static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }
  // Unsigned angle between two directions, degrees.
  static float angle(Vec3 a, Vec3 b);
  // Works per component, so the result can be a point that is neither input: min of (1, 5, 0) and
  // (4, 2, 0) is (1, 2, 0). Folding points through min and max yields the corners of their
  // bounding box.
  static Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  static Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 down() { return {0, -1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 back() { return {0, 0, -1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 left() { return {-1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Use w = 1 for a point, so a matrix's translation applies to it, and w = 0 for a direction, so
  // it does not.
  constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr bool operator==(const Vec4&) const = default;
  // Drops w without dividing by it, so a clip-space value still needs its perspective divide.
  constexpr Vec3 xyz() const { return {x, y, z}; }
  static constexpr float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vec4 lerp(Vec4 a, Vec4 b, float t) {
    t = clamp01(t);
    return a + (b - a) * t;
  }
};

// ---- quaternion --------------------------------------------------------------------
struct Quat {
  // The default is the identity rotation, not all zeros, so an unset Quat leaves vectors unturned.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  // Compares components, not rotations: q and its negation turn vectors alike yet compare unequal.
  constexpr bool operator==(const Quat&) const = default;
  // Composition: (a * b) rotates by b first, then by a.
  constexpr Quat operator*(Quat o) const {
    // The signs of the crossed terms make the order matter: (1, 0, 0, 0) * (0, 1, 0, 0) gives z =
    // 1, and swapping them gives z = -1. Rounding in long chains of products drifts from unit
    // length, so renormalise accumulated rotations.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;  // rotates a vector
  // Undoes the rotation only for a unit quaternion; at other lengths it differs from the true
  // inverse by a scale.
  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  Quat inverse() const;
  Quat normalized() const;
  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerAngles() const;
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  static Quat angleAxis(float deg, Vec3 axis);
  // Rotation whose forward (+Z) looks along `forward` with its up as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  static Quat fromToRotation(Vec3 from, Vec3 to);
  // For unit quaternions this is the cosine of half the angle between them. A negative value means
  // the two lie on opposite signs of the same rotation space, so negating one gives the shorter
  // path.
  static float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations in degrees.
  static float angle(Quat a, Quat b);
  static Quat slerp(Quat a, Quat b, float t);  // t clamped to [0, 1]
  static Quat slerpUnclamped(Quat a, Quat b, float t);
  static Quat lerp(Quat a, Quat b, float t);  // normalised linear blend, t clamped
  static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
};

// ---- 4x4 matrix (column-major, column vectors: p' = M * p) -----------------------------
struct Mat4 {
  // The initialiser is the identity, which is why identity() can return an empty brace list.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Columns are stored one after another, so the translation of a transform sits in column 3:
  // at(0, 3) is m[12]. The indices are not checked.
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  static Mat4 identity() { return {}; }
  static Mat4 translate(Vec3 t);
  static Mat4 rotate(Quat q);
  static Mat4 scale(Vec3 s);
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  // Perspective for a left-handed view space (+Z into the screen) to OpenGL clip space.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
  static Mat4 orthographic(float halfHeight, float aspect, float nearZ, float farZ);
  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 multiplyPoint(Vec3 p) const;  // with perspective divide
  Vec3 multiplyPoint3x4(Vec3 p) const;
  Vec3 multiplyVector(Vec3 v) const;
  Mat4 transposed() const;
  Mat4 inverse() const;
};

// ---- colour (linear RGBA, 0..1) --------------------------------------------------------
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Scales alpha along with the channels: white * 0.5 is also half transparent. To dim a colour
  // only, restore its alpha afterwards.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  // Sums are not clamped and include alpha, so adding two opaque colours gives alpha 2.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  static Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    // Each channel blends on its own, alpha included. Fading red to clear() passes through (0.5,
    // 0, 0, 0.5), darkening as it fades, because clear() holds black.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool contains(Vec2 p) const {
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both: x = 10 belongs to one spanning 0..10 and to one spanning 10..20. A negative
    // width or height contains nothing.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace rm
