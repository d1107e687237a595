// Shaped model parts: the description of a mesh that the engine generates (rounded boxes,
// extrusions of an outline, lathed profiles, cylinders and tubes, wedges) or imports from a glTF
// file. A MeshRenderer that names a shape draws it instead of its primitive `mesh`; parts with the
// same description share one mesh and are drawn instanced. See docs/models.md.
#pragma once

#include <string>

#include "platform/Handles.h"
#include "platform/Math.h"

namespace rm {

template <class T>
class RecordTable;

enum class ShapeKind { None, RoundedBox, Extrusion, Lathe, Cylinder, Wedge, Imported };
enum class ShapeAxis { X, Y, Z };

struct Shape {
  ShapeKind kind = ShapeKind::None;
  // RoundedBox and Wedge: the whole size, centred on the origin.
  Vec3 size{1, 1, 1};
  // RoundedBox: the corner radius (at most half the smallest side). Cylinder: the outer radius.
  float radius = 0.5f;
  // Cylinder: end to end along `axis`. Extrusion: the thickness along `axis`.
  float height = 1.0f;
  // Cylinder: above zero it is a tube with this inner radius.
  float innerRadius = 0.0f;
  // Cylinder: no end caps. Lathe: no discs closing its ends.
  bool open = false;
  // Round parts: segments around (cylinder, lathe) or per corner quarter (rounded box); 0 picks a default.
  int segments = 0;
  // Extrusion: the outline in the plane across `axis` (X: [z, y], Y: [x, z], Z: [x, y]).
  // Lathe: the profile as [radius, height] points from the bottom up, turned around `axis`.
  Array<Vec2> points;
  // Extrusion: the edges of both faces are cut back by this much.
  float bevel = 0.0f;
  // Cylinder, lathe: the axis they turn around. Extrusion: the direction it is pushed along.
  ShapeAxis axis = ShapeAxis::Y;
  // Imported: the mesh an imported model registered ("models/Buoy.gltf#0.1").
  std::string source;

  static void describe(RecordTable<Shape>& t);
};

}  // namespace rm
