// The settings files: assets/build.json through BuildSettings::read, and the part after a "----"
// line as assets/materials.json through the engine's material loading.
#include "engine/runner/GameHost.h"
#include "engine/scene/BuildSettings.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Built on the first input and kept for the whole process, so later inputs do not pay for starting
// an engine.
rm::engine::GameHost& host() {
  static rm::engine::GameHost* h = [] {
    const auto assets = rm::fuzz::scratch() / "assets";
    std::filesystem::create_directories(assets / "scenes");
    // A small valid file for the host's own start; the fuzzed build.json goes to another directory
    // and does not replace it.
    rm::fuzz::writeFile(assets / "build.json", R"({"scenes": []})");
    rm::engine::HostOptions o;
    o.assets = assets;
    o.saveDir = rm::fuzz::scratch() / "save";
    o.echoLog = false;
    o.keepLogHistory = false;
    return new rm::engine::GameHost(o);
  }();
  return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rm::engine::GameHost& h = host();
  const auto [build, materials] = rm::fuzz::splitParts(data, size);
  const auto dir = rm::fuzz::scratch() / "settings";
  std::filesystem::create_directories(dir);
  rm::fuzz::writeFile(dir / "build.json", build);
  // A new object for each input, so no scene list carries over from the last one.
  rm::engine::BuildSettings settings;
  (void)rm::engine::BuildSettings::read(dir / "build.json", settings);
  // Looks up each name that was read, so odd or repeated names reach the search too.
  for (const auto& s : settings.scenes) (void)settings.sceneIndex(s);
  // Written even when the input has no second part: the empty file then replaces the previous
  // run's materials.
  rm::fuzz::writeFile(h.engine.assets() / "materials.json", materials);
  (void)h.engine.loadMaterials();
  return 0;
}
