// Scene and template files through the loader's check (what `rescue --check-scene` runs): the
// input's first part is the scene "Fuzz", the part after a "----" line the template "fuzz/Part".
// A bad file must give an error message; anything else (a crash, a hang, a sanitizer report) is a
// fault.
#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "fuzz/FuzzSupport.h"

namespace {

rm::engine::GameHost& host() {
  static rm::engine::GameHost* h = [] {
    const auto assets = rm::fuzz::scratch() / "assets";
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directories(assets / "templates" / "fuzz");
    rm::fuzz::writeFile(assets / "build.json",
                        R"({"scenes": ["Fuzz"], "tags": ["Obstacle"], "layers": {"8": "Player"}})");
    rm::engine::HostOptions o;
    o.assets = assets;
    o.saveDir = rm::fuzz::scratch() / "save";
    o.echoLog = false;
    o.keepLogHistory = false;
    return new rm::engine::GameHost(o);  // lives as long as the process
  }();
  return *h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rm::engine::GameHost& h = host();
  const auto [scene, part] = rm::fuzz::splitParts(data, size);
  const auto assets = rm::fuzz::scratch() / "assets";
  rm::fuzz::writeFile(assets / "scenes" / "Fuzz.json", scene);
  rm::fuzz::writeFile(assets / "templates" / "fuzz" / "Part.json", part);
  // A scene manager of its own each time: the loader keeps the templates it has read.
  rm::engine::SceneManager scenes(h.engine);
  (void)scenes.check("Fuzz");
  return 0;
}
