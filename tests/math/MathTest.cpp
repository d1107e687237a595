// Rotations and the scalar helpers behaviours rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/Math.h"

using namespace rm;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAnglesRoundTripAndRotateTheLeftHandedWay) {
  struct Case {
    Vec3 euler;
    Vec3 forward;
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right
      {{0, -90, 0}, {-1, 0, 0}},  // yaw left
      {{90, 0, 0}, {0, -1, 0}},   // pitch down
      {{0, 180, 0}, {0, 0, -1}}, {{30, 45, 10}, Quat::euler(30, 45, 10) * Vec3::forward()},
  };
  for (const auto& c : cases) {
    Quat q = Quat::euler(c.euler);
    expectNear(q * Vec3::forward(), c.forward);
    Quat back = Quat::euler(q.eulerAngles());
    EXPECT_LT(Quat::angle(q, back), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
  }
  expectNear(Quat::euler(350, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
  // Roll is applied first, then pitch, then yaw.
  expectNear(Quat::euler(0, 90, 90) * Vec3::up(),
             Quat::euler(0, 90, 0) * (Quat::euler(0, 0, 90) * Vec3::up()));
}

// Recorded replays and the crowd's kept facings compare rotations exactly: the Euler rotation
// must stay the product of its three turns to the bit, signed zeros included.
TEST(Math, EulerIsItsThreeTurnsToTheBit) {
  const Vec3 cases[] = {{0, 0, 0},  {-0.0f, 0, -0.0f}, {20, 0, 0},        {-20, 0, 0},     {0, 137.25f, 0},
                        {0, 0, -3}, {30, 45, 10},      {-90, 180, -0.0f}, {1e-30f, 0, 720}};
  for (const Vec3& e : cases) {
    const Quat turns = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                       Quat::angleAxis(e.z, Vec3::forward());
    const Quat q = Quat::euler(e);
    for (auto [got, want] : {std::pair{q.x, turns.x}, {q.y, turns.y}, {q.z, turns.z}, {q.w, turns.w}}) {
      EXPECT_EQ(got, want) << e.x << "," << e.y << "," << e.z;
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << e.x << "," << e.y << "," << e.z;
    }
  }
}

TEST(Math, LookRotationSlerpAndRotateTowards) {
  Quat look = Quat::lookRotation({1, 0, 1});
  expectNear(look * Vec3::forward(), Vec3(1, 0, 1).normalized());
  expectNear(Quat::lookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0});
  Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
  EXPECT_NEAR(Quat::angle(a, Quat::slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_NEAR(Quat::angle(a, Quat::rotateTowards(a, b, 30.0f)), 30.0f, 1e-3f);
  EXPECT_EQ(Quat::rotateTowards(a, b, 200.0f), b);
}

TEST(Math, ScalarHelpers) {
  EXPECT_FLOAT_EQ(floatRemainder(-7.5f, 60.0f), -7.5f);  // keeps the dividend's sign
  EXPECT_FLOAT_EQ(ieeeRemainder(5.0f, 2.0f), 1.0f);      // 5/2 rounds to 2 (even)
  EXPECT_FLOAT_EQ(ieeeRemainder(7.0f, 2.0f), -1.0f);     // 7/2 rounds to 4 (even)
  EXPECT_FLOAT_EQ(deltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(deltaAngle(10.0f, 190.0f), 180.0f);  // (-180, 180]
  EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10.0f);
  // The spring approaches without overshooting and settles on the target.
  float v = 0, x = 0;
  float prev = 0;
  for (int i = 0; i < 200; ++i) {
    x = smoothDamp(x, 10.0f, v, 0.3f, 0.02f);
    EXPECT_GE(x, prev - 1e-5f);
    EXPECT_LE(x, 10.0f);
    prev = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(Math, MatricesInvertAndProject) {
  Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 2, 2});
  expectNear(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4({4, 5, 6})), {4, 5, 6});
  Mat4 p = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
  EXPECT_NEAR(p.multiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.multiplyPoint({0, 0, 1000}).z, 1.0f, 1e-4f);
}
