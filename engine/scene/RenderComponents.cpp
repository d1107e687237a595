// Registration tables of the drawing components (their data; the window's renderer draws them).
#include "platform/Rendering.h"

using namespace rm;

RM_COMPONENT(MeshRenderer) {
  t.field("mesh", &MeshRenderer::mesh);
  t.field("material", &MeshRenderer::material);
  t.field("color", &MeshRenderer::color);
  t.field("castShadows", &MeshRenderer::castShadows);
}

RM_COMPONENT(SkinnedMeshRenderer) {
  t.field("mesh", &SkinnedMeshRenderer::mesh);
  t.field("material", &SkinnedMeshRenderer::material);
  t.field("color", &SkinnedMeshRenderer::color);
  t.field("castShadows", &SkinnedMeshRenderer::castShadows);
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
  t.field("targetTexture", &Camera::targetTexture);
}

RM_COMPONENT(Light) {
  t.field("color", &Light::color);
  t.field("intensity", &Light::intensity);
  t.field("shadows", &Light::shadows);
}
