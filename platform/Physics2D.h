// 2D contacts for flat mechanisms on a canvas or in a plane (the fortune wheel): colliders that
// follow their transforms (x, y and the turn about z) and report when they touch. Nothing is
// pushed: the transforms alone move these objects.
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

struct Collision2D {
  Ref<GameObject> gameObject;
  Ref<Collider2D> collider;
};

}  // namespace rm
