/*
 * Turns names from scene data into GPU textures, sky cubemaps and UI sprites. Each lookup checks
 * its own map first, then tries its sources in a fixed order, uploads the picture through the
 * renderer and stores the result under the name exactly as given. Failures are stored as well, so
 * a bad name costs one search and is not tried again during the object's life. Spellings that
 * differ only in case get separate entries, even where both lead to the same generated picture.
 */
#include "engine/render/SceneTextures.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/render/PaintTextures.h"
#include "engine/render/RoundSprites.h"
#include "engine/render/Sky.h"

namespace rm::engine {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The order must match gfx::Icon, because sprite() casts an index in this table straight to the
// enum.
constexpr const char* kIconNames[] = {"play",  "pause", "home",     "restart", "music", "gear",
                                      "coin",  "lock",  "arrow",    "star",    "wheel", "pedal",
                                      "close", "check", "target",   "fuel",    "ammo",  "building",
                                      "rock",  "ring",  "viewcone", "heading"};
// Catches a missing or extra name, but not two names swapped.
static_assert(std::size(kIconNames) == static_cast<size_t>(gfx::Icon::Count));

// PNG by name, with or without its extension.
std::filesystem::path findPng(const std::filesystem::path& dir, const std::string& name) {
  // With an error code, a failed file query counts as "not found" instead of throwing.
  std::error_code ec;
  for (const std::filesystem::path& p : {dir / name, dir / (name + ".png")})
    if (std::filesystem::is_regular_file(p, ec)) return p;
  return {};
}

// "windows_4x5" (columns x rows) and "windows_4x5_lit", its emission map.
bool windowGridName(const std::string& n, int& cols, int& rows) {
  if (n.rfind("windows_", 0) != 0) return false;
  char x = 0;
  char rest[8] = {};
  // "4x5" converts three fields and "4x5_lit" four, with "_lit" in rest; %7s leaves room for the
  // terminator. Since cols and rows may be written even when the name is refused, use them only
  // after true.
  const int got = std::sscanf(n.c_str() + 8, "%d%c%d%7s", &cols, &x, &rows, rest);
  if (got < 3 || x != 'x' || cols < 1 || cols > 16 || rows < 1 || rows > 16) return false;
  return got == 3 || std::string(rest) == "_lit";
}

}  // namespace

SceneTextures::SceneTextures(gfx::Renderer& renderer, std::filesystem::path assets, Log& log)
    : renderer_(renderer), assets_(std::move(assets)), log_(log) {}

void SceneTextures::reportMissing(const std::string& what) {
  // The whole message is the key, so the same name can be reported once as a texture and again as
  // a sprite.
  if (reported_.insert(what).second) log_.warning("render: " + what);
}

gfx::TextureId SceneTextures::texture(const std::string& name) {
  if (name.empty()) return {};
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  using namespace gfx::texture;
  // Surfaces are light so that the material's colour decides the look; the pattern only shades it.
  const Color white = Color::white();
  gfx::Image img;
  // Only the built-in names ignore case: garage() and the file search get the name as written.
  const std::string n = lower(name);
  // Generated names come before files, so "checker" never loads checker.png; sprite() looks for
  // files first.
  if (n == "checker")
    img = checker(white, {0.78f, 0.78f, 0.78f, 1}, 64, 8);
  else if (n == "noise")
    img = noise(white, {0.7f, 0.7f, 0.7f, 1}, 128, 16.0f);
  else if (n == "asphalt" || n == "stripes")
    img = roadStripes({0.55f, 0.55f, 0.55f, 1}, white);
  else if (n == "white")
    img = solid(white);
  else if (int cols = 0, rows = 0; windowGridName(n, cols, rows))
    img = windowGrid(cols, rows, n.ends_with("_lit"), static_cast<uint32_t>(cols * 31 + rows));
  else if (gfx::Image made = garage(name); !made.empty())
    img = std::move(made);
  else if (auto file = findPng(assets_ / "textures", name); !file.empty()) {
    std::string error;
    img = gfx::loadPng(file.string(), &error);
    if (img.empty()) reportMissing(error);
  } else {
    reportMissing(
        "no texture \"" + name +
        "\" (generated: checker, noise, asphalt, stripes, white, windows_CxR[_lit], paint/..., tread/...; or "
        "assets/textures)");
  }
  gfx::TextureId id = img.empty() ? gfx::TextureId{} : renderer_.createTexture(std::move(img));
  textures_[name] = id;
  return id;
}

