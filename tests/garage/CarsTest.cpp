// The game's own cars with their parts, in the real scenes: every car of the garage and the
// missions has its bumper, rim, body, trim and tyre variants, and the saved choice dresses each
// car, the rim index too big for the crane truck's three rims included.
#include <gtest/gtest.h>

#include "engine/runner/GameHost.h"
#include "engine/scene/SceneManager.h"
#include "frontend/VehicleSelectionN.h"
#include "garage/GarageScene.h"
#include "garage/RIMSSELECT.h"
#include "platform/Rendering.h"
#include "support/TempDir.h"

namespace rm::test {
namespace {

struct RealGame {
  explicit RealGame(const std::vector<std::pair<std::string, int>>& saved) {
    engine::HostOptions o;
    o.assets = std::filesystem::path(RM_SOURCE_DIR) / "assets";
    o.saveDir = dir / "save";
    o.echoLog = false;
    host = std::make_unique<engine::GameHost>(o);
    host->store->setInt("accept", 1);
    for (auto& [key, value] : saved) host->store->setInt(key, value);
    host->start("Splash");
  }
  void load(const std::string& scene) {
    ASSERT_TRUE(host->engine.sceneManager().loadNow(scene));
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) host->frame(1.0f / 60.0f);
  }
  GameObject& object(const std::string& path) {
    GameObject* g = host->engine.sceneManager().findByPath(path);
    if (!g) throw std::runtime_error("no object " + path);
    return *g;
  }
  bool active(const std::string& path) { return object(path).activeInHierarchy(); }
  int lines(const std::string& text) {
    int n = 0;
    for (auto& l : host->log.history()) n += l.text.find(text) != std::string::npos;
    return n;
  }
  TempDir dir;
  std::unique_ptr<engine::GameHost> host;
};

TEST(GarageCars, EveryCarHasItsPartsAndTheMainCarTheMostRims) {
  RealGame g({});
  g.load("VehicleSelection");
  const struct {
    const char* car;
    const char* rim;
    int rims;
  } cars[] = {{"Show/Ambulance", "R", 6}, {"Show/FireTruck", "R", 6}, {"Show/CraneTruck", "T", 3}};
  for (const auto& c : cars) {
    SCOPED_TRACE(c.car);
    GameObject& car = g.object(c.car);
    const auto* rims = car.getComponent<RIMSSELECT>();
    ASSERT_NE(rims, nullptr);
    ASSERT_EQ(rims->AllCarsRims.length(), 4);  // one set per wheel
    for (const auto& set : rims->AllCarsRims) EXPECT_EQ(set.Rims.length(), c.rims);
    for (const char* type :
         {"FrontBumper", "BBumper", "bodytexturechanger1", "CarMaterialChanger", "Tyretexturechanger"})
      EXPECT_NE(car.getComponent(type), nullptr) << type;
    const std::string model = std::string(c.car) + "/Model/";
    for (int i = 0; i < 4; ++i) {
      EXPECT_NO_THROW(g.object(model + "FrontBumpers/FB" + std::to_string(i)));
      EXPECT_NO_THROW(g.object(model + "BackBumpers/BB" + std::to_string(i)));
    }
    EXPECT_NO_THROW(g.object(model + "Wheel3/Rims/" + c.rim + std::to_string(c.rims - 1)));
  }
}

TEST(GarageCars, TheSavedChoiceDressesEachCarAndARimPastTheCraneTrucksSetIsLogged) {
  RealGame g({{"SelectedRimIndex", 4},
              {"frontbumber", 2},
              {"bump", 3},
              {"CarbodyTexture0", 3},
              {"CartyreTextureIndex", 5}});
  g.load("VehicleSelection");
  // The screen opens on the ambulance: six rims, so rim 4 shows on all four wheels.
  for (int w = 0; w < 4; ++w) {
    EXPECT_TRUE(g.active("Show/Ambulance/Model/Wheel" + std::to_string(w) + "/Rims/R4"));
    EXPECT_FALSE(g.active("Show/Ambulance/Model/Wheel" + std::to_string(w) + "/Rims/R0"));
  }
  EXPECT_TRUE(g.active("Show/Ambulance/Model/FrontBumpers/FB2"));
  EXPECT_FALSE(g.active("Show/Ambulance/Model/FrontBumpers/FB0"));
  EXPECT_TRUE(g.active("Show/Ambulance/Model/BackBumpers/BB3"));
  EXPECT_EQ(g.host->engine.material("AmbulanceBody")->getTexture("_MainTex"), "paint/flames/1a1a1a/e0301e");
  EXPECT_EQ(g.host->engine.material("AmbulanceBody")->getTexture("_EmissionMap"),
            "paint/flames/1a1a1a/e0301e");
  EXPECT_EQ(g.host->engine.material("Tyre")->getTexture("_MainTex"), "tread/zigzag/1c3c8a");
  EXPECT_EQ(g.lines("Rim index out of range for a car."), 0);
  // The crane truck has three rims: each of its wheels shows none and says so.
  g.object("Screen").getComponent<VehicleSelectionN>()->Left();
  g.frames(2);
  ASSERT_TRUE(g.active("Show/CraneTruck"));
  for (int w = 0; w < 4; ++w)
    for (int r = 0; r < 3; ++r)
      EXPECT_FALSE(
          g.active("Show/CraneTruck/Model/Wheel" + std::to_string(w) + "/Rims/T" + std::to_string(r)));
  EXPECT_EQ(g.lines("Rim index out of range for a car."), 4);
  EXPECT_TRUE(g.active("Show/CraneTruck/Model/FrontBumpers/FB2"));
  EXPECT_EQ(g.host->engine.material("CraneBody")->getTexture("_MainTex"), "paint/flames/1a1a1a/e0301e");
}

}  // namespace
}  // namespace rm::test
