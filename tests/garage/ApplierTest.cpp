// The appliers on cars made of plain objects: what set-up shows, bumper, texture and rim indices
// in and out of range, empty variant entries, and the shared materials.
#include <gtest/gtest.h>

#include "garage/GarageScene.h"
#include "garage/RIMSSELECT.h"
#include "garage/TextureApplier.h"
#include "platform/Rendering.h"

namespace rm::test {
namespace {

// Builds one car from plain objects, starts it with chosen saved indices and checks which parts
// are active, what the materials hold and what the store keeps. Each applier takes its first index
// from the store, so tests write keys before start(); later calls pass an index directly. Bad
// indices are handled by kind: bumpers hide their listed variants and still save the number,
// textures change nothing, and rims are hidden with a warning for each set the index does not fit.
const char* kMaterials = R"({
  "Body": { "colors": { "_Color": "#ffffff" }, "textures": { "_MainTex": "white", "_EmissionMap": "white" } },
  "Tyre": { "colors": { "_Color": "#ffffff" } } })";

// Shell and Door both name Body through this, which is what lets one change of texture reach the
// two of them.
Json renderer(const std::string& material) {
  return Json::array({component("MeshRenderer", {{"material", material}})});
}

// A car with four back and four front bumpers (one entry of each list empty), a body painted by
// `bodyType`, two renderers sharing the body material, and rim sets of 3 and 5 rims.
std::string carScene(const std::string& bodyType = "bodytexturechanger1") {
  // Three body textures make 0 to 2 the valid indices; the tyre list below has two, so 0 and 1.
  // The null bumper entries are back 1 and front 2: the objects B1 and F2 exist in the scene, but
  // neither list names them.
  Json textures = {"paint/solid/ffffff/ffffff", "paint/stripes/ffffff/ff0000", "paint/flames/000000/ff0000"};
  Json car = object(
      "Car", true,
      Json::array(
          {component("BBumper", {{"bumbers", {"Car/Back/B0", nullptr, "Car/Back/B2", "Car/Back/B3"}}}),
           component("FrontBumper", {{"bumbers", {"Car/Front/F0", "Car/Front/F1", nullptr, "Car/Front/F3"}}}),
           component(bodyType, {{"material", "Body"}, {"textures", textures}}),
           component("Tyretexturechanger",
                     {{"material", "Tyre"}, {"textures", {"tread/blocks/2a2a2a", "tread/slick/232323"}}}),
           component("RIMSSELECT",
                     {{"AllCarsRims",
                       {{{"Rims", paths("Car/Small", "R", 3)}}, {{"Rims", paths("Car/Big", "R", 5)}}}}})}),
      Json::array({object("Back", true, Json::array(), row("B", 4)),
                   object("Front", true, Json::array(), row("F", 4)), object("Shell", true, renderer("Body")),
                   object("Door", true, renderer("Body")), object("Small", true, Json::array(), row("R", 3)),
                   object("Big", true, Json::array(), row("R", 5))}));
  return sceneText(Json::array({car}));
}

struct CarGame {
  explicit CarGame(const std::string& bodyType = "bodytexturechanger1")
      : game([&] {
          // The materials have to be in the setup before TestGame is constructed from it, hence
          // the lambda in the initialiser.
          TestGame::Setup s = TestGame::setupOf({{"Car", carScene(bodyType)}}, {}, {});
          s.materials = kMaterials;
          return s;
        }()) {}
  // Kept apart from the constructor so that a test can fill the store first, because the saved
  // indices are applied during this call. A failed ASSERT leaves only this function, not the
  // calling test.
  void start() {
    ASSERT_TRUE(game.start("Car")) << logText(game);
    game.frames(1);
  }
  Store& store() { return *game.host->store; }
  bool active(const std::string& path) { return game.find(path)->activeSelf(); }
  Material& material(const std::string& name) { return *game.engine().material(name); }
  // Asking for TextureApplier finds the body painter under either of its type names. The result is
  // dereferenced unchecked, so the car must carry a T.
  template <class T>
  T& applier() {
    return *game.find("Car")->getComponent<T>();
  }
  // Counts log lines of any level that contain the text; each comparison yields a bool that adds 0
  // or 1.
  int warnings(const std::string& text) {
    int n = 0;
    for (auto& l : game.log().history()) n += l.text.find(text) != std::string::npos;
    return n;
  }
  TestGame game;
};

