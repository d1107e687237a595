// Navigation agents: units that walk or drive to a destination by themselves.
//
// Paths are straight lines on the XZ plane: an agent heads directly for its destination and goes
// around nothing. It keeps to the ground below it (a downward ray cast against the physics world)
// and turns to face where it moves. Agents move once per frame after the per-frame pass.
#pragma once

#include "platform/Objects.h"

namespace rm {

class NavAgent final : public Component {
 public:
  float speed = 3.5f;           // m/s
  float angularSpeed = 120.0f;  // degrees per second
  // The agent halts this far (on the XZ plane) from its destination.
  float stoppingDistance = 0.0f;
  // Height of the object's origin above the ground it stands on.
  float baseOffset = 0.0f;
  // Holds the agent where it is; a new destination does not clear it.
  bool isStopped = false;

  void setDestination(Vec3 worldPoint);
  Vec3 destination() const { return destination_; }
  bool hasPath() const { return hasPath_; }
  void resetPath() { hasPath_ = false; }
  // Distance left on the XZ plane; 0 without a path.
  float remainingDistance() const;
  // World velocity of the last move (zero while halted).
  Vec3 velocity() const { return velocity_; }

 private:
  friend class engine::Access;
  void move(float dt);
  Vec3 destination_;
  Vec3 velocity_;
  bool hasPath_ = false;
};

}  // namespace rm
