/*
 * Implements the larger pieces of vector, quaternion and matrix arithmetic, along with spring
 * smoothing. Angles go in and out in degrees and are turned into radians for the trigonometry.
 * Rotations are composed right to left, and matrices act on column vectors, so the rightmost
 * factor applies first. Degenerate input such as a zero axis or a singular matrix mostly yields
 * identity or a zero result instead of a division by zero.
 */
#include "platform/Math.h"

namespace rm {

// Moves along a critically damped spring and keeps its speed in `velocity`, which the caller must
// hand back on the next call. From 0 to 10 at rest, with smoothTime 1, deltaTime 0.5 and no
// effective speed limit, it returns about 2.63 and leaves a velocity of about 7.37.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: x = 1 gives 0.3683 against 0.3679. The denominator
  // grows with x, so long frames stay stable.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  // Kept because `target` is overwritten below when the speed limit shortens the distance; the
  // overshoot test needs the real one.
  const float goal = target;
  const float maxChange = maxSpeed * smoothTime;
  float change = clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never overshoot the goal: a spring that crosses it snaps there and stops.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    velocity = deltaTime > 0.0f ? (output - goal) / deltaTime : 0.0f;
  }
  return output;
}

// Restates the target relative to current so the spring takes the difference deltaAngle reports:
// with 20 degrees from 350 towards 10, it heads for 370. The result is not wrapped.
float smoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 Vec3::moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = d.length();
  // Returning the target itself makes arrival exact. The length test also prevents a division by
  // zero when maxDelta is zero or negative; a negative maxDelta moves away from the target.
  if (len <= maxDelta || len < kEpsilon) return target;
  return current + d / len * maxDelta;
}

// Dividing by the squared length lets the normal have any length: (3, 4, 0) onto (2, 0, 0) gives 6
// / 4 * 2 = 3 along x.
Vec3 Vec3::project(Vec3 v, Vec3 onNormal) {
  float sq = dot(onNormal, onNormal);
  if (sq < kEpsilon * kEpsilon) return {};
  return onNormal * (dot(v, onNormal) / sq);
}

