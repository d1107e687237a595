#include "engine/crowds/CrowdSystem.h"

#include "engine/scene/SceneManager.h"
#include "platform/Animation.h"
#include "platform/Physics.h"

namespace rm::engine {

void CrowdSystem::activationChanged(Component& c, bool active) {
  const bool partner = dynamic_cast<Rigidbody*>(&c) || dynamic_cast<Animator*>(&c);
  if (track(c, active) || partner) relink(c.gameObject());
}

void CrowdSystem::relink(GameObject& go) {
  for (auto& owned : go.components()) {
    Component* c = owned.get();
    if (auto* w = dynamic_cast<Walker*>(c)) {
      Access::follower(*w) = go.getComponent<PathFollower>();
    } else if (auto* a = dynamic_cast<WalkAnimation*>(c)) {
      Access::walker(*a) = go.getComponent<Walker>();
      Access::animator(*a) = go.getComponent<Animator>();
    } else if (auto* car = dynamic_cast<TrafficCar*>(c)) {
      Access::body(*car) = go.getComponent<Rigidbody>();
    }
  }
}

void CrowdSystem::frame(float dt) {
  stepAll<PathFollower>(dt, "update");
  lookForThreats(dt);
  active<Walker>().each([&](Walker& w) {
    guardedStep(engine_, w, "walk", [&] {
      if (!w.fleeTag.empty()) frighten(w);
      Access::step(w, dt);
    });
  });
  stepAll<WalkAnimation>(dt, "update");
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
    active<Walker>().each([&](Walker& w) {
      if (!w.fleeTag.empty() && !threatsFor(w.fleeTag)) threats_.push_back({w.fleeTag, {}, {}});
    });
    for (Threats& t : threats_)
      for (GameObject* g : engine_.sceneManager().findAllWithTag(t.tag)) t.objects.emplace_back(g);
  }
  for (Threats& t : threats_) {
    t.at.clear();
    for (const Ref<GameObject>& g : t.objects)
      if (const GameObject* o = g.get(); o && o->activeInHierarchy() && o->tag() == t.tag)
        t.at.push_back(o->transform().position());
  }
}

void CrowdSystem::frighten(Walker& w) {
  const Threats* t = threatsFor(w.fleeTag);
  if (!t) return;  // became active since the last look: it is counted at the next
  const Vec3 at = w.transform().position();
  const float reach = w.fleeRadius * w.fleeRadius;
  for (const Vec3& p : t->at) {
    const float dx = p.x - at.x, dz = p.z - at.z;
    if (dx * dx + dz * dz <= reach) {
      Access::startle(w, p);
      return;
    }
  }
}

}  // namespace rm::engine