TEST(Appliers, AFreshInstallShowsTheFirstVariantOfEveryPart) {
  CarGame c;
  c.start();
  EXPECT_TRUE(c.active("Car/Back/B0"));
  EXPECT_TRUE(c.active("Car/Front/F0"));
  for (const char* p : {"Car/Back/B2", "Car/Back/B3", "Car/Front/F1", "Car/Front/F3"})
    EXPECT_FALSE(c.active(p)) << p;
  EXPECT_TRUE(c.active("Car/Small/R0"));
  EXPECT_TRUE(c.active("Car/Big/R0"));
  EXPECT_EQ(c.material("Body").getTexture("_MainTex"), "paint/solid/ffffff/ffffff");
  EXPECT_EQ(c.material("Tyre").getTexture("_MainTex"), "tread/blocks/2a2a2a");
  EXPECT_EQ(c.warnings("Rim index out of range"), 0);
  EXPECT_EQ(c.game.errorLines(), 0) << logText(c.game);
}

TEST(Appliers, BumperIndicesOutsideTheVariantsHideThemAllAndAreStillSaved) {
  struct Case {
    const char* type;
    const char* key;
    const char* list;
    int index;
    const char* shown;  // nullptr: none
  };
  // Back entry 1 and front entry 2 are the empty ones. The values -1, 9, -4 and 4 fall outside the
  // four entries, 4 being the first index past the end.
  const Case cases[] = {
      {"BBumper", "bump", "Car/Back/B", 2, "Car/Back/B2"},
      {"BBumper", "bump", "Car/Back/B", 1, nullptr},
      {"BBumper", "bump", "Car/Back/B", -1, nullptr},
      {"BBumper", "bump", "Car/Back/B", 9, nullptr},
      {"FrontBumper", "frontbumber", "Car/Front/F", 3, "Car/Front/F3"},
      {"FrontBumper", "frontbumber", "Car/Front/F", 2, nullptr},
      {"FrontBumper", "frontbumber", "Car/Front/F", -4, nullptr},
      {"FrontBumper", "frontbumber", "Car/Front/F", 4, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " " + std::to_string(k.index));
    CarGame c;
    c.start();
    Component* applier = c.game.find("Car")->getComponent(k.type);
    // Finding SetBumper by name in the registry lets one loop body drive both bumper types without
    // naming their classes.
    const OperationDesc* op = ComponentRegistry::instance().find(k.type)->operation("SetBumper");
    OpArg arg;
    arg.kind = ArgKind::Int;
    arg.i = k.index;
    op->call(*applier, arg);
    EXPECT_EQ(c.store().getInt(k.key), k.index);
    for (int i = 0; i < 4; ++i) {
      const std::string path = k.list + std::to_string(i);
      // k.shown is tested first because comparing a std::string with a null pointer is undefined.
      // In a null case all four objects must be off, the unlisted one included.
      EXPECT_EQ(c.active(path), k.shown && path == k.shown) << path;
    }
    EXPECT_EQ(c.game.errorLines(), 0) << logText(c.game);
  }
}

TEST(Appliers, TheSavedBumpersAreShownAtSetUp) {
  CarGame c;
  // Saved before start(), so set-up must choose these variants over variant 0.
  c.store().setInt("bump", 3);
  c.store().setInt("frontbumber", 1);
  c.start();
  EXPECT_TRUE(c.active("Car/Back/B3"));
  EXPECT_FALSE(c.active("Car/Back/B0"));
  EXPECT_TRUE(c.active("Car/Front/F1"));
  EXPECT_FALSE(c.active("Car/Front/F0"));
}

