// 2D contacts on Box2D. Box2D only makes contacts when one body is dynamic, so every movable body
// is a dynamic body without gravity whose pose we overwrite each step, and every contact is
// disabled before solving: Box2D finds the touches, nothing ever pushes anything.
#include "engine/physics/Contacts2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Slots.h"

namespace rm::physics {

// Holds 2D bodies at the poses callers give them and reports which shapes began or stopped
// touching. setPose() places bodies, then step() runs Box2D, whose begin and end callbacks go
// through record() into `pending`; step() sorts that list and copies it to `events`. Each slot
// owns one ShapeRec per fixture, and the fixture's user data points back to it, so a callback can
// find the body, shape index and user pointer. Callers use degrees, Box2D radians.
Shape2DDesc Shape2DDesc::box(Vec2 halfExtents, Vec2 offset, float angle, bool trigger, void* user) {
  Shape2DDesc s;
  s.type = Shape2DType::Box;
  s.halfExtents = halfExtents;
  s.offset = offset;
  s.angle = angle;
  s.isTrigger = trigger;
  s.user = user;
  return s;
}

Shape2DDesc Shape2DDesc::circle(float radius, Vec2 offset, bool trigger, void* user) {
  Shape2DDesc s;
  s.type = Shape2DType::Circle;
  s.radius = radius;
  s.offset = offset;
  s.isTrigger = trigger;
  s.user = user;
  return s;
}

Shape2DDesc Shape2DDesc::polygon(std::vector<Vec2> points, Vec2 offset, float angle, bool trigger,
                                 void* user) {
  Shape2DDesc s;
  s.type = Shape2DType::Polygon;
  s.points = std::move(points);
  s.offset = offset;
  s.angle = angle;
  s.isTrigger = trigger;
  s.user = user;
  return s;
}

namespace {

struct ShapeRec {
  std::uint64_t serial = 0;
  Body2DId body;
  int index = 0;
  bool trigger = false;
  void* user = nullptr;
};

// An event with the serials of its two shapes, lower first, kept beside it only for sorting in
// step().
struct Pending {
  std::uint64_t lo, hi;
  Contact2DEvent event;
};

// Box2D asserts on polygons whose hull collapses; those shapes are skipped instead.
bool usablePolygon(const b2Vec2* pts, int count) {
  // Box2D merges points closer than this, which could leave too few for a polygon. One such pair
  // rejects the whole shape, even if enough other points remain.
  const float weld = 0.5f * b2_linearSlop;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (b2DistanceSquared(pts[i], pts[j]) < weld * weld) return false;
  // At least one triple must span some area. (0,0), (1,0), (2,0) has cross product 0 and fails;
  // (0,0), (1,0), (0,1) gives 1 and passes.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      for (int k = j + 1; k < count; ++k)
        if (std::fabs(b2Cross(pts[j] - pts[i], pts[k] - pts[i])) > 1e-5f) return true;
  return false;
}

ShapeRec* rec(b2Fixture* f) { return reinterpret_cast<ShapeRec*>(f->GetUserData().pointer); }

}  // namespace

struct ContactWorld2D::Impl : b2ContactListener, b2ContactFilter {
  b2World world{b2Vec2(0.0f, 0.0f)};
  struct Slot {
    std::uint32_t generation = 0;
    b2Body* body = nullptr;
    // Fixtures hold raw pointers to these records, so each is allocated on its own and stays put
    // when the vector grows.
    std::vector<std::unique_ptr<ShapeRec>> shapes;
  };
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  std::uint64_t nextSerial = 1;
  std::vector<Pending> pending;
  std::vector<Contact2DEvent> events;
  bool silent = false;  // set while destroying a body

  Impl() {
    world.SetAllowSleeping(false);  // teleported bodies must keep being checked
    world.SetContactListener(this);
    world.SetContactFilter(this);
  }

  // A destroyed body gives null even while its generation still matches, because destroyBody()
  // clears the slot's pointer.
  b2Body* get(Body2DId id) const {
    if (!id.valid() || id.index >= slots.size() || slots[id.index].generation != id.generation)
      return nullptr;
    return slots[id.index].body;
  }

  // Two triggers never report each other, while a trigger and a solid shape do. Other pairs are
  // left to Box2D's own category and mask test.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    return !(a->IsSensor() && b->IsSensor()) && b2ContactFilter::ShouldCollide(a, b);
  }

  void record(b2Contact* c, bool begin) {
    if (silent) return;
    ShapeRec* x = rec(c->GetFixtureA());
    ShapeRec* y = rec(c->GetFixtureB());
    if (!x || !y) return;
    // The shape created first always becomes side a, whichever order Box2D chose. With serials 7
    // and 3, shape 3 is a.
    if (y->serial < x->serial) std::swap(x, y);
    // One trigger is enough to make the whole pair a trigger event.
    const bool trigger = x->trigger || y->trigger;
    Contact2DEvent e;
    e.kind = trigger ? (begin ? Contact2DKind::TriggerEnter : Contact2DKind::TriggerExit)
                     : (begin ? Contact2DKind::CollisionEnter : Contact2DKind::CollisionExit);
    e.a = x->body;
    e.b = y->body;
    e.shapeA = x->index;
    e.shapeB = y->index;
    e.userA = x->user;
    e.userB = y->user;
    pending.push_back({x->serial, y->serial, e});
  }

