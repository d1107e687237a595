// Ray queries filtered by layer mask and trigger flag.
#include <algorithm>

#include "engine/physics/WorldImpl.h"

namespace rm::physics {

using detail::Body;
using detail::fromBt;
using detail::toBt;

namespace {

// Receives what Bullet reports during one rayTest. With collectAll off, hits holds at most one
// entry, overwritten by each nearer one; with it on, hits grows in the order Bullet visits the
// shapes, which is not by distance.
struct RayCollector : btCollisionWorld::RayResultCallback {
  struct Hit {
    const Body* body;
    btScalar fraction;
    btVector3 normal;
  };
  std::uint32_t layerMask = kAllLayers;
  bool hitTriggers = false;
  bool collectAll = false;
  std::vector<Hit> hits;

  // Replaces Bullet's own group and mask test, so the layer matrix plays no part in rays. A body
  // on layer 3 passes when bit 3 (0x8) of layerMask is set. Objects without a Body are refused
  // here, which is why addSingleResult uses its body unchecked.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* b =
        detail::WorldImpl::fromObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return b && ((layerMask >> b->layer) & 1u) && (hitTriggers || !b->trigger);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // A normal in the object's frame is a direction, so only the rotation is applied, not the
    // position.
    const btVector3 normal = normalInWorldSpace
                                 ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const Body* b = detail::WorldImpl::fromObject(r.m_collisionObject);
    m_collisionObject = r.m_collisionObject;
    if (!collectAll) {
      hits.assign(1, Hit{b, r.m_hitFraction, normal});
      // Shortens the ray to this hit: Bullet then skips anything farther, so the last hit stored
      // is the nearest.
      m_closestHitFraction = r.m_hitFraction;
      return r.m_hitFraction;
    }
    hits.push_back(Hit{b, r.m_hitFraction, normal});
    // Still the full ray length, so hits behind this one keep coming.
    return m_closestHitFraction;
  }
};

std::vector<RayHit> castRay(const detail::WorldImpl& w, Vec3 origin, Vec3 direction, float maxDistance,
                            std::uint32_t layerMask, bool hitTriggers, bool all) {
  const Vec3 dir = direction.normalized();
  // Written as a negated comparison so that a NaN distance is refused too.
  if (dir == Vec3{} || !(maxDistance > 0.0f) || !w.world) return {};  // no world yet: no bodies to hit
  const btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
  RayCollector c;
  c.layerMask = layerMask;
  c.hitTriggers = hitTriggers;
  c.collectAll = all;
  w.world->rayTest(from, to, c);
  // Several hits on one body (compound, mesh) count once, at the nearest; ties go by creation order.
  std::sort(c.hits.begin(), c.hits.end(), [](const RayCollector::Hit& x, const RayCollector::Hit& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.body->serial < y.body->serial;
  });
  std::vector<RayHit> out;
  for (const RayCollector::Hit& h : c.hits) {
    // Relies on the sort above: the first entry met for a body is its nearest.
    if (std::any_of(out.begin(), out.end(), [&](const RayHit& o) { return o.body == h.body->id; })) continue;
    RayHit hit;
    hit.body = h.body->id;
    // The fraction runs over the whole ray, and dir has unit length: 0.25 of a 40 m ray is 10 m.
    hit.distance = h.fraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = fromBt(h.normal).normalized();
    hit.user = h.body->user;
    out.push_back(hit);
  }
  return out;
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, bool hitTriggers) const {
  std::vector<RayHit> hits = castRay(*impl_, origin, direction, maxDistance, layerMask, hitTriggers, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                             std::uint32_t layerMask, bool hitTriggers) const {
  return castRay(*impl_, origin, direction, maxDistance, layerMask, hitTriggers, true);
}

}  // namespace rm::physics
