/*
 * Each late frame copies the root Image's enabled flag to the active state of its direct children,
 * and throws MissingReference when the root has no Image.
 */
#include "frontend/ImageGroup.h"

using namespace rm;

RM_COMPONENT(ImageGroup) {}

void ImageGroup::onLateFrame() {
  Image* image = getComponent<Image>();
  if (!image) throw MissingReference("ImageGroup: no Image on " + gameObject().path());
  for (Transform* part : transform().children()) part->gameObject().setActive(image->enabled());
}