  void BeginContact(b2Contact* c) override { record(c, true); }
  void EndContact(b2Contact* c) override { record(c, false); }
  void PreSolve(b2Contact* c, const b2Manifold*) override { c->SetEnabled(false); }
};

ContactWorld2D::ContactWorld2D() : impl_(std::make_unique<Impl>()) {}
ContactWorld2D::~ContactWorld2D() = default;

Body2DId ContactWorld2D::createBody(const Body2DDesc& desc) {
  Impl& w = *impl_;
  b2BodyDef def;
  def.type = desc.type == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
  def.position.Set(desc.position.x, desc.position.y);
  def.angle = desc.angle * kDeg2Rad;
  def.gravityScale = 0.0f;
  def.allowSleep = false;
  const std::uint32_t index = detail::takeSlot(w.slots, w.freeSlots);
  Impl::Slot& slot = w.slots[index];
  slot.body = w.world.CreateBody(&def);
  const Body2DId id{index, slot.generation};

  for (const Shape2DDesc& s : desc.shapes) {
    auto r = std::make_unique<ShapeRec>();
    r->serial = w.nextSerial++;
    r->body = id;
    r->index = static_cast<int>(slot.shapes.size());
    r->trigger = s.isTrigger;
    // A shape without its own user pointer reports the body's.
    r->user = s.user ? s.user : desc.user;
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2FixtureDef fd;
    const b2Vec2 offset(s.offset.x, s.offset.y);
    switch (s.type) {
      case Shape2DType::Box:
        polygon.SetAsBox(std::max(s.halfExtents.x, 0.005f), std::max(s.halfExtents.y, 0.005f), offset,
                         s.angle * kDeg2Rad);
        fd.shape = &polygon;
        break;
      case Shape2DType::Circle:
        circle.m_radius = std::max(s.radius, 0.005f);
        circle.m_p = offset;
        fd.shape = &circle;
        break;
      case Shape2DType::Polygon: {
        if (s.points.size() < 3 || s.points.size() > b2_maxPolygonVertices) continue;
        const b2Rot rot(s.angle * kDeg2Rad);
        b2Vec2 pts[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < s.points.size(); ++i)
          pts[i] = b2Mul(rot, b2Vec2(s.points[i].x, s.points[i].y)) + offset;
        if (!usablePolygon(pts, static_cast<int>(s.points.size()))) continue;
        polygon.Set(pts, static_cast<int>(s.points.size()));
        fd.shape = &polygon;
        break;
      }
    }
    fd.density = 1.0f;
    fd.isSensor = s.isTrigger;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(r.get());
    // CreateFixture() copies the shape, so the local polygon and circle may go out of scope
    // afterwards.
    slot.body->CreateFixture(&fd);
    slot.shapes.push_back(std::move(r));
  }
  return id;
}

void ContactWorld2D::destroyBody(Body2DId id) {
  Impl& w = *impl_;
  b2Body* body = w.get(id);
  if (!body) return;
  // DestroyBody() calls EndContact for touches still open. Those are muted, so destroying a body
  // produces no exit events, and the records are freed only after Box2D has let go of the
  // fixtures.
  w.silent = true;
  w.world.DestroyBody(body);
  w.silent = false;
  Impl::Slot& slot = w.slots[id.index];
  slot.body = nullptr;
  slot.shapes.clear();
  w.freeSlots.push_back(id.index);
}

bool ContactWorld2D::isValid(Body2DId id) const { return impl_->get(id) != nullptr; }

void ContactWorld2D::setPose(Body2DId id, Vec2 position, float angleDeg) {
  b2Body* body = impl_->get(id);
  // Static bodies keep the pose they were created with.
  if (!body || body->GetType() == b2_staticBody) return;
  body->SetTransform(b2Vec2(position.x, position.y), angleDeg * kDeg2Rad);
  // With no velocity left, the next step cannot carry the body away from the pose just set.
  body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  body->SetAngularVelocity(0.0f);
}

Vec2 ContactWorld2D::position(Body2DId id) const {
  b2Body* body = impl_->get(id);
  if (!body) return {};
  return {body->GetPosition().x, body->GetPosition().y};
}

float ContactWorld2D::angle(Body2DId id) const {
  b2Body* body = impl_->get(id);
  return body ? body->GetAngle() * kRad2Deg : 0.0f;
}

void ContactWorld2D::step(float dt) {
  Impl& w = *impl_;
  w.pending.clear();
  // A negative dt counts as 0, and Box2D still updates contacts then. One iteration each is
  // enough, as disabled contacts leave nothing to solve.
  w.world.Step(dt > 0.0f ? dt : 0.0f, 1, 1);
  // Box2D calls back in contact-list order; ours is shape creation order, stable across runs.
  std::stable_sort(w.pending.begin(), w.pending.end(), [](const Pending& x, const Pending& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  });
  w.events.clear();
  for (const Pending& p : w.pending) w.events.push_back(p.event);
}

// The list is rewritten by each step(), so callers must read or copy it before the next one.
const std::vector<Contact2DEvent>& ContactWorld2D::events() const { return impl_->events; }

}  // namespace rm::physics
