// Pedestrians and traffic: the ambient people and cars of the driving missions.
//
// A pedestrian is a Walker (its enabled flag is the walking switch), usually with a PathFollower
// over Waypoints and a WalkAnimation that tells its Animator whether it walks. Behaviours make a
// pedestrian react by switching these off. A TrafficCar drives its Rigidbody along a lane; raising
// the body's drag brakes it. Walkers move once per frame after the per-frame pass, cars steer once
// per physics step.
#pragma once

#include <string>

#include "platform/Objects.h"

namespace rm {

class Rigidbody;
class Animator;
class WalkAnimation;

// An ordered route of points (their world positions are read as they are at each crowd frame and
// step).
class Waypoints final : public Component {
 public:
  Array<Ref<Transform>> points;
  bool loop = true;  // after the last point comes the first again

  int count() const { return points.length(); }
  // Checked: a bad index throws IndexOutOfRange, a removed point MissingReference.
  Vec3 point(int index) const { return points[index]->position(); }
  // The index after `index`, or -1 at the end of an open route.
  int next(int index) const;
  // The index before `index`, or -1 before the start of an open route.
  int previous(int index) const;

 private:
  friend class engine::Access;
  friend class TrafficCar;
  friend class PathFollower;
  // The points' positions, read once per crowd pass (`pass`) for the walkers and cars on it, and
  // only while some route's point has moved since (or the list changed); a point that is gone
  // reads through point(), which says so.
  void read(uint64_t pass) const;
  bool unchanged() const;
  Vec3 kept(int index) const {
    const size_t i = static_cast<size_t>(index);
    const Kept* k = keptPoints();
    return i < keptCount_ && !k[i].gone ? k[i].at : point(index);
  }
  // A point as it was read: together, so that a car's step finds them in one place.
  struct Kept {
    Handle of;  // the point listed then
    Vec3 at;
    bool gone = false;
  };
  // A route of up to kNear points (every pavement and lane of the game's maps) keeps them in the
  // component, beside the pass it read them in: a crowd reads a thousand lanes a step, and each
  // block of their own was one more trip to memory. Longer routes keep them in `far_`.
  static constexpr size_t kNear = 4;
  Kept* keptPoints() const { return keptCount_ <= kNear ? near_ : far_.data(); }
  mutable uint64_t readIn_ = 0;
  mutable uint64_t movesThen_ = 0;  // the count of moved route points when they were read
  mutable size_t keptCount_ = 0;
  mutable Kept near_[kNear];
  mutable std::vector<Kept> far_;
};

// Where a walker heads: the current point of its route, moving on once it is within reach.
class PathFollower final : public Component {
 public:
  Ref<Waypoints> path;
  int index = 0;  // the point being walked to; past the last point once an open route is done
  float reachDistance = 0.3f;

  bool hasTarget() const;
  Vec3 target() const { return path->kept(index); }
  // Heads back to the point before the current one (the last of a loop before the first); an
  // open route's first point stays.
  void turnBack();

 private:
  friend class engine::Access;
  void update();
  bool warned_ = false;  // a follower without a route says so once
};

// Walks at `speed` towards its active PathFollower's point, or straight ahead without one,
// turning to face where it goes (yaw only).
//
// Fright: while an active object tagged `fleeTag` is within `fleeRadius` of it (on the ground
// plane), it runs at `runSpeed`, and for `fleeSeconds` after. If that object was ahead when the
// fright began, it turns back along its route (or round, without one): it keeps to its pavement.
class Walker final : public Component {
 public:
  float speed = 1.4f;        // m/s
  float turnSpeed = 360.0f;  // degrees per second
  std::string fleeTag;       // empty: nothing frightens it
  float fleeRadius = 6.0f;   // m
  float runSpeed = 4.0f;     // m/s
  float fleeSeconds = 2.5f;
  // Its object's volumes only sense what it flees from: beyond this distance (on the ground plane)
  // of every `fleeTag` object they are out of the physics world, back once one is within it (0:
  // always in). A quarter more keeps them in while the object hovers at the edge.
  float fullBodyDistance = 0.0f;  // m
  // True when it moved in the last frame.
  bool isMoving() const { return moving_; }
  bool isRunning() const { return runLeft_ > 0.0f; }

