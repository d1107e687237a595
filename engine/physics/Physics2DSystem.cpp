/*
 * Mirrors 2D colliders into a contact world and turns the touches it reports into behaviour
 * callbacks. Enabling a collider creates a link and attaches it to a body, which is shared by the
 * colliders under the same active Rigidbody2D or belongs to one collider alone. A fixed step
 * rebuilds the bodies marked dirty, re-poses the others from their transforms and then steps the
 * world. After the step, the events' user pointers are matched back to links, and both sides are
 * told. The field tables of the collider components come first.
 */
#include "engine/physics/Physics2DSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Access.h"
#include "engine/core/KindOf.h"
#include "engine/ui/UiPlacement.h"
#include "platform/Registry.h"

using namespace rm;

RM_COMPONENT(BoxCollider2D) {
  t.field("isTrigger", &BoxCollider2D::isTrigger);
  t.field("offset", &BoxCollider2D::offset);
  t.field("size", &BoxCollider2D::size);
}
RM_COMPONENT(CircleCollider2D) {
  t.field("isTrigger", &CircleCollider2D::isTrigger);
  t.field("offset", &CircleCollider2D::offset);
  t.field("radius", &CircleCollider2D::radius);
}
RM_COMPONENT(PolygonCollider2D) {
  t.field("isTrigger", &PolygonCollider2D::isTrigger);
  t.field("offset", &PolygonCollider2D::offset);
  t.field("points", &PolygonCollider2D::points);
}
RM_COMPONENT(Rigidbody2D) {}

namespace rm::engine {

namespace {
// Reference pixels of a canvas per unit of the plane: Box2D works best with shapes of a few units.
constexpr float kUiUnit = 0.01f;

Vec2 turned(Vec2 v, float degrees) { return turnAbout(v, {0, 0}, degrees); }
}  // namespace

Physics2DSystem::Pose Physics2DSystem::planePose(const GameObject& go) {
  // UI objects are placed by their canvas rectangle, scaled down to plane units: a pivot at 250,
  // 100 becomes 2.5, 1.0. Other objects keep x, y and the turn about z, and their depth is
  // dropped.
  if (const auto* rt = go.getComponent<RectTransform>()) {
    const UiPlacement u = uiPlacement(*rt);
    return {u.pivot * kUiUnit, u.degrees};
  }
  const Vec3 p = go.transform().position();
  return {{p.x, p.y}, go.transform().eulerAngles().z};
}

Physics2DSystem::Physics2DSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }

Physics2DSystem::~Physics2DSystem() { engine_.removeSystem(this); }

Physics2DSystem::Body& Physics2DSystem::bodyFor(Collider2D& c) {
  const Rigidbody2D* rb = nullptr;
  // The search starts at the collider's own object and stops at the nearest enabled Rigidbody2D.
  // The one in removing_ is passed over, so its colliders are not attached to it again while it is
  // being taken off.
  for (const Transform* t = &c.transform(); t && !rb; t = t->parent())
    if (auto* r = t->gameObject().getComponent<Rigidbody2D>(); r && r != removing_ && r->isActiveAndEnabled())
      rb = r;
  // Only bodies with a Rigidbody2D are shared. Lone bodies all have a null rigidbody, so searching
  // for null would wrongly merge unrelated colliders.
  if (rb)
    for (auto& b : bodies_)
      if (b->rigidbody == rb) return *b;
  auto body = std::make_unique<Body>();
  body->owner = rb ? &rb->gameObject() : &c.gameObject();
  body->rigidbody = rb;
  bodies_.push_back(std::move(body));
  return *bodies_.back();
}

void Physics2DSystem::build(Collider2D& c) {
  // A collider that already has a link is left as it is, so building it twice adds no second
  // shape.
  if (Access::link(c)) return;
  if (auto* p = dynamic_cast<PolygonCollider2D*>(&c); p && (p->points.size() < 3 || p->points.size() > 8)) {
    engine_.log().error(Engine::describe(&c) + ": a 2D polygon needs 3 to 8 points");
    // The collider stays without a link, and a later drop finds nothing to undo.
    return;
  }
  auto link = std::make_unique<Link>();
  link->collider = &c;
  Body& body = bodyFor(c);
  link->body = &body;
  body.shapes.push_back(link.get());
  // The world body is made in the next fixedStep, so several colliders enabled together cost one
  // rebuild.
  body.dirty = true;
  Access::link(c) = link.get();
  links_.push_back(std::move(link));
}