TEST(Appliers, TheBodyTextureChangesTheSharedMaterialForEveryPartDrawnWithIt) {
  CarGame c;
  c.start();
  c.applier<TextureApplier>().ChangeTexture(2);
  for (const char* part : {"Car/Shell", "Car/Door"}) {
    // Read through each renderer rather than by name, which shows that both parts draw with the
    // changed material.
    const Material& m = *c.game.find(part)->getComponent<MeshRenderer>()->material.get();
    EXPECT_EQ(m.getTexture("_MainTex"), "paint/flames/000000/ff0000") << part;
    EXPECT_EQ(m.getTexture("_EmissionMap"), "paint/flames/000000/ff0000") << part;
  }
  EXPECT_EQ(c.applier<TextureApplier>().currentIndex, 2);
  EXPECT_EQ(c.store().getInt("CarbodyTexture0"), 2);
}

TEST(Appliers, TheLighterTwinSetsTheMainTextureOnly) {
  CarGame c("CarMaterialChanger");
  c.start();
  c.applier<TextureApplier>().ChangeTexture(1);
  EXPECT_EQ(c.material("Body").getTexture("_MainTex"), "paint/stripes/ffffff/ff0000");
  // Still the value from kMaterials: neither set-up nor the change touched the emission map,
  // though this painter saves under the same key as the other.
  EXPECT_EQ(c.material("Body").getTexture("_EmissionMap"), "white");
  EXPECT_EQ(c.store().getInt("CarbodyTexture0"), 1);
}

TEST(Appliers, ATextureIndexOutsideTheListLeavesMaterialIndexAndKeyAlone) {
  CarGame c;
  // 7 lies past the three body textures while 1 is valid for the tyres, so the bad body index must
  // not hold up the tyre texture.
  c.store().setInt("CarbodyTexture0", 7);
  c.store().setInt("CartyreTextureIndex", 1);
  c.start();
  // The saved value still lands in currentIndex; the material keeps what it had.
  EXPECT_EQ(c.applier<TextureApplier>().currentIndex, 7);
  EXPECT_EQ(c.material("Body").getTexture("_MainTex"), "white");
  EXPECT_EQ(c.material("Tyre").getTexture("_MainTex"), "tread/slick/232323");
  // The nearest indices on either side of the valid 0 to 2.
  for (int bad : {-1, 3}) {
    c.applier<TextureApplier>().ChangeTexture(bad);
    EXPECT_EQ(c.applier<TextureApplier>().currentIndex, 7);
    EXPECT_EQ(c.store().getInt("CarbodyTexture0"), 7);
    EXPECT_EQ(c.material("Body").getTexture("_MainTex"), "white");
  }
  EXPECT_EQ(c.game.errorLines(), 0) << logText(c.game);
}

TEST(Appliers, ARimIndexTooBigForOneCarWarnsForThatCarAndDressesTheOther) {
  CarGame c;
  // Index 3 is past the small set's 0 to 2 but inside the big set's 0 to 4, so set-up logs one
  // warning and still shows R3 on the big set.
  c.store().setInt("SelectedRimIndex", 3);
  c.start();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.active("Car/Small/R" + std::to_string(i)));
  EXPECT_TRUE(c.active("Car/Big/R3"));
  EXPECT_FALSE(c.active("Car/Big/R0"));
  EXPECT_EQ(c.warnings("Rim index out of range for a car."), 1);
  // The rim applier saves nothing of its own.
  c.game.find("Car")->getComponent<RIMSSELECT>()->ApplySelectedRim(1);
  EXPECT_EQ(c.store().getInt("SelectedRimIndex"), 3);
  EXPECT_TRUE(c.active("Car/Small/R1"));
  EXPECT_TRUE(c.active("Car/Big/R1"));
  // A negative index fits neither set, so each hides its rims and warns: one warning from set-up
  // plus these two makes three.
  c.game.find("Car")->getComponent<RIMSSELECT>()->ApplySelectedRim(-2);
  EXPECT_FALSE(c.active("Car/Big/R1"));
  EXPECT_EQ(c.warnings("Rim index out of range for a car."), 3);
  EXPECT_EQ(c.game.errorLines(), 0) << logText(c.game);
}

}  // namespace
}  // namespace rm::test