 private:
  friend class engine::Access;
  void walk(float dt);
  // Something it fears is at `from` (the crowd system looks, once a frame, before it walks).
  void startle(Vec3 from);
  bool moving_ = false;
  bool bodiless_ = false;  // its object's bodies are out of the physics world
  int poseEvery_ = 1;      // its figure's walk cycle poses once in this many frames (far from view)
  // The way it last turned to face all the way, and its rotation then: on a straight leg it does
  // not work the same turn out again every frame.
  Vec3 facing_;
  Quat faced_{0.0f, 0.0f, 0.0f, 0.0f};
  float runLeft_ = 0.0f;
  Ref<PathFollower> follower_;    // kept by the crowd system as components come and go
  Ref<WalkAnimation> animation_;  // the same: the walk cycle it drives, told right after it walks
};

// Sets a bool parameter of an Animator to whether the object's Walker is moving, and another to
// whether it runs; while it runs the clip plays `runAnimationSpeed` times faster. The Animator is
// `animator` when set (the walk cycle of a figure under the walker), else the object's own.
class WalkAnimation final : public Component {
 public:
  std::string parameter = "Walk";
  std::string runParameter = "Run";
  float runAnimationSpeed = 2.0f;
  Ref<Animator> animator;

 private:
  friend class engine::Access;
  // Returns the animator it drove, if any.
  Animator* update();
  Animator* clip() const;
  Ref<Walker> walker_;
  Ref<Animator> animator_;
  // What it last told which clip, and the clip's count of changed parameters right after: while
  // none of it has changed, telling the same again would change nothing (and reading the clip's
  // list of parameters is a trip to memory for each of a crowd's figures).
  Handle told_;
  unsigned toldAt_ = 0;
  bool toldWalk_ = false;
  bool toldRun_ = false;
  std::string toldParameter_;
  std::string toldRunParameter_;
  bool running_ = false;
  float walkSpeed_ = 1.0f;  // the clip's own speed, given back when the run ends
};

// Drives along `lane` by steering its Rigidbody: it pulls the body's velocity towards `speed`
// along its heading (at most `acceleration`, which also holds it on course) and turns towards the
// lane's current point. The body's drag works against the pull, so drag 100 all but stops it.
// An open lane ends with the car braking to a halt at its last point.
//
// Far from the player a car needs no physics: beyond `fullBodyDistance` (on the ground plane) of
// every active object tagged `fullBodyTag`, it drives its lane on its own at the same pace and
// turns, upright at its height over the lane, with its rigid body and the volumes it carries out
// of the physics world. Within that distance they are back, the body moving as the car was. A
// quarter more keeps it whole while the player hovers at the edge. An empty tag: always whole.
class TrafficCar final : public Component {
 public:
  Ref<Waypoints> lane;
  int index = 0;               // the point being driven to
  float speed = 8.0f;          // m/s
  float acceleration = 10.0f;  // m/s^2
  float turnSpeed = 90.0f;     // degrees per second
  float reachDistance = 2.0f;
  std::string fullBodyTag;
  float fullBodyDistance = 80.0f;  // m

  // True while it drives without its body.
  bool isBodiless() const { return bodiless_; }

 private:
  friend class engine::Access;
  // What the lane asks for now: the speed along its heading and the turn, in degrees per second.
  struct Aim {
    float speed = 0.0f;
    float yawRate = 0.0f;
  };
  Aim aim(Vec3 at, Vec3 heading);
  void steer(float dt);   // with its body: the pull goes into the next physics step
  void cruise(float dt);  // without: it moves itself
  float laneHeight(Vec3 at) const;
  // Into and out of bodiless driving, carrying the motion over.
  void leaveBody();
  void takeBody();
  Ref<Rigidbody> body_;
  bool bodiless_ = false;
  Vec3 velocity_;           // bodiless: on the ground plane
  float yawRate_ = 0.0f;    // bodiless: degrees per second
  float aboveLane_ = 0.0f;  // bodiless: its height over the lane
};

}  // namespace rm
