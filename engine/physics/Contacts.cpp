// Contact and trigger events: touching pairs are read from Bullet's manifolds after each step and
// compared with the previous step's pairs. Ordering follows body creation, never memory addresses,
// so a replay of the same inputs reports the same events in the same order.
#include <algorithm>

#include "engine/physics/WorldImpl.h"

namespace rm::physics::detail {

namespace {

bool pairLess(const PairRecord& x, const PairRecord& y) { return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi; }
bool samePair(const PairRecord& x, const PairRecord& y) { return x.lo == y.lo && x.hi == y.hi; }

ContactEvent makeEvent(const PairRecord& p, ContactKind kind, const WorldImpl& w) {
  ContactEvent e;
  e.kind = kind;
  e.a = p.a;
  e.b = p.b;
  const Body* a = w.get(p.a);
  const Body* b = w.get(p.b);
  e.userA = a ? a->user : nullptr;
  e.userB = b ? b->user : nullptr;
  e.point = p.point;
  e.normal = p.normal;
  e.relativeVelocity = p.relativeVelocity;
  return e;
}

}  // namespace

void WorldImpl::collectContacts() {
  currentPairs.clear();
  btCollisionDispatcher& dispatcher = bullet().dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    // Manifold distances date from before the bodies moved in this step; re-measure them at the
    // new poses so a landing is reported in the step that resolved it, with the impact speed.
    const btTransform& t0 = m->getBody0()->getWorldTransform();
    const btTransform& t1 = m->getBody1()->getWorldTransform();
    int deepest = -1;
    btScalar depth = BT_LARGE_FLOAT;
    btVector3 onA(0, 0, 0), onB(0, 0, 0);
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      const btVector3 pa = t0 * p.m_localPointA, pb = t1 * p.m_localPointB;
      const btScalar d = (pa - pb).dot(p.m_normalWorldOnB);
      if (d < depth) depth = d, deepest = k, onA = pa, onB = pb;
    }
    if (depth > kTouchDistance) continue;
    const btManifoldPoint& pt = m->getContactPoint(deepest);
    Body* b0 = fromObject(m->getBody0());
    Body* b1 = fromObject(m->getBody1());
    if (!b0 || !b1) continue;
    const bool swap = b1->serial < b0->serial;
    const Body* a = swap ? b1 : b0;
    const Body* b = swap ? b0 : b1;
    const btVector3 point = (onA + onB) * 0.5f;
    // Bullet's normal is on body1 pointing at body0; ours points from a to b.
    const btVector3 normal = swap ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
    PairRecord r;
    r.lo = a->serial;
    r.hi = b->serial;
    r.a = a->id;
    r.b = b->id;
    r.trigger = a->trigger || b->trigger;
    r.distance = depth;
    r.point = fromBt(point);
    r.normal = fromBt(normal);
    r.relativeVelocity = fromBt(b->preStepVelocityAt(point) - a->preStepVelocityAt(point));
    currentPairs.push_back(r);
  }
  // A compound body can touch another through several manifolds: keep the deepest point of each pair.
  std::sort(currentPairs.begin(), currentPairs.end(), [](const PairRecord& x, const PairRecord& y) {
    return samePair(x, y) ? x.distance < y.distance : pairLess(x, y);
  });
  currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end(), samePair), currentPairs.end());

  events.clear();
  auto enter = [](bool trigger) { return trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter; };
  auto stay = [](bool trigger) { return trigger ? ContactKind::TriggerStay : ContactKind::CollisionStay; };
  auto exit = [](bool trigger) { return trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit; };
  std::size_t i = 0, j = 0;
  while (i < currentPairs.size() || j < previousPairs.size()) {
    if (j == previousPairs.size() ||
        (i < currentPairs.size() && pairLess(currentPairs[i], previousPairs[j]))) {
      events.push_back(makeEvent(currentPairs[i], enter(currentPairs[i].trigger), *this));
      ++i;
    } else if (i == currentPairs.size() || pairLess(previousPairs[j], currentPairs[i])) {
      events.push_back(makeEvent(previousPairs[j], exit(previousPairs[j].trigger), *this));
      ++j;
    } else {
      events.push_back(makeEvent(currentPairs[i], stay(currentPairs[i].trigger), *this));
      ++i;
      ++j;
    }
  }
  previousPairs.swap(currentPairs);
}

void WorldImpl::forgetContacts(std::uint64_t serial) {
  std::erase_if(previousPairs, [serial](const PairRecord& p) { return p.lo == serial || p.hi == serial; });
}

}  // namespace rm::physics::detail
