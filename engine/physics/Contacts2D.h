// 2D contact detection for flat mechanics such as the fortune wheel: bodies are placed from outside
// every step (nothing is pushed around) and the world reports which shapes start and stop touching.
// Angles in degrees, counter-clockwise positive, in the plane's own X/Y axes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace rm::physics {

struct Body2DId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;
  constexpr bool valid() const { return generation != 0; }
  constexpr explicit operator bool() const { return valid(); }
  constexpr bool operator==(const Body2DId&) const = default;
};

// Static bodies never move. Kinematic and dynamic bodies are both moved only by setPose and both
// see every other body, static ones included (a pointer and a turning disc may be either).
enum class BodyType2D { Static, Kinematic, Dynamic };

enum class Shape2DType { Box, Circle, Polygon };

struct Shape2DDesc {
  Shape2DType type = Shape2DType::Box;
  Vec2 offset;         // in the body frame
  float angle = 0.0f;  // degrees, Box and Polygon
  Vec2 halfExtents{0.5f, 0.5f};
  float radius = 0.5f;
  std::vector<Vec2> points;  // Polygon: convex, 3 to 8 points
  bool isTrigger = false;
  void* user = nullptr;  // reported in events; the body's user when null

  static Shape2DDesc box(Vec2 halfExtents, Vec2 offset = {}, float angle = 0.0f, bool trigger = false,
                         void* user = nullptr);
  static Shape2DDesc circle(float radius, Vec2 offset = {}, bool trigger = false, void* user = nullptr);
  static Shape2DDesc polygon(std::vector<Vec2> points, Vec2 offset = {}, float angle = 0.0f,
                             bool trigger = false, void* user = nullptr);
};

struct Body2DDesc {
  BodyType2D type = BodyType2D::Kinematic;
  Vec2 position;
  float angle = 0.0f;
  std::vector<Shape2DDesc> shapes;
  void* user = nullptr;
};

enum class Contact2DKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// `a` holds the shape created first. Shape indices follow the body's shape list.
struct Contact2DEvent {
  Contact2DKind kind = Contact2DKind::CollisionEnter;
  Body2DId a, b;
  int shapeA = 0, shapeB = 0;
  void* userA = nullptr;
  void* userB = nullptr;
};

class ContactWorld2D {
 public:
  ContactWorld2D();
  ~ContactWorld2D();
  ContactWorld2D(const ContactWorld2D&) = delete;
  ContactWorld2D& operator=(const ContactWorld2D&) = delete;

  Body2DId createBody(const Body2DDesc& desc);
  // The body's contacts end silently: no Exit events for it.
  void destroyBody(Body2DId id);
  bool isValid(Body2DId id) const;

  void setPose(Body2DId id, Vec2 position, float angleDeg);
  Vec2 position(Body2DId id) const;
  float angle(Body2DId id) const;

  // Finds what touches at the poses set since the last step. Events are sorted by the creation
  // order of the two shapes; two triggers never report.
  void step(float dt);
  const std::vector<Contact2DEvent>& events() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace rm::physics
