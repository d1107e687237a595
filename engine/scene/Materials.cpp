// assets/materials.json: the shared materials, by name.
//   { "Road": { "shader": "Lit", "colors": {"_Color": "#404040"}, "textures": {"_MainTex": "asphalt"} }, ...
//   }
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/scene/JsonFile.h"

namespace rm {

// A property the material does not set gives the caller's fallback. The lookup never inserts, so
// asking for a missing name leaves the map as it was; the other getters keep the same rule.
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
// There is no fallback argument here: a texture that is not set comes back as an empty string, so
// callers test for empty.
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
// Reads one finite float; `what` opens the error text and loadMaterials puts the material's name
// in front of it.
float number(const nlohmann::json& j, const std::string& what) {
  if (!j.is_number()) throw std::runtime_error(what + ": expected a number, found " + jsonTypeName(j));
  const double d = j.get<double>();
  // Checked as a double, before narrowing: 1e39 parses as a double but lies above float's maximum
  // of about 3.4e38, and converting it would be undefined.
  if (std::fabs(d) > std::numeric_limits<float>::max())
    throw std::runtime_error(what + ": number out of range");
  return static_cast<float>(d);
}

std::vector<float> numbers(const nlohmann::json& j, const std::string& what) {
  if (!j.is_array())
    throw std::runtime_error(what + ": expected an array of numbers, found " + jsonTypeName(j));
  std::vector<float> out;
  for (const auto& e : j) out.push_back(number(e, what));
  return out;
}

// Returns a reference into the parsed document, so it is valid only while `doc` lives;
// loadMaterials copies the string into the material at once.
const std::string& text(const nlohmann::json& j, const std::string& what) {
  if (!j.is_string()) throw std::runtime_error(what + ": expected a string, found " + jsonTypeName(j));
  return j.get_ref<const std::string&>();
}

// Must come before items(): on an array, items() would hand out the indices "0", "1", ... as keys,
// and a wrongly typed value would be read as named entries.
const nlohmann::json& table(const nlohmann::json& j, const std::string& what) {
  if (!j.is_object()) throw std::runtime_error(what + ": expected an object, found " + jsonTypeName(j));
  return j;
}

// Accepts "#RRGGBB", "#RRGGBBAA" or an array of 3 or 4 numbers; alpha is opaque when left out.
// "#404040" gives 64 / 255, about 0.251, in r, g and b, and 1 in a.
Color parseColor(const nlohmann::json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length tests are needed because sscanf ignores text after its last conversion: without
    // them "#40404080" would match the six-digit form and lose its alpha.
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4))
      return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    throw std::runtime_error("bad colour \"" + s + "\"");
  }
  // Array components are taken as written, with no division by 255 and no clamping, so [1, 0.5, 0]
  // is already in the 0 to 1 scale.
  auto v = numbers(j, "a colour");
  if (v.size() != 3 && v.size() != 4) throw std::runtime_error("a colour needs 3 or 4 numbers");
  return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}
}  // namespace

// Returns an empty string on success and the message of the first problem otherwise. Materials
// stored before the failing one stay in materials_.
std::string Engine::loadMaterials() {
  const auto file = config_.assets / "materials.json";
  std::ifstream in(file);
  // The file is optional: when it cannot be opened, there are simply no materials to add.
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = parseJsonText(ss.str(), "materials.json");
  } catch (const DataError& e) {
    return e.what();
  }
  if (!doc.is_object()) return "materials.json: expected an object of materials by name";
  for (auto& [name, m] : doc.items()) {
    try {
      // Filled on its own and moved into materials_ only after its last key, so an error halfway
      // leaves no partly read material there.
      auto mat = std::make_unique<Material>();
      mat->name = name;
      for (auto& [k, v] : table(m, "the material").items()) {
        const std::string key = "\"" + k + "\"";
        if (k == "shader") {
          mat->shader = text(v, key);
        } else if (k == "colors") {
          for (auto& [p, c] : table(v, key).items()) mat->colors[p] = parseColor(c);
        } else if (k == "floats") {
          for (auto& [p, f] : table(v, key).items()) mat->floats[p] = number(f, key + "." + p);
        } else if (k == "vectors") {
          for (auto& [p, f] : table(v, key).items()) {
            auto a = numbers(f, key + "." + p);
            if (a.size() != 4) throw std::runtime_error("vector \"" + p + "\" needs 4 numbers");
            mat->vectors[p] = {a[0], a[1], a[2], a[3]};
          }
        } else if (k == "textures") {
          for (auto& [p, t] : table(v, key).items()) mat->textures[p] = text(t, key + "." + p);
        } else if (k == "tags") {
          for (auto& [p, t] : table(v, key).items()) mat->tags[p] = text(t, key + "." + p);
        } else {
          // Unknown keys are errors, so a misspelt "color" is reported instead of being ignored.
          throw std::runtime_error("unknown key \"" + k + "\"");
        }
      }
      materials_[name] = std::move(mat);
    } catch (const std::exception& e) {
      // Adds the material to the helper's text, for example: materials.json: material "Road": bad
      // colour "#40".
      return "materials.json: material \"" + name + "\": " + e.what();
    }
  }
  return {};
}

}  // namespace rm::engine