// Tests the prefix alone, so "sky_foo" passes here and still gets no cubemap.
bool SceneTextures::isCubemapName(const std::string& name) const { return lower(name).rfind("sky_", 0) == 0; }

gfx::TextureId SceneTextures::cubemap(const std::string& name) {
  if (auto it = cubemaps_.find(name); it != cubemaps_.end()) return it->second;
  const std::string n = lower(name);
  gfx::CubeImage cube;
  if (n == "sky_day")
    cube = gfx::sky::day();
  else if (n == "sky_overcast")
    cube = gfx::sky::overcast(false);
  else if (n == "sky_storm")
    cube = gfx::sky::overcast(true);
  else if (n == "sky_night")
    cube = gfx::sky::night();
  else if (n == "sky_dusk")
    cube = gfx::sky::dusk();
  else
    reportMissing("no sky \"" + name + "\" (sky_day, sky_dusk, sky_overcast, sky_storm, sky_night)");
  gfx::TextureId id = cube.size > 0 ? renderer_.createCubemap(cube) : gfx::TextureId{};
  cubemaps_[name] = id;
  return id;
}

gfx::TextureId SceneTextures::defaultSky() {
  if (!defaultSky_) defaultSky_ = cubemap("sky_day");
  return defaultSky_;
}

SceneTextures::Sprite SceneTextures::icon(gfx::Icon which) {
  const gfx::IconAtlas& atlas = renderer_.icons();
  const float cell = static_cast<float>(atlas.cell);
  // Icons share one atlas texture; uv picks the cell, and size is that of one cell, not of the
  // atlas.
  return {renderer_.iconTexture(), atlas.uv(which), {cell, cell}, true};
}

// The reference points into sprites_, whose map nodes stay put as later sprites are added.
const SceneTextures::Sprite& SceneTextures::sprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  Sprite s;
  if (auto file = findPng(assets_ / "sprites", name); !file.empty()) {
    std::string error;
    gfx::Image img = gfx::loadPng(file.string(), &error);
    if (img.empty()) {
      // A PNG that exists but fails to load ends the search; no drawn picture replaces it.
      reportMissing(error);
    } else {
      // Taken before the image is moved into createTexture.
      const Vec2 size{static_cast<float>(img.width), static_cast<float>(img.height)};
      s = {renderer_.createTexture(std::move(img), {true, true, false}), {0, 0, 1, 1}, size, true};
    }
  } else if (gfx::Image made = gfx::texture::garage(name); !made.empty()) {
    // The garage's paints and part pictures double as the shop's item pictures.
    const Vec2 size{static_cast<float>(made.width), static_cast<float>(made.height)};
    s = {renderer_.createTexture(std::move(made), {true, true, false}), {0, 0, 1, 1}, size, true};
  } else if (gfx::Image round = gfx::roundSprite(lower(name)); !round.empty()) {
    const Vec2 size{static_cast<float>(round.width), static_cast<float>(round.height)};
    s = {renderer_.createTexture(std::move(round), {true, true, false}), {0, 0, 1, 1}, size, true};
  } else {
    const std::string n = lower(name);
    // "Star" is lowered to "star", found at index 9 and cast to the icon with value 9.
    const auto* it = std::find(std::begin(kIconNames), std::end(kIconNames), n);
    if (it != std::end(kIconNames))
      s = icon(static_cast<gfx::Icon>(it - std::begin(kIconNames)));
    else
      reportMissing("no sprite \"" + name + "\" (a PNG under assets/sprites or an icon name)");
  }
  // Returns the stored entry, not the local s, which dies here.
  return sprites_[name] = s;
}

}  // namespace rm::engine
