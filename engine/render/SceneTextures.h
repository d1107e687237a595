// Textures and sprites that scene data names, made or loaded once on first use: the generated
// surfaces and skies, PNG files under assets/textures and assets/sprites, the drawn UI icons.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/render/Renderer.h"
#include "platform/Log.h"

namespace rm::engine {

class SceneTextures {
 public:
  SceneTextures(gfx::Renderer& renderer, std::filesystem::path assets, Log& log);

  // A 2D texture: "checker", "noise", "asphalt"/"stripes", "white", or assets/textures/NAME[.png].
  // None (the renderer then uses white) for an unknown name, reported once.
  gfx::TextureId texture(const std::string& name);
  // A sky cubemap: "sky_day", "sky_dusk", "sky_overcast", "sky_storm", "sky_night".
  gfx::TextureId cubemap(const std::string& name);
  bool isCubemapName(const std::string& name) const;
  // The sky drawn when the render settings name none.
  gfx::TextureId defaultSky();

  struct Sprite {
    gfx::TextureId texture;
    Rect uv{0, 0, 1, 1};
    Vec2 size;  // pixels of the sprite's own picture
    bool found = false;
  };
  // assets/sprites/NAME.png first, then a drawn round sprite ("disc", "lamp_on"), then a drawn icon
  // of that name ("wheel", "Star"; any case).
  // Not found: reported once, and the image draws as a plain rectangle.
  const Sprite& sprite(const std::string& name);
  // The drawn icon atlas entry, whether or not a PNG overrides the name.
  Sprite icon(gfx::Icon which);

 private:
  void reportMissing(const std::string& what);

  gfx::Renderer& renderer_;
  std::filesystem::path assets_;
  Log& log_;
  std::map<std::string, gfx::TextureId> textures_;
  std::map<std::string, gfx::TextureId> cubemaps_;
  std::map<std::string, Sprite> sprites_;
  gfx::TextureId defaultSky_;
  std::set<std::string> reported_;
};

}  // namespace rm::engine
