// The game's own models under assets/templates/models: each loads with the real materials, is
// made of shaped parts, keeps the wheel names the vehicle controller is given, and its rotors spin.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Access.h"
#include "platform/Game.h"
#include "platform/Spin.h"
#include "support/TestGame.h"

using namespace rm;
using rm::engine::Access;

namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::filesystem::path kAssets = std::filesystem::path(RM_SOURCE_DIR) / "assets";

int shapedParts(GameObject& go) {
  int n = 0;
  if (auto* r = go.getComponent<MeshRenderer>()) n += Access::shapeId(*r) > 0;
  for (Transform* c : go.transform().children()) n += shapedParts(c->gameObject());
  return n;
}

}  // namespace

TEST(ModelTemplates, EveryModelLoadsFromShapedPartsWithItsWheelsAndRotors) {
  test::TestGame::Setup s;
  s.materials = slurp(kAssets / "materials.json");
  std::string objects;
  for (const auto& e : std::filesystem::directory_iterator(kAssets / "templates/models")) {
    if (e.path().extension() != ".json") continue;
    const std::string name = e.path().stem().string();
    s.templates["models/" + name] = slurp(e.path());
    objects += std::string(objects.empty() ? "" : ", ") + R"({"name": ")" + name +
               R"(", "template": "models/)" + name + "\"}";
  }
  s.scenes = {{"S", R"({"objects": [)" + objects + "]}"}};
  test::TestGame g(s);
  ASSERT_TRUE(g.start("S")) << g.log().history().back().text;
  for (const char* vehicle : {"Ambulance", "FireTruck", "CraneTruck"}) {
    SCOPED_TRACE(vehicle);
    for (int w = 0; w < 4; ++w)
      EXPECT_NE(g.find(std::string(vehicle) + "/Wheel" + std::to_string(w) + "/Tyre"), nullptr);
  }
  for (const char* model : {"Ambulance", "FireTruck", "CraneTruck", "Boat", "Helicopter", "Wheel", "Buoy"}) {
    ASSERT_NE(g.find(model), nullptr) << model;
    EXPECT_GE(shapedParts(*g.find(model)), 4) << model;
  }
  // The main rotor turns about its mast at its set rate; the tail rotor about the boom's side axis.
  Transform& rotor = g.find("Helicopter/MainRotor")->transform();
  const Quat before = rotor.localRotation();
  const float rate = g.component<Spin>("Helicopter/MainRotor").degreesPerSecond;
  g.frames(5, 0.01f);
  EXPECT_NEAR(Quat::angle(before, rotor.localRotation()), rate * 0.05f, 0.5f);
  EXPECT_LT(Vec3::distance(rotor.localRotation() * Vec3::up(), Vec3::up()), 1e-4f) << "spins about its mast";
  Transform& tail = g.find("Helicopter/TailRotor")->transform();
  EXPECT_LT(Vec3::distance(tail.localRotation() * Vec3::right(), Vec3::right()), 1e-4f);
  EXPECT_GT(Quat::angle(Quat::identity(), tail.localRotation()), 1.0f);
  EXPECT_EQ(g.errorLines(), 0);
}
