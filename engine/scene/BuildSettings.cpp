#include "engine/scene/BuildSettings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace rm::engine {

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

std::string BuildSettings::read(const std::filesystem::path& file, BuildSettings& out) {
  std::ifstream in(file);
  if (!in) return file.string() + ": cannot open the build settings";
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    return file.string() + ": syntax error: " + e.what();
  }
  try {
    out = BuildSettings{};
    out.layers[0] = "Default";
    out.layers[1] = "TransparentFX";
    out.layers[2] = "Ignore Raycast";
    out.layers[4] = "Water";
    out.layers[5] = "UI";
    if (j.contains("package")) out.packageId = j.at("package").get<std::string>();
    for (auto& s : j.at("scenes")) out.scenes.push_back(s.get<std::string>());
    if (j.contains("layers"))
      for (auto& [k, v] : j.at("layers").items()) {
        int index = std::stoi(k);
        if (index < 0 || index >= 32) return file.string() + ": layer number " + k + " is outside 0..31";
        out.layers[static_cast<size_t>(index)] = v.get<std::string>();
      }
    if (j.contains("tags"))
      for (auto& t : j.at("tags")) out.tags.push_back(t.get<std::string>());
    for (const char* builtIn : {"Player", "MainCamera", "Finish", "Respawn", "EditorOnly", "GameController"})
      if (!out.hasTag(builtIn)) out.tags.emplace_back(builtIn);
    if (j.contains("buttons"))
      for (auto& [k, v] : j.at("buttons").items()) out.buttons[k] = v.get<std::vector<std::string>>();
    if (j.contains("urls"))
      for (auto& [k, v] : j.at("urls").items()) out.urls[k] = v.get<std::string>();
    if (j.contains("values"))
      for (auto& [k, v] : j.at("values").items()) out.values[k] = v.get<std::string>();
  } catch (const std::exception& e) {
    return file.string() + ": " + e.what();
  }
  if (out.scenes.empty()) return file.string() + ": the build list \"scenes\" is empty";
  return {};
}

}  // namespace rm::engine
