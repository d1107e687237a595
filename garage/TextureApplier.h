// What the texture appliers share: a material (shared by every renderer drawn with it), its
// textures by index, the index applied last, and the key the choice is saved under.
#pragma once

#include <string>

#include "platform/Game.h"

class TextureApplier : public rm::Behaviour {
 public:
  rm::Ref<rm::Material> material;
  // Texture names: generated ("paint/...", "tread/...") or PNG files under assets/textures.
  rm::Array<std::string> textures;
  int currentIndex = 0;

  void onStart() override;
  void ChangeTexture(int index);

 protected:
  virtual const char* key() const = 0;
  virtual bool setsEmission() const { return true; }
};

template <class Applier>
void describeTextureApplier(rm::TypeTable<Applier>& t) {
  t.field("material", &TextureApplier::material);
  t.field("textures", &TextureApplier::textures);
  t.field("currentIndex", &TextureApplier::currentIndex);
  t.op("ChangeTexture", &TextureApplier::ChangeTexture);
}
