// Keeps 2D bodies on their transforms and turns their shapes' touches into callbacks.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Contacts2D.h"
#include "platform/Physics2D.h"

namespace rm::engine {

class Physics2DSystem final : public System {
 public:
  explicit Physics2DSystem(Engine& engine);
  ~Physics2DSystem() override;
  void fixedStep(float dt) override;
  void afterFixedStep() override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

  // A place in the plane: x, y and the turn about z (degrees, counter-clockwise).
  struct Pose {
    Vec2 position;
    float degrees = 0.0f;
  };
  static Pose planePose(const GameObject& go);

 private:
  struct Body;
  struct Link {  // one collider, one shape of its body
    Ref<Collider2D> collider;
    Body* body = nullptr;
  };
  struct Body {
    Ref<GameObject> owner;  // the Rigidbody2D's object, or the lone collider's own
    const Rigidbody2D* rigidbody = nullptr;
    physics::Body2DId id;
    std::vector<Link*> shapes;
    uint64_t placed = 0;  // the transform versions between the shapes and the body when built
    bool dirty = true;
  };
  void build(Collider2D& c);
  void drop(Collider2D& c);
  void regroup(const Rigidbody2D& rb);
  Body& bodyFor(Collider2D& c);
  void rebuild(Body& b);
  uint64_t placement(const Body& b) const;
  bool addShape(physics::Body2DDesc& d, const Link& l, const Pose& body) const;
  Link* find(void* user) const;

  Engine& engine_;
  physics::ContactWorld2D world_;
  std::vector<std::unique_ptr<Link>> links_;
  std::vector<std::unique_ptr<Body>> bodies_;
  const Rigidbody2D* removing_ = nullptr;  // a body being taken off its object
};

}  // namespace rm::engine
