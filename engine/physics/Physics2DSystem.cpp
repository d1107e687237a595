#include "engine/physics/Physics2DSystem.h"

#include <algorithm>

#include "engine/core/Access.h"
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

namespace rm::engine {

namespace {
// The transform's place in the plane: x, y and the turn about z, with its scale applied to the shape.
Vec2 planePosition(const Transform& t) {
  Vec3 p = t.position();
  return {p.x, p.y};
}
float planeAngle(const Transform& t) { return t.eulerAngles().z; }
}  // namespace

Physics2DSystem::Physics2DSystem(Engine& engine) : engine_(engine) { engine.addSystem(this); }

Physics2DSystem::~Physics2DSystem() { engine_.removeSystem(this); }

void Physics2DSystem::build(Collider2D& c) {
  if (Access::link(c)) return;
  const Vec3 s = c.transform().lossyScale();
  physics::Body2DDesc d;
  d.type = physics::BodyType2D::Dynamic;  // moved by its transform; dynamic so every pair reports
  d.position = planePosition(c.transform());
  d.angle = planeAngle(c.transform());
  Vec2 offset{c.offset.x * s.x, c.offset.y * s.y};
  if (auto* b = dynamic_cast<BoxCollider2D*>(&c)) {
    d.shapes.push_back(physics::Shape2DDesc::box(
        {std::fabs(b->size.x * s.x) * 0.5f, std::fabs(b->size.y * s.y) * 0.5f}, offset, 0.0f, c.isTrigger));
  } else if (auto* ci = dynamic_cast<CircleCollider2D*>(&c)) {
    d.shapes.push_back(physics::Shape2DDesc::circle(ci->radius * std::max(std::fabs(s.x), std::fabs(s.y)),
                                                    offset, c.isTrigger));
  } else if (auto* p = dynamic_cast<PolygonCollider2D*>(&c)) {
    if (p->points.size() < 3 || p->points.size() > 8) {
      engine_.log().error(Engine::describe(&c) + ": a 2D polygon needs 3 to 8 points");
      return;
    }
    std::vector<Vec2> pts;
    for (const Vec2& v : p->points) pts.push_back({v.x * s.x, v.y * s.y});
    d.shapes.push_back(physics::Shape2DDesc::polygon(pts, offset, 0.0f, c.isTrigger));
  }
  auto link = std::make_unique<Link>();
  link->collider = &c;
  d.user = link.get();
  link->body = world_.createBody(d);
  Access::link(c) = link.get();
  links_.push_back(std::move(link));
}

void Physics2DSystem::drop(Collider2D& c) {
  auto it = std::find_if(links_.begin(), links_.end(), [&](auto& l) { return l.get() == Access::link(c); });
  Access::link(c) = nullptr;
  if (it == links_.end()) return;
  world_.destroyBody((*it)->body);
  links_.erase(it);
}

void Physics2DSystem::activationChanged(Component& c, bool active) {
  auto* col = dynamic_cast<Collider2D*>(&c);
  if (!col) return;
  if (active)
    build(*col);
  else
    drop(*col);
}

void Physics2DSystem::componentRemoved(Component& c) {
  if (auto* col = dynamic_cast<Collider2D*>(&c)) drop(*col);
}

Physics2DSystem::Link* Physics2DSystem::find(physics::Body2DId id) {
  for (auto& l : links_)
    if (l->body == id) return l.get();
  return nullptr;
}

void Physics2DSystem::fixedStep(float dt) {
  for (auto& l : links_)
    if (Collider2D* c = l->collider.get())
      world_.setPose(l->body, planePosition(c->transform()), planeAngle(c->transform()));
  world_.step(dt);
}

void Physics2DSystem::afterFixedStep() {
  std::vector<physics::Contact2DEvent> events = world_.events();
  using K = physics::Contact2DKind;
  for (const auto& e : events) {
    Link* la = find(e.a);
    Link* lb = find(e.b);
    if (!la || !lb) continue;
    Ref<Collider2D> ca = la->collider, cb = lb->collider;
    auto send = [&](Ref<Collider2D>& to, Ref<Collider2D>& other) {
      Collider2D* self = to.get();
      if (!self || !other) return;
      const char* name = e.kind == K::TriggerEnter     ? "onTriggerEnter2D"
                         : e.kind == K::TriggerExit    ? "onTriggerExit2D"
                         : e.kind == K::CollisionEnter ? "onCollisionEnter2D"
                                                       : "onCollisionExit2D";
      engine_.sendToBehaviours(self->gameObject(), name, [&](Behaviour& b) {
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
