// 2D contacts for flat mechanisms on a canvas or in a plane (the fortune wheel): colliders that
// follow their transforms (x, y and the turn about z) and report when they touch. Nothing is
// pushed: the transforms alone move these objects.
//
// On a UI object the plane is its canvas's reference space, 100 reference pixels to a unit: the
// collider sits at its rect's pivot, turned with the object and its turned ancestors, and its sizes
// are in reference pixels. A collider with a Rigidbody2D on itself or an ancestor is a shape of that
// body; one without is a body of its own.
#pragma once

#include "platform/Handles.h"
#include "platform/Objects.h"

namespace rm {

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;

 private:
  friend class engine::Access;
  void* link_ = nullptr;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1, 1};
};

class CircleCollider2D final : public Collider2D {
 public:
  float radius = 0.5f;
};

// A convex outline of 3 to 8 points in the object's frame.
class PolygonCollider2D final : public Collider2D {
 public:
  Array<Vec2> points;
};

// A 2D body: every 2D collider on this object and under it (down to another body) is one of its
// shapes and moves with it as one rigid piece (a turning disc with its segments and pins). Shapes
// of one body never touch each other. A shape's place on its body is read again whenever a
// transform between the two changes.
class Rigidbody2D final : public Component {};

struct Collision2D {
  Ref<GameObject> gameObject;
  Ref<Collider2D> collider;
};

}  // namespace rm
