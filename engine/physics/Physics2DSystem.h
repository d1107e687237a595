// Keeps 2D colliders' bodies on their transforms and turns their touches into callbacks.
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

 private:
  struct Link {
    Ref<Collider2D> collider;
    physics::Body2DId body;
  };
  void build(Collider2D& c);
  void drop(Collider2D& c);
  Link* find(physics::Body2DId id);

  Engine& engine_;
  physics::ContactWorld2D world_;
  std::vector<std::unique_ptr<Link>> links_;
};

}  // namespace rm::engine
