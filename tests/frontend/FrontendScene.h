// Small menu scenes for the front end's tests, written with nlohmann::json so a case can add the
// few objects it needs.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/TestGame.h"

namespace rm::test {

using Json = nlohmann::json;

inline Json object(const std::string& name, bool active = true, Json components = Json::array(),
                   Json children = Json::array()) {
  if (!components.is_array()) components = Json::array();
  if (!children.is_array()) children = Json::array();
  return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}
inline Json component(const std::string& type, Json fields = Json::object()) {
  fields["type"] = type;
  return fields;
}
// `count` inactive objects named prefix0..prefixN-1 (optionally with one component each).
inline Json row(const std::string& prefix, int count, Json withComponent = nullptr) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) {
    Json comps = Json::array();
    if (!withComponent.is_null()) comps.push_back(withComponent);
    out.push_back(object(prefix + std::to_string(i), false, comps));
  }
  return out;
}
inline Json paths(const std::string& parent, const std::string& prefix, int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(parent + "/" + prefix + std::to_string(i));
  return out;
}
inline Json call(const std::string& target, const std::string& type, const std::string& op) {
  return Json::array({{{"target", target}, {"component", type}, {"op", op}}});
}
inline std::string sceneText(Json roots) { return Json{{"objects", roots}}.dump(); }

// The ad router every menu calls; its flags are all off in tests.
inline Json adRouter() { return object("AdRouter", true, Json::array({component("CallAds")})); }

// A game whose build settings also name pages, for the buttons that open them.
inline void withPages(TestGame& game, const std::string& urls) {
  engine::HostOptions o = game.host->options;
  game.host.reset();
  std::string list;
  for (auto& e : std::filesystem::directory_iterator(game.dir() / "assets/scenes"))
    list += (list.empty() ? "\"" : ", \"") + e.path().stem().string() + "\"";
  game.write("assets/build.json", "{\"scenes\": [" + list + "], \"urls\": " + urls + "}");
  game.host = std::make_unique<engine::GameHost>(o);
}

}  // namespace rm::test
