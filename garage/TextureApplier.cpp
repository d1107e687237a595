/*
 * Puts the saved texture back on the material at start; an index outside the list changes nothing
 * on the material and saves nothing.
 */
#include "garage/TextureApplier.h"

using namespace rm;

void TextureApplier::onStart() {
  currentIndex = store().getInt(key(), 0);
  ChangeTexture(currentIndex);
}

void TextureApplier::ChangeTexture(int index) {
  if (index < 0 || index >= textures.length()) return;
  currentIndex = index;
  material->setTexture("_MainTex", textures[index]);
  if (setsEmission()) material->setTexture("_EmissionMap", textures[index]);
  store().setInt(key(), index);
  store().flush();
}
