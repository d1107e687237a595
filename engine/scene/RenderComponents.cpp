// Registration tables of the drawing components (their data; the window's renderer draws them).
#include "engine/core/Access.h"
#include "engine/render/Shapes.h"
#include "platform/Rendering.h"

using namespace rm;
using rm::engine::Access;

// The strings are the names scene data uses for a shape's members, so renaming a member in C++
// need not change them.
void Shape::describe(RecordTable<Shape>& t) {
  t.field("kind", &Shape::kind);
  t.field("size", &Shape::size);
  t.field("radius", &Shape::radius);
  t.field("height", &Shape::height);
  t.field("innerRadius", &Shape::innerRadius);
  t.field("open", &Shape::open);
  t.field("segments", &Shape::segments);
  t.field("points", &Shape::points);
  t.field("bevel", &Shape::bevel);
  t.field("axis", &Shape::axis);
  t.field("source", &Shape::source);
}

namespace {

// Checked and given its shared id as it is read, so a bad shape fails the load naming the field.
template <class R>
void readShape(R& renderer, FieldReader& r) {
  // Starts from a fresh Shape, so nothing from the renderer's present shape carries over into the
  // new one.
  Shape s;
  FieldCodec<Shape>::read(r, s);
  std::string error;
  // Interning comes before setShape because it yields both the id and the error text. With the
  // JSON reader, fail() does not return, so a refused shape leaves the renderer unchanged.
  const int id = gfx::ShapeLibrary::instance().intern(s, &error);
  if (!error.empty()) r.fail(error);
  Access::setShape(renderer, s, id);
}

}  // namespace

// SceneLoader::addComponent looks up each JSON key by these names and fails on one that is not
// listed. "shape" has its own reader because the shape and its library id must be set together.
RM_COMPONENT(MeshRenderer) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("material", &MeshRenderer::material);
  t.field("color", &MeshRenderer::color);
  t.field("castShadows", &MeshRenderer::castShadows);
  t.fieldWith("shape", &readShape<MeshRenderer>);
}

// Uses the same shape reader as MeshRenderer, so equal checks apply to both.
RM_COMPONENT(SkinnedMeshRenderer) {
  t.field("mesh", &SkinnedMeshRenderer::mesh);
  t.field("material", &SkinnedMeshRenderer::material);
  t.field("color", &SkinnedMeshRenderer::color);
  t.field("castShadows", &SkinnedMeshRenderer::castShadows);
  t.fieldWith("shape", &readShape<SkinnedMeshRenderer>);
}

RM_COMPONENT(Camera) {
  t.field("fieldOfView", &Camera::fieldOfView);
  t.field("nearClip", &Camera::nearClip);
  t.field("farClip", &Camera::farClip);
  t.field("viewport", &Camera::viewport);
  t.field("clear", &Camera::clear);
  t.field("background", &Camera::background);
  t.field("cullingMask", &Camera::cullingMask);
  t.field("orthographic", &Camera::orthographic);
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("depth", &Camera::depth);
  t.field("redrawEvery", &Camera::redrawEvery);
  t.field("targetTexture", &Camera::targetTexture);
}

RM_COMPONENT(Light) {
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("shadows", &Light::shadows);
}
