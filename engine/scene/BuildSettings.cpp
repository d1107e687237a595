/*
 * Turns the JSON build file into a BuildSettings and answers lookups on it by name or number.
 * Reading has two stages: the text is parsed and must be an object, then the known keys are
 * checked for their kind and copied over built-in defaults. The helpers signal a wrong kind by
 * throwing BadValue, which read turns into its returned message, so a caller tests that string for
 * emptiness. The lookups scan from the front, and the first match wins.
 */
#include "engine/scene/BuildSettings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/scene/JsonFile.h"
#include "platform/Registry.h"

namespace rm::engine {

// Unnamed slots are skipped, so an empty name gives -1 instead of matching the first free layer.
int BuildSettings::layerFromName(std::string_view name) const {
  for (int i = 0; i < 32; ++i)
    if (!layers[static_cast<size_t>(i)].empty() && layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string BuildSettings::layerName(int layer) const {
  if (layer < 0 || layer >= 32) return {};
  return layers[static_cast<size_t>(layer)];
}

bool BuildSettings::hasTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int BuildSettings::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// A value of the wrong kind names its key: "build.json: \"tags\"[2]: expected a string, found an integer".
struct BadValue {
  std::string message;
};

const std::string& text(const nlohmann::json& v, const std::string& key) {
  if (!v.is_string()) throw BadValue{key + ": expected a string, found " + jsonTypeName(v)};
  return v.get_ref<const std::string&>();
}

// Callers test contains first: for a missing key at() throws the library's own exception, not
// BadValue.
const nlohmann::json& ofKind(const nlohmann::json& j, const char* key, bool array) {
  const nlohmann::json& v = j.at(key);
  if (array ? !v.is_array() : !v.is_object())
    throw BadValue{std::string("\"") + key + "\": expected " + (array ? "an array" : "an object") +
                   ", found " + jsonTypeName(v)};
  return v;
}

std::vector<std::string> texts(const nlohmann::json& v, const std::string& key) {
  if (!v.is_array()) throw BadValue{key + ": expected an array of strings, found " + jsonTypeName(v)};
  std::vector<std::string> out;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(text(v[i], key + "[" + std::to_string(i) + "]"));
  return out;
}

}  // namespace

std::string BuildSettings::read(const std::filesystem::path& file, BuildSettings& out) {
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot open the build settings";
  std::stringstream buffer;
  buffer << in.rdbuf();
  nlohmann::json j;
  try {
    j = parseJsonText(buffer.str(), file.string());
  } catch (const DataError& e) {
    return e.what();
  }
  if (!j.is_object()) return file.string() + ": expected an object with \"scenes\"";
  try {
    // Reset only once the text has parsed: a file that cannot be opened or parsed leaves out as it
    // was, while a later failure leaves it partly filled.
    out = BuildSettings{};
    out.layers[0] = "Default";
    out.layers[1] = "TransparentFX";
    out.layers[2] = "Ignore Raycast";
    out.layers[4] = "Water";
    out.layers[5] = "UI";
    if (j.contains("package")) out.packageId = text(j.at("package"), "\"package\"");
    if (!j.contains("scenes")) return file.string() + ": the build list \"scenes\" is missing";
    out.scenes = texts(j.at("scenes"), "\"scenes\"");
    if (j.contains("layers"))
      for (auto& [k, v] : ofKind(j, "layers", false).items()) {
        // At most two digits, so stoi cannot overflow: "07" is layer 7, "32" converts and fails
        // the range test, and "100" or "UI" becomes -1 and fails it too.
        const bool number =
            !k.empty() && k.size() <= 2 && k.find_first_not_of("0123456789") == std::string::npos;
        const int index = number ? std::stoi(k) : -1;
        if (index < 0 || index >= 32) return file.string() + ": layer number " + k + " is outside 0..31";
        out.layers[static_cast<size_t>(index)] = text(v, "\"layers\"." + k);
      }
    if (j.contains("tags"))
      for (auto& t : texts(j.at("tags"), "\"tags\"")) out.tags.push_back(t);
    // Added after the file's own tags and only when absent, so a file that lists "Player" does not
    // get it twice.
    for (const char* builtIn : {"Player", "MainCamera", "Finish", "Respawn", "EditorOnly", "GameController"})
      if (!out.hasTag(builtIn)) out.tags.emplace_back(builtIn);
    if (j.contains("buttons"))
      for (auto& [k, v] : ofKind(j, "buttons", false).items()) out.buttons[k] = texts(v, "\"buttons\"." + k);
    if (j.contains("urls"))
      for (auto& [k, v] : ofKind(j, "urls", false).items()) out.urls[k] = text(v, "\"urls\"." + k);
    if (j.contains("values"))
      for (auto& [k, v] : ofKind(j, "values", false).items()) out.values[k] = text(v, "\"values\"." + k);
  } catch (const BadValue& e) {
    return file.string() + ": " + e.message;
  }
  if (out.scenes.empty()) return file.string() + ": the build list \"scenes\" is empty";
  return {};
}

}  // namespace rm::engine
