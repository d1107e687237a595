// Shaped model parts generated on the CPU (see platform/Shapes.h for the description and
// docs/models.md for authoring), and the process-wide table that gives equal descriptions one id,
// so that the renderer uploads one mesh for them and draws every part that uses it in one batch.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Meshes.h"
#include "platform/Shapes.h"

namespace rm::gfx::shapes {

// Why the description cannot be built ("" when it can), e.g. "an extrusion needs 3 or more points".
std::string problem(const Shape& s);
// A text that is equal exactly when two descriptions make the same mesh.
std::string key(const Shape& s);
// The mesh, with unit normals, UVs and triangles wound as Meshes.h says. The description must
// have no problem(); imported shapes come from the library below, not from here.
MeshData generate(const Shape& s);

// A cheaper mesh of the same part for drawing it small: `step` 1 below kLodPixels[0] of radius on
// screen, 2 below kLodPixels[1]. Round parts get fewer segments and a rounded box whose rounding
// would be under a pixel there becomes a plain box with its faces' texture coordinates; empty when
// there is nothing to save (flat-faced shapes, parts already that coarse, imported meshes).
MeshData coarser(const Shape& s, int step);

// Turns every triangle so that it winds as its vertex normals face (Meshes.h's rule).
void orient(MeshData& m);

}  // namespace rm::gfx::shapes

namespace rm::gfx {

// Ids start at 1; 0 is "no shape". Safe to use from several loading threads.
class ShapeLibrary {
 public:
  static ShapeLibrary& instance();
  // The id of the description (the same id for an equal one); 0 and `error` set when it cannot be built.
  int intern(const Shape& s, std::string* error = nullptr);
  // Registers an imported mesh under `source` (replacing what was there) so shapes may name it.
  void addImported(const std::string& source, MeshData data);
  bool hasImported(const std::string& source) const;
  // The mesh of an id from intern(), generated on first use.
  const MeshData& mesh(int id);
  // The description behind an id (a default Shape for an unknown id).
  Shape shape(int id) const;
  int count() const;

 private:
  struct Entry {
    Shape shape;
    std::unique_ptr<MeshData> data;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, int> ids_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::shared_ptr<const MeshData>> imported_;
};

}  // namespace rm::gfx