void Physics2DSystem::drop(Collider2D& c) {
  auto it = std::find_if(links_.begin(), links_.end(), [&](auto& l) { return l.get() == Access::link(c); });
  Access::link(c) = nullptr;
  if (it == links_.end()) return;
  Body* body = (*it)->body;
  // The body's raw pointer must go before the link is erased from links_, which frees it.
  std::erase(body->shapes, it->get());
  links_.erase(it);
  if (body->shapes.empty()) {
    world_.destroyBody(body->id);
    std::erase_if(bodies_, [&](auto& b) { return b.get() == body; });
  } else {
    rebuild(*body);  // at once: no shape of a dropped collider may report again
  }
}

void Physics2DSystem::regroup(const Rigidbody2D& rb) {
  // Collected first, because drop and build both change links_. Dropping the whole group before
  // building lets bodyFor choose afresh: after a Rigidbody2D is disabled, its colliders join the
  // next active one above or get bodies of their own.
  std::vector<Collider2D*> under;
  for (auto& l : links_)
    if (Collider2D* c = l->collider.get(); c && c->transform().isChildOf(rb.transform())) under.push_back(c);
  for (Collider2D* c : under) drop(*c);
  for (Collider2D* c : under)
    if (c->isActiveAndEnabled()) build(*c);
}

void Physics2DSystem::activationChanged(Component& c, bool active) {
  if (auto* rb = kindOf<Rigidbody2D>(c)) {
    regroup(*rb);
    return;
  }
  auto* col = kindOf<Collider2D>(c);
  if (!col) return;
  if (active)
    build(*col);
  else
    drop(*col);
}

void Physics2DSystem::componentRemoved(Component& c) {
  if (auto* rb = kindOf<Rigidbody2D>(c)) {
    removing_ = rb;
    regroup(*rb);
    removing_ = nullptr;
  } else if (auto* col = kindOf<Collider2D>(c)) {
    drop(*col);
  }
}

uint64_t Physics2DSystem::placement(const Body& b) const {
  if (!b.rigidbody || !b.owner) return 0;
  const Transform* top = &b.owner->transform();
  uint64_t sum = 0;  // versions only grow, so any change moves the sum
  // Sums the versions from each collider up to, but not including, the body's object. A collider
  // two levels below adds its own version and its parent's; one on the body's object adds none.
  // The body's own movement is left out because setPose handles it.
  for (const Link* l : b.shapes)
    if (const Collider2D* c = l->collider.get())
      for (const Transform* t = &c->transform(); t && t != top; t = t->parent()) sum += t->version();
  return sum;
}

bool Physics2DSystem::addShape(physics::Body2DDesc& d, const Link& l, const Pose& body) const {
  Collider2D* c = l.collider.get();
  if (!c) return false;
  const bool ui = c->gameObject().getComponent<RectTransform>() != nullptr;
  const Vec3 ls = c->transform().lossyScale();
  // UI sizes are in canvas pixels and take only the fixed unit factor; other colliders take their
  // world scale.
  const Vec2 s = ui ? Vec2{kUiUnit, kUiUnit} : Vec2{ls.x, ls.y};
  // The collider's place on the body, then its own offset turned with it.
  const Pose own = l.body->owner.get() == &c->gameObject() ? body : planePose(c->gameObject());
  const float degrees = own.degrees - body.degrees;
  // The distance between the two objects is turned back into the body's frame. With the body at 2,
  // 0 turned by 90 degrees and the collider at 2, 1, the difference 0, 1 becomes 1, 0.
  const Vec2 offset = turned(own.position - body.position, -body.degrees) +
                      turned({c->offset.x * s.x, c->offset.y * s.y}, degrees);
  // The link's address travels through the world as the shape's user pointer, and find looks it up
  // when events come back.
  void* user = const_cast<Link*>(&l);
  if (auto* b = dynamic_cast<BoxCollider2D*>(c)) {
    // Mirrored objects have negative scale, so the extents are made positive: size 2 at scale -3
    // gives a half extent of 3.
    d.shapes.push_back(
        physics::Shape2DDesc::box({std::fabs(b->size.x * s.x) * 0.5f, std::fabs(b->size.y * s.y) * 0.5f},
                                  offset, degrees, c->isTrigger, user));
  } else if (auto* ci = dynamic_cast<CircleCollider2D*>(c)) {
    // A circle cannot be stretched, so the larger axis wins: radius 0.5 at scale 2, 3 gives 1.5.
    d.shapes.push_back(physics::Shape2DDesc::circle(ci->radius * std::max(std::fabs(s.x), std::fabs(s.y)),
                                                    offset, c->isTrigger, user));
  } else if (auto* p = dynamic_cast<PolygonCollider2D*>(c)) {
    std::vector<Vec2> pts;
    for (const Vec2& v : p->points) pts.push_back({v.x * s.x, v.y * s.y});
    d.shapes.push_back(physics::Shape2DDesc::polygon(pts, offset, degrees, c->isTrigger, user));
  } else {
    return false;
  }
  return true;
}