float Vec3::angle(Vec3 a, Vec3 b) {
  float denom = std::sqrt(a.sqrLength() * b.sqrLength());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos returns NaN, hence the clamp. The result
  // is unsigned, from 0 to 180.
  return std::acos(clamp(dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

// ---- quaternion ----

Vec3 Quat::operator*(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = Vec3::cross(u, v) * 2.0f;
  return v + t * w + Vec3::cross(u, t);
}

Quat Quat::normalized() const {
  float len = std::sqrt(x * x + y * y + z * z + w * w);
  if (len < kEpsilon) return identity();
  return {x / len, y / len, z / len, w / len};
}

// Dividing by the squared length gives a true inverse for quaternions that are not unit length as
// well.
Quat Quat::inverse() const {
  float n = x * x + y * y + z * z + w * w;
  if (n < kEpsilon) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

// A quaternion holds half the angle: 90 degrees about y gives roughly (0, 0.707, 0, 0.707).
Quat Quat::angleAxis(float deg, Vec3 axis) {
  Vec3 a = axis.normalized();
  if (a.sqrLength() < kEpsilon) return identity();
  float h = deg * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

namespace {
// The sine and cosine of half a turn of `deg`, as angleAxis takes them; no turn at all (most of an
// animation's angles, every car's pitch and roll) needs neither: sin(+-0) is +-0, cos(0) is 1.
struct HalfTurn {
  float s, c;
};
HalfTurn halfTurn(float deg) {
  const float h = deg * kDeg2Rad * 0.5f;
  if (h == 0.0f) return {h, 1.0f};
  return {std::sin(h), std::cos(h)};
}
}  // namespace

// angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward) to the bit (the unit axes need no
// normalising, and their zero components are multiplied out the same way), without the work.
Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  const HalfTurn x = halfTurn(xDeg), y = halfTurn(yDeg), z = halfTurn(zDeg);
  const Quat qy{0.0f * y.s, y.s, 0.0f * y.s, y.c};
  const Quat qx{x.s, 0.0f * x.s, 0.0f * x.s, x.c};
  const Quat qz{0.0f * z.s, 0.0f * z.s, z.s, z.c};
  // Read from the right, z turns first, then x, then y; eulerAngles relies on this same order.
  return qy * qx * qz;
}

namespace {
float wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360 in a float; this brings it back to 0
  // so the range stays below 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

// Rotation from an orthonormal basis given as matrix columns (right, up, forward).
Quat fromBasis(Vec3 r, Vec3 u, Vec3 f) {
  const float m00 = r.x, m01 = u.x, m02 = f.x;
  const float m10 = r.y, m11 = u.y, m12 = f.y;
  const float m20 = r.z, m21 = u.z, m22 = f.z;
  const float trace = m00 + m11 + m22;
  Quat q;
  // Each branch divides by four times a component chosen to be well away from zero. Identity has
  // trace 3, so s = 4 and w = 1; a half turn about x has trace -1 and w = 0, and the next branch
  // finds x = 1 instead.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

Vec3 Quat::eulerAngles() const {
  // R = Ry * Rx * Rz, so m12 = -sin(x), (m02, m22) carry yaw and (m10, m11) carry roll.
  const Quat q = normalized();
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float sx = clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Within about 0.26 degrees of straight up or down, yaw and roll turn about the same axis and
  // cannot be told apart. Roll is set to 0 and yaw takes both: (90, 30, 10) comes back as (90, 20,
  // 0), the same rotation.
  if (std::fabs(sx) > 0.99999f) {
    ex = sx > 0 ? 90.0f : -90.0f;
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-m20, m00) * kRad2Deg;
    ez = 0.0f;
  } else {
    ex = std::asin(sx) * kRad2Deg;
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(m02, m22) * kRad2Deg;
    ez = std::atan2(m10, m11) * kRad2Deg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.sqrLength() < kEpsilon) return identity();
  Vec3 r = Vec3::cross(up, f);
  if (r.sqrLength() < 1e-10f) {
    // Looking straight along `up`: any right axis perpendicular to forward will do.
    r = Vec3::cross(std::fabs(f.z) < 0.9f ? Vec3::forward() : Vec3::right(), f);
  }
  r = r.normalized();
  // Up is rebuilt from the other two axes, so the given `up` need not be perpendicular to forward;
  // forward is kept exactly.
  Vec3 u = Vec3::cross(f, r);
  return fromBasis(r, u, f);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = Vec3::dot(a, b);
  if (d > 0.999999f) return identity();
  // For opposite vectors both the cross product and 1 + d vanish, so a perpendicular axis is
  // chosen for a half turn. If the vector lies along right, up serves instead.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::cross(Vec3::right(), a);
    if (axis.sqrLength() < 1e-6f) axis = Vec3::cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = Vec3::cross(a, b);
  // Normalising (cross, 1 + dot) yields the half-angle form without trigonometry: at 90 degrees
  // the cross has length 1 and w is 1, giving 0.707 each.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quat::angle(Quat a, Quat b) {
  // The absolute value treats q and -q as the one rotation they both describe. Differences under
  // about 0.16 degrees then read as 0, which makes rotateTowards finish on its target.
  float d = std::fabs(dot(a.normalized(), b.normalized()));
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Quat::slerpUnclamped(Quat a, Quat b, float t) {
  float d = dot(a, b);
  if (d < 0.0f) {  // take the short way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero, so a normalised straight blend replaces
  // the division by it.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  // Halfway between rotations 90 degrees apart, theta is 45 degrees and both weights are about
  // 0.541. A t outside 0 to 1 extrapolates.
  const float wa = std::sin((1.0f - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
      .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

// Follows the same short path as slerp without trigonometry, but the turning speed varies along
// the way.
Quat Quat::lerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegrees) {
  float a = angle(from, to);
  if (a < 1e-4f || maxDegrees >= a) return to;
  // With 90 degrees to go and a limit of 30, t is one third. A negative limit turns away from the
  // target.
  return slerpUnclamped(from, to, maxDegrees / a);
}

// ---- matrix ----

Mat4 Mat4::translate(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::rotate(Quat q) {
  q = q.normalized();
  Mat4 r;
  r.at(0, 0) = 1 - 2 * (q.y * q.y + q.z * q.z);
  r.at(0, 1) = 2 * (q.x * q.y - q.w * q.z);
  r.at(0, 2) = 2 * (q.x * q.z + q.w * q.y);
  r.at(1, 0) = 2 * (q.x * q.y + q.w * q.z);
  r.at(1, 1) = 1 - 2 * (q.x * q.x + q.z * q.z);
  r.at(1, 2) = 2 * (q.y * q.z - q.w * q.x);
  r.at(2, 0) = 2 * (q.x * q.z - q.w * q.y);
  r.at(2, 1) = 2 * (q.y * q.z + q.w * q.x);
  r.at(2, 2) = 1 - 2 * (q.x * q.x + q.y * q.y);
  return r;
}

Mat4 Mat4::scale(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// Equals translate * rotate * scale without the two multiplications: scaling acts on the columns
// of the rotation.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotate(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Looks along +z, copying z into w for the later divide, and maps near to -1 and far to 1. With
// near 1 and far 3, row 2 holds 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
  Mat4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
  r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
  r.at(3, 2) = 1.0f;
  r.at(3, 3) = 0.0f;
  return r;
}

// Maps the box to -1..1 with w staying 1: halfHeight 5 and aspect 2 put the side edges at x = -10
// and 10.
Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearZ, float farZ) {
  Mat4 r;
  r.at(0, 0) = 1.0f / (halfHeight * aspect);
  r.at(1, 1) = 1.0f / halfHeight;
  r.at(2, 2) = 2.0f / (farZ - nearZ);
  r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(rr, k) * o.at(k, c);
      r.at(rr, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
  Vec4 r = *this * Vec4(p, 1.0f);
  // With a perspective matrix w is near zero for points in the camera's plane; these come back
  // undivided.
  if (std::fabs(r.w) < 1e-12f) return r.xyz();
  return r.xyz() / r.w;
}

// Skips the divide by w, so it suits matrices whose last row is 0, 0, 0, 1.
Vec3 Mat4::multiplyPoint3x4(Vec3 p) const { return (*this * Vec4(p, 1.0f)).xyz(); }

// A w of 0 cancels the translation, as directions need.
Vec3 Mat4::multiplyVector(Vec3 v) const { return (*this * Vec4(v, 0.0f)).xyz(); }

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
  return r;
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion; a singular matrix returns identity rather than dividing by zero.
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors already found. The limit is absolute, so a uniform scale of 1e-7, with
  // determinant 1e-21, also counts as singular.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (std::fabs(det) < 1e-20f) return identity();
  Mat4 r;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

}  // namespace rm
