// assets/build.json: the build list of scenes, layers, tags, input buttons and named web pages.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rm::engine {

struct BuildSettings {
  std::string packageId = "com.rescuemissions.game";
  std::vector<std::string> scenes;
  std::array<std::string, 32> layers{};
  std::vector<std::string> tags{"Untagged"};
  // Virtual buttons ("Fire1") and the keys that press them.
  std::map<std::string, std::vector<std::string>> buttons;
  // Named addresses the game opens (store page, privacy policy), kept out of the code.
  std::map<std::string, std::string> urls;
  // Remote-configuration address and other free-form settings.
  std::map<std::string, std::string> values;

  int layerFromName(std::string_view name) const;
  std::string layerName(int layer) const;
  bool hasTag(std::string_view tag) const;
  // Exact, case-sensitive match; -1 when the name is not in the build list.
  int sceneIndex(std::string_view name) const;

  // Reads the file; returns an empty string or the one-line reason it failed.
  static std::string read(const std::filesystem::path& file, BuildSettings& out);
};

}  // namespace rm::engine
