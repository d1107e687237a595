#include "engine/crowds/CrowdSystem.h"

#include <algorithm>
#include <limits>

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneManager.h"
#include "platform/Animation.h"
#include "platform/Physics.h"

namespace rm::engine {

namespace {
// Bodies left out come back within the distance, and go once a quarter beyond it.
constexpr float kKeepFor = 1.25f * 1.25f;
// A figure's walk cycle poses every frame within this distance of a camera or the player, every
// other frame within twice it, every fourth within four times it and every eighth beyond: a person
// 30 m off is a few dozen pixels tall, one 120 m off a handful.
constexpr float kPoseNear = 30.0f;
}  // namespace

void CrowdSystem::activationChanged(Component& c, bool active) {
  const bool partner = dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Animator*>(&c);
  // A follower going may already be off its object's list of components.
  if (auto* f = dynamic_cast<PathFollower*>(&c); f && !active) lone_.remove(*f);
  if (auto* a = dynamic_cast<WalkAnimation*>(&c); a && !active) loneAnimations_.remove(*a);
  if (track(c, active) || partner) {
    relink(c.gameObject());
    listLoneFollowers(c.gameObject());
  }
  // A walker or car that stops (knocked down, parked, gone) gives its object its bodies back.
  if (active) return;
  if (auto* w = dynamic_cast<Walker*>(&c); w && Access::bodiless(*w)) {
    Access::bodiless(*w) = false;
    setDormant(w->gameObject(), false);
  } else if (auto* car = dynamic_cast<TrafficCar*>(&c); car && car->isBodiless()) {
    setDormant(car->gameObject(), false);
    Access::setBodiless(*car, false);
  }
}

void CrowdSystem::setDormant(GameObject& go, bool dormant) {
  if (!physics_) physics_ = &dynamic_cast<PhysicsSystem&>(engine_.physics());
  physics_->setDormant(go, dormant);
}

namespace {
void prefetchLines(const void* p, size_t bytes) {
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(static_cast<const char*>(p) + at);
}

// What a car's step reads, asked for a few cars ahead: the car, then its object and the slots of
// its lane and body, then its transform, lane and body, then the lane's list of points.
void aheadOfStep(TrafficCar& car, size_t stage) {
  switch (stage) {
    case 0:
      prefetchLines(&car, sizeof(TrafficCar));
      break;
    case 1:
      prefetchLines(&car.gameObject(), std::min<size_t>(sizeof(GameObject), 192));
      objects::prefetch(car.lane.handle());
      objects::prefetch(Access::body(car).handle());
      break;
    case 2:
      prefetchLines(&car.transform(), std::min<size_t>(sizeof(Transform), 256));
      if (const Waypoints* lane = car.lane.get()) prefetchLines(lane, sizeof(Waypoints));
      if (const Rigidbody* body = Access::body(car).get())
        prefetchLines(body, std::min<size_t>(sizeof(Rigidbody), 192));
      break;
    default:
      if (const Waypoints* lane = car.lane.get()) __builtin_prefetch(lane->points.data());
  }
}

// The same for a walker's visit: the walker, then its object and the slots of its follower and
// walk animation, then its transform, follower and walk animation, then the slots of the figure's
// clip.
void aheadOfWalk(Walker& w, size_t stage) {
  switch (stage) {
    case 0:
      prefetchLines(&w, sizeof(Walker));
      break;
    case 1:
      prefetchLines(&w.gameObject(), std::min<size_t>(sizeof(GameObject), 192));
      objects::prefetch(Access::follower(w).handle());
      objects::prefetch(Access::animation(w).handle());
      break;
    case 2:
      prefetchLines(&w.transform(), std::min<size_t>(sizeof(Transform), 256));
      if (const PathFollower* f = Access::follower(w).get()) prefetchLines(f, sizeof(PathFollower));
      if (const WalkAnimation* a = Access::animation(w).get()) prefetchLines(a, sizeof(WalkAnimation));
      break;
    default:
      if (WalkAnimation* a = Access::animation(w).get()) {
        objects::prefetch(a->animator.handle());
        objects::prefetch(Access::animator(*a).handle());
      }
  }
}
}  // namespace

// A thousand cars and their lanes lie all over the heap, and each car's reads depend on one
// another: what the cars a few places on will read is asked for while this one drives.
void CrowdSystem::fixedStep(float dt) {
  ++passes_;
  active<TrafficCar>().eachAhead(
      [&](TrafficCar& car) {
        guardedStep(engine_, car, "steer", [&] {
          if (const Waypoints* lane = car.lane.get()) Access::readLane(*lane, passes_);
          placeCar(car);
          Access::step(car, dt);
        });
      },
      aheadOfStep);
}

void CrowdSystem::placeCar(TrafficCar& car) {
  bool far = false;
  if (!car.fullBodyTag.empty()) {
    const Threats* t = threatsFor(car.fullBodyTag);
    if (!t) return;  // not looked for yet: it stays as it is until the next look
    const float reach = car.fullBodyDistance * car.fullBodyDistance * (car.isBodiless() ? 1.0f : kKeepFor);
    far = nearest(*t, car.transform().position()) > reach;
  }
  if (far == car.isBodiless()) return;
  if (far) {
    Access::setBodiless(car, true);  // reads the body's motion before it goes
    setDormant(car.gameObject(), true);
  } else {
    setDormant(car.gameObject(), false);
    Access::setBodiless(car, false);
  }
}

void CrowdSystem::placeWalker(Walker& w, float nearestSq) {
  const float reach = w.fullBodyDistance * w.fullBodyDistance * (Access::bodiless(w) ? 1.0f : kKeepFor);
  const bool far = w.fullBodyDistance > 0.0f && nearestSq > reach;
  if (far == Access::bodiless(w)) return;
  Access::bodiless(w) = far;
  setDormant(w.gameObject(), far);
}

void CrowdSystem::relink(GameObject& go) {
  for (auto& owned : go.components()) {
    Component* c = owned.get();
    if (auto* w = dynamic_cast<Walker*>(c)) {
      Access::follower(*w) = go.getComponent<PathFollower>();
      Access::animation(*w) = go.getComponent<WalkAnimation>();
    } else if (auto* a = dynamic_cast<WalkAnimation*>(c)) {
      Access::walker(*a) = go.getComponent<Walker>();
      Access::animator(*a) = go.getComponent<Animator>();
    } else if (auto* car = dynamic_cast<TrafficCar*>(c)) {
      Access::body(*car) = go.getComponent<Rigidbody>();
    }
  }
}

void CrowdSystem::listLoneFollowers(GameObject& go) {
  // Whether an active walker there moves `c` on (its follower) or drives it (its walk animation).
  auto walked = [&](const Component* c) {
    for (auto& other : go.components())
      if (auto* w = dynamic_cast<Walker*>(other.get());
          w && active<Walker>().contains(*w) &&
          (Access::follower(*w).get() == c ||
           (Access::animation(*w).get() == c && Access::walker(*Access::animation(*w)).get() == w)))
        return true;
    return false;
  };
  for (auto& owned : go.components()) {
    if (auto* f = dynamic_cast<PathFollower*>(owned.get())) {
      if (active<PathFollower>().contains(*f) && !walked(f))
        lone_.add(*f);
      else
        lone_.remove(*f);
    } else if (auto* a = dynamic_cast<WalkAnimation*>(owned.get())) {
      if (active<WalkAnimation>().contains(*a) && !walked(a))
        loneAnimations_.add(*a);
      else
        loneAnimations_.remove(*a);
    }
  }
}

void CrowdSystem::follow(PathFollower& f, float dt) {
  guardedStep(engine_, f, "update", [&] {
    if (const Waypoints* route = f.path.get()) Access::readLane(*route, passes_);
    Access::step(f, dt);
  });
}

// Every follower moves on before its walker walks, and its walk animation follows it; followers,
// walkers and their animations do not depend on one another, nor on where the threats and cameras
// are, which are read first.
void CrowdSystem::frame(float dt) {
  ++passes_;
  lone_.each([&](PathFollower& f) { follow(f, dt); });
  lookForThreats(dt);
  active<Walker>().eachAhead(
      [&](Walker& w) {
        if (PathFollower* f = Access::follower(w).get(); f && f->isActiveAndEnabled()) follow(*f, dt);
        guardedStep(engine_, w, "walk", [&] {
          const Vec3 at = w.transform().position();
          float seen = std::numeric_limits<float>::infinity();
          for (const Vec3& p : cameras_)
            seen = std::min(seen, (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z));
          if (!w.fleeTag.empty()) seen = std::min(seen, frighten(w));
          Access::poseEvery(w) = poseEvery(seen);
          Access::step(w, dt);
        });
        if (WalkAnimation* a = Access::animation(w).get(); a && a->isActiveAndEnabled())
          if (Access::walker(*a).get() == &w) animate(*a, &w);
      },
      aheadOfWalk);
  loneAnimations_.each([&](WalkAnimation& a) { animate(a, Access::walker(a).get()); });
}

int CrowdSystem::poseEvery(float nearestSq) {
  if (nearestSq <= kPoseNear * kPoseNear) return 1;
  if (nearestSq <= 4.0f * kPoseNear * kPoseNear) return 2;
  return nearestSq <= 16.0f * kPoseNear * kPoseNear ? 4 : 8;
}

void CrowdSystem::animate(WalkAnimation& a, Walker* w) {
  guardedStep(engine_, a, "update", [&] {
    if (Animator* clip = Access::step(a)) Access::setPoseEvery(*clip, w ? Access::poseEvery(*w) : 1);
  });
}

CrowdSystem::Threats* CrowdSystem::threatsFor(const std::string& tag) {
  for (Threats& t : threats_)
    if (t.tag == tag) return &t;
  return nullptr;
}

void CrowdSystem::lookForThreats(float dt) {
  sinceScan_ += dt;
  const bool rescan = sinceScan_ >= kRescan;
  if (rescan) {
    sinceScan_ = 0.0f;
    threats_.clear();
    active<Walker>().each([&](Walker& w) { want(w.fleeTag); });
    active<TrafficCar>().each([&](TrafficCar& c) { want(c.fullBodyTag); });
    for (Threats& t : threats_)
      for (GameObject* g : engine_.sceneManager().findAllWithTag(t.tag)) t.objects.emplace_back(g);
  }
  cameras_.clear();
  active<Camera>().each([&](Camera& c) { cameras_.push_back(c.transform().position()); });
  for (Threats& t : threats_) {
    t.at.clear();
    for (const Ref<GameObject>& g : t.objects)
      if (const GameObject* o = g.get(); o && o->activeInHierarchy() && o->tag() == t.tag)
        t.at.push_back(o->transform().position());
  }
}

void CrowdSystem::want(const std::string& tag) {
  if (!tag.empty() && !threatsFor(tag)) threats_.push_back({tag, {}, {}});
}

float CrowdSystem::nearest(const Threats& t, Vec3 at) {
  float best = std::numeric_limits<float>::infinity();
  for (const Vec3& p : t.at) {
    const float dx = p.x - at.x, dz = p.z - at.z;
    best = std::min(best, dx * dx + dz * dz);
  }
  return best;
}

float CrowdSystem::frighten(Walker& w) {
  const Threats* t = threatsFor(w.fleeTag);
  if (!t)
    return std::numeric_limits<float>::infinity();  // became active since the last look: counted at the next
  const Vec3 at = w.transform().position();
  const float reach = w.fleeRadius * w.fleeRadius;
  float closest = std::numeric_limits<float>::infinity();
  for (const Vec3& p : t->at) {
    const float dx = p.x - at.x, dz = p.z - at.z;
    const float d = dx * dx + dz * dz;
    if (d <= reach) {
      Access::startle(w, p);
      closest = d;
      break;
    }
    closest = std::min(closest, d);
  }
  placeWalker(w, closest);
  return closest;
}

}  // namespace rm::engine
