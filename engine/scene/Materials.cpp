// assets/materials.json: the shared materials, by name.
//   { "Road": { "shader": "Lit", "colors": {"_Color": "#404040"}, "textures": {"_MainTex": "asphalt"} }, ... }
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"

namespace rm {

Color Material::getColor(const std::string& p, Color fallback) const {
  auto it = colors.find(p);
  return it == colors.end() ? fallback : it->second;
}
float Material::getFloat(const std::string& p, float fallback) const {
  auto it = floats.find(p);
  return it == floats.end() ? fallback : it->second;
}
Vec4 Material::getVector(const std::string& p, Vec4 fallback) const {
  auto it = vectors.find(p);
  return it == vectors.end() ? fallback : it->second;
}
std::string Material::getTexture(const std::string& p) const {
  auto it = textures.find(p);
  return it == textures.end() ? std::string() : it->second;
}
std::string Material::getTag(const std::string& tag, const std::string& fallback) const {
  auto it = tags.find(tag);
  return it == tags.end() ? fallback : it->second;
}

}  // namespace rm

namespace rm::engine {

namespace {
Color parseColor(const nlohmann::json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4))
      return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    throw std::runtime_error("bad colour \"" + s + "\"");
  }
  auto v = j.get<std::vector<float>>();
  if (v.size() != 3 && v.size() != 4) throw std::runtime_error("a colour needs 3 or 4 numbers");
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}
}  // namespace

std::string Engine::loadMaterials() {
  const auto file = config_.assets / "materials.json";
  std::ifstream in(file);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(ss.str(), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    return "materials.json: " + std::string(e.what());
  }
  if (!doc.is_object()) return "materials.json: expected an object of materials by name";
  for (auto& [name, m] : doc.items()) {
    try {
      auto mat = std::make_unique<Material>();
      mat->name = name;
      for (auto& [k, v] : m.items()) {
        if (k == "shader") {
          mat->shader = v.get<std::string>();
        } else if (k == "colors") {
          for (auto& [p, c] : v.items()) mat->colors[p] = parseColor(c);
        } else if (k == "floats") {
          for (auto& [p, f] : v.items()) mat->floats[p] = f.get<float>();
        } else if (k == "vectors") {
          for (auto& [p, f] : v.items()) {
            auto a = f.get<std::vector<float>>();
            if (a.size() != 4) throw std::runtime_error("vector \"" + p + "\" needs 4 numbers");
            mat->vectors[p] = {a[0], a[1], a[2], a[3]};
          }
        } else if (k == "textures") {
          for (auto& [p, t] : v.items()) mat->textures[p] = t.get<std::string>();
        } else if (k == "tags") {
          for (auto& [p, t] : v.items()) mat->tags[p] = t.get<std::string>();
        } else {
          throw std::runtime_error("unknown key \"" + k + "\"");
        }
      }
      materials_[name] = std::move(mat);
    } catch (const std::exception& e) {
      return "materials.json: material \"" + name + "\": " + e.what();
    }
  }
  return {};
}

}  // namespace rm::engine
