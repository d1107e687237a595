// Small builders shared by the physics tests.
#pragma once

#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace rm::physics::test {

constexpr float kDt = 0.02f;  // the game's fixed step

inline BodyDesc staticBox(Vec3 position, Vec3 halfExtents) {
  BodyDesc d;
  d.shapes = {ShapeDesc::box(halfExtents)};
  d.mass = 0.0f;
  d.pose.position = position;
  return d;
}

inline BodyDesc dynamicBox(Vec3 position, Vec3 halfExtents = {0.5f, 0.5f, 0.5f}, float mass = 1.0f) {
  BodyDesc d;
  d.shapes = {ShapeDesc::box(halfExtents)};
  d.mass = mass;
  d.pose.position = position;
  return d;
}

inline BodyDesc groundPlane() {
  BodyDesc d;
  d.shapes = {ShapeDesc::plane()};
  d.mass = 0.0f;
  return d;
}

inline void stepFor(PhysicsWorld& world, float seconds) {
  const int steps = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < steps; ++i) world.step(kDt);
}

// Events of the last step that involve both bodies, in reported order.
inline std::vector<ContactKind> pairEvents(const PhysicsWorld& world, BodyId x, BodyId y) {
  std::vector<ContactKind> kinds;
  for (const ContactEvent& e : world.contactEvents())
    if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) kinds.push_back(e.kind);
  return kinds;
}

}  // namespace rm::physics::test