void Physics2DSystem::rebuild(Body& b) {
  world_.destroyBody(b.id);
  b.id = {};
  b.dirty = false;
  // Recorded together with the new shapes, so fixedStep can tell when a collider later moves
  // relative to its body.
  b.placed = placement(b);
  if (!b.owner) return;
  const Pose pose = planePose(*b.owner);
  physics::Body2DDesc d;
  d.type = physics::BodyType2D::Dynamic;  // moved by its transform; dynamic so every pair reports
  d.position = pose.position;
  d.angle = pose.degrees;
  for (const Link* l : b.shapes) addShape(d, *l, pose);
  // When no collider yields a shape, the id stays empty and no world body exists.
  if (!d.shapes.empty()) b.id = world_.createBody(d);
}

Physics2DSystem::Link* Physics2DSystem::find(void* user) const {
  // Only addresses are compared and user is not dereferenced, since its link may already have been
  // freed by an earlier callback.
  for (auto& l : links_)
    if (l.get() == user) return l.get();
  return nullptr;
}

void Physics2DSystem::fixedStep(float dt) {
  for (auto& b : bodies_) {
    if (!b->owner) continue;
    // Shapes are fixed in the body's frame when it is created, so a collider that moved within its
    // rigid body needs a rebuild; setPose can only move the whole.
    if (!b->dirty && b->rigidbody && placement(*b) != b->placed) b->dirty = true;
    if (b->dirty) {
      rebuild(*b);
      continue;  // built at its pose
    }
    const Pose p = planePose(*b->owner);
    world_.setPose(b->id, p.position, p.degrees);
  }
  world_.step(dt);
}

void Physics2DSystem::afterFixedStep() {
  // Taken as a copy, because callbacks may enable or drop colliders and so reach the world while
  // the loop runs.
  std::vector<physics::Contact2DEvent> events = world_.events();
  using K = physics::Contact2DKind;
  for (const auto& e : events) {
    Link* la = find(e.userA);
    Link* lb = find(e.userB);
    if (!la || !lb) continue;
    Ref<Collider2D> ca = la->collider, cb = lb->collider;
    auto send = [&](Ref<Collider2D>& to, Ref<Collider2D>& other) {
      Collider2D* self = to.get();
      if (!self || !other) return;
      const char* name = e.kind == K::TriggerEnter     ? "onTriggerEnter2D"
                         : e.kind == K::TriggerExit    ? "onTriggerExit2D"
                         : e.kind == K::CollisionEnter ? "onCollisionEnter2D"
                                                       : "onCollisionExit2D";
      // The callback goes to the collider's own object, not to the object that holds the
      // Rigidbody2D.
      engine_.sendToBehaviours(self->gameObject(), name, [&](Behaviour& b) {
        // Checked again for each behaviour, as the one called before may have destroyed the other
        // collider.
        Collider2D* o = other.get();
        if (!o) return;
        Collision2D col{Ref<GameObject>(&o->gameObject()), other};
        switch (e.kind) {
          case K::TriggerEnter:
            b.onTriggerEnter2D(*o);
            break;
          case K::TriggerExit:
            b.onTriggerExit2D(*o);
            break;
          case K::CollisionEnter:
            b.onCollisionEnter2D(col);
            break;
          case K::CollisionExit:
            b.onCollisionExit2D(col);
            break;
        }
      });
    };
    send(ca, cb);
    send(cb, ca);
  }
}

}  // namespace rm::engine
