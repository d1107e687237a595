// The water surface through loaded scenes: the look following the saved quality, what the material
// and the device allow, the refraction camera and its oblique near plane, the waves, a target that
// cannot be made, and letting everything go when switched off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderTargetData.h"
#include "platform/Game.h"
#include "support/Mission.h"
#include "support/TestGame.h"
#include "world/WaterNew.h"

using namespace rm;
using Mode = WaterNew::WaterMode;

namespace {

// The wave test relies on the scale and speeds given here. "Plain" has no WATERMODE tag, which is
// what holds it to the simple look.
constexpr const char* kMaterials = R"({
  "Refractive": {"shader": "Water", "floats": {"_WaveScale": 0.5}, "vectors": {"WaveSpeed": [1, 2, 3, 4]},
                 "tags": {"WATERMODE": "Refractive"}},
  "Plain": {"shader": "Water"}
})";

// A camera 10 m up looking ahead and down at a sea on the "Player" layer, under `parent` (tag given).
std::string scene(const std::string& material, const std::string& water = "",
                  const std::string& parentTag = "Untagged") {
  // `water` continues the component right after its type, so it has to begin with a comma. The
  // parent's tag is a parameter because it decides the look at quality 3.
  return R"({"objects": [
    {"name": "Eye", "tag": "MainCamera", "position": [0, 10, -20], "rotation": [30, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Holder", "tag": ")" +
         parentTag + R"(", "children": [
      {"name": "Sea", "layer": "Player", "scale": [10, 1, 10], "components": [
        {"type": "MeshRenderer", "mesh": "Plane", "material": ")" +
         material + R"("}, {"type": "WaterNew")" + water + R"(}]}
    ]}
  ]})";
}

// Starts a game on the scene above with a chosen quality, material and device. Whatever the water
// reads as it starts has to be set before the start, so the constructor fixes that order.
struct Water {
  Water(int quality, const std::string& material, const std::string& water = "",
        const std::string& parentTag = "Untagged", bool targets = true)
      : game([&] {
          auto s = test::TestGame::setupOf({{"S", scene(material, water, parentTag)}}, {}, {});
          s.materials = kMaterials;
          return s;
        }()) {
    // A negative quality writes nothing, which is how the tests get a store without the key.
    if (quality >= 0) game.engine().store().setInt("Quality", quality);
    game.engine().targetData().setSupported(targets);
    EXPECT_TRUE(game.start("S")) << (game.log().history().empty() ? "" : game.log().history().back().text);
  }
  WaterNew& water() { return game.component<WaterNew>("Holder/Sea"); }
  const std::set<std::string>& keywords() { return game.engine().renderSettings().globalKeywords; }
  const std::map<std::string, engine::RenderTargetData::Target>& targets() {
    return game.engine().targetData().targets();
  }
  // Returns the first hidden camera found, or null if there is none. That is enough here because
  // the scene has a single viewing camera.
  Camera* refractionCamera() {
    for (auto& [viewer, hidden] : water().m_RefractionCameras)
      if (hidden) return hidden.get();
    return nullptr;
  }
  test::TestGame game;
};

// Whatever is neither Simple nor Reflective counts as Refractive.
const char* keywordOf(Mode m) {
  return m == Mode::Simple ? "WATER_SIMPLE" : m == Mode::Reflective ? "WATER_REFLECTIVE" : "WATER_REFRACTIVE";
}

}  // namespace

TEST(WaterNew, TheLookFollowsTheSavedQuality) {
  struct Case {
    int quality;  // -1: no key saved
    const char* parentTag;
    Mode wanted, drawn;
    bool reflectionTarget, refraction;
  };
  // Quality 3 appears twice because its look depends on the parent's tag: reflective under an
  // ordinary parent, refractive under one tagged MainCamera.
  const Case cases[] = {
      {-1, "Untagged", Mode::Simple, Mode::Simple, false, false},
      {0, "Untagged", Mode::Simple, Mode::Simple, false, false},
      {1, "Untagged", Mode::Reflective, Mode::Reflective, true, false},
      {2, "Untagged", Mode::Reflective, Mode::Reflective, true, false},
      {3, "Untagged", Mode::Reflective, Mode::Reflective, true, false},
      {3, "MainCamera", Mode::Refractive, Mode::Refractive, true, true},
      {7, "Untagged", Mode::Refractive, Mode::Refractive, true,
       true},  // unknown: the scene's own choice stays
  };
  for (const Case& c : cases) {
    const std::string label = "quality " + std::to_string(c.quality) + " under " + c.parentTag;
    Water w(c.quality, "Refractive", "", c.parentTag);
    w.game.frames(3);
    EXPECT_EQ(w.water().waterMode, c.wanted) << label;
    EXPECT_EQ(w.water().lastDrawnMode(), c.drawn) << label;
    // One keyword at a time: the one for the drawn look must be set and the other two absent.
    for (Mode m : {Mode::Simple, Mode::Reflective, Mode::Refractive})
      EXPECT_EQ(w.keywords().count(keywordOf(m)), m == c.drawn ? 1u : 0u) << label << " " << keywordOf(m);
    EXPECT_EQ(!w.water().m_ReflectionTexture.empty(), c.reflectionTarget) << label;
    // The simple look needs no target, the reflective one needs one, and the refractive one needs
    // both.
    EXPECT_EQ(w.targets().size(), (c.reflectionTarget ? 1u : 0u) + (c.refraction ? 1u : 0u)) << label;
    EXPECT_EQ(w.refractionCamera() != nullptr, c.refraction) << label;
    const std::string tex = w.game.engine().material("Refractive")->getTexture("_RefractionTex");
    EXPECT_EQ(!tex.empty(), c.refraction) << label;
    if (c.refraction) {
      const auto& t = w.targets().at(w.water().m_RefractionTexture);
      // The scene gives no size, so this is the component's default.
      EXPECT_EQ(t.width, 256) << label;
      EXPECT_EQ(t.renders, 2) << label << ": frames 1 and 3 of 3 draw the refraction";
      EXPECT_EQ(tex, w.water().m_RefractionTexture) << label;
    }
    EXPECT_EQ(w.game.errorLines(), 0) << label;
  }
}

TEST(WaterNew, TheMaterialAndTheDeviceLimitTheLook) {
  struct Case {
    const char* what;
    const char* material;
    bool targets;
  };
  const Case cases[] = {{"a material without the WATERMODE tag", "Plain", true},
                        {"a device that cannot draw into textures", "Refractive", false}};
  for (const Case& c : cases) {
    // Quality 7 leaves the scene's own choice alone, so a fall to the simple look can only come
    // from the material or the device.
    Water w(7, c.material, "", "Untagged", c.targets);
    w.game.frames(2);
    // Both are checked: what the water found to be supported and what it then drew.
    EXPECT_EQ(w.water().m_HardwareWaterSupport, Mode::Simple) << c.what;
    EXPECT_EQ(w.water().lastDrawnMode(), Mode::Simple) << c.what;
    EXPECT_EQ(w.keywords().count("WATER_SIMPLE"), 1u) << c.what;
    EXPECT_TRUE(w.targets().empty()) << c.what;
  }
}

TEST(WaterNew, RefractionCameraClipsAtTheWaterPlane) {
  Water w(7, "Refractive");
  w.game.frames(1);
  Camera* r = w.refractionCamera();
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->isActiveAndEnabled()) << "drawn only on demand";
  EXPECT_TRUE(r->customMatrices);
  // Every bit of the mask but the one worth 4 stays set, which gives 0xFFFFFFFB.
  EXPECT_EQ(r->cullingMask, 0xFFFFFFFFu & ~4u);
  EXPECT_EQ(r->targetTexture, w.water().m_RefractionTexture);
  const Camera& eye = w.game.component<Camera>("Eye");
  // Seen from the eye: a point under the water and one the same distance above it, both ahead.
  auto ndcZ = [&](Vec3 world) {
    // The point goes through the view and the projection, and dividing by w gives its depth. A
    // depth between -1 and 1 is kept, and below -1 it lies in front of the near plane.
    const Vec4 clip = r->projection * Vec4(r->worldToCamera.multiplyPoint3x4(world), 1.0f);
    return clip.z / clip.w;
  };
  // The point on the plane has y = 0.07 and not 0, because the clipping plane lies that much above
  // the surface to leave no gap at the waterline.
  const Vec3 below{0, -2, 10}, above{0, 2, 10}, onPlane{0, 0.07f, 5};
  EXPECT_GT(ndcZ(below), -1.0f) << "kept";
  EXPECT_LT(ndcZ(below), 1.0f) << "kept";
  EXPECT_LT(ndcZ(above), -1.0f) << "in front of the near plane: clipped";
  EXPECT_NEAR(ndcZ(onPlane), -1.0f, 1e-3f) << "the near plane is the water plane (plus its offset)";
  // The rest of the frustum is the eye's: x and y of a kept point project as the eye sees them.
  const float aspect = 1280.0f / 720.0f;
  const Vec4 a = r->projection * Vec4(r->worldToCamera.multiplyPoint3x4(below), 1.0f);
  const Vec4 b = eye.lensProjection(aspect) * Vec4(eye.viewMatrix().multiplyPoint3x4(below), 1.0f);
  // An oblique near plane changes only the depth row of the projection, so x / w and y / w must
  // agree with the eye's own picture.
  EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-4f);
  EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-4f);
}

// A still or smoothly moving camera gets a new refraction picture every other frame; a cut (a jump
// or a sharp turn) gets one at once, so the sea never shows the view from before the cut.
TEST(WaterNew, TheRefractionIsDrawnEveryOtherFrameAndAtOnceAfterACut) {
  Water w(7, "Refractive");
  Transform& eye = w.game.find("Eye")->transform();
  // The target is looked up by its current name on each call, so the count belongs to the texture
  // in use at that moment.
  auto renders = [&] { return w.targets().at(w.water().m_RefractionTexture).renders; };
  struct Step {
    const char* what;
    Vec3 move;
    float turnDegrees;
    int renders;  // after the frame
  };
  // A cut also restarts the alternation: the jump draws picture 3, the next frame keeps it, and
  // the one after draws picture 4. The moves of 0.5 and 20 m and the turns of 2 and 30 degrees lie
  // on either side of what counts as a cut.
  const Step steps[] = {
      // Each cut falls on a frame that would otherwise keep the last picture.
      {"first frame", {}, 0, 1},
      {"a small move", {0, 0, 0.5f}, 0, 1},
      {"a frame later", {}, 0, 2},
      {"a jump", {0, 0, 20}, 0, 3},
      {"a small move after it", {0.5f, 0, 0}, 0, 3},
      {"a frame later", {}, 0, 4},
      {"a sharp turn", {}, 30, 5},
      {"a slight turn", {}, 2, 5},
      {"then on", {}, 2, 6},
  };
  for (const Step& s : steps) {
    // The turn is multiplied from the left, so it is about the world's vertical axis and the eye
    // keeps its downward pitch. It comes before the frame so that this very frame sees it.
    eye.setPositionAndRotation(eye.position() + s.move, Quat::euler(0, s.turnDegrees, 0) * eye.rotation());
    w.game.frames(1);
    EXPECT_EQ(renders(), s.renders) << s.what;
  }
}

TEST(WaterNew, WavesScrollFromTheLevelsClock) {
  // Quality 0 draws the simple look, so this also shows that the waves move without any render
  // target.
  Water w(0, "Refractive");
  w.game.frames(120);  // two seconds
  const Material& m = *w.game.engine().material("Refractive");
  // The time is read from the engine, not assumed to be exactly two seconds. At t = 2 / 20 = 0.1
  // the x offset is 0.1 * 1 * 0.5 = 0.05 and the w offset is 0.1 * 4 * 0.5 * 0.45 = 0.09.
  const double t = w.game.engine().time().timeSinceLevelLoad() / 20.0, s = 0.5;
  const Vec4 off = m.getVector("_WaveOffset");
  // std::remainder goes to the nearest whole number, so the offset lies between -0.5 and 0.5: 0.75
  // would become -0.25, not stay 0.75 as with fmod.
  EXPECT_NEAR(off.x, std::remainder(t * 1 * s, 1.0), 1e-5);
  EXPECT_NEAR(off.w, std::remainder(t * 4 * s * 0.45, 1.0), 1e-5);
  // The scale of 0.5 is multiplied by 1, 1, 0.4 and 0.45.
  EXPECT_EQ(m.getVector("_WaveScale4"), (Vec4{0.5f, 0.5f, 0.2f, 0.225f}));
}

TEST(WaterNew, ATargetThatCannotBeMadeIsOneLineAndTheWaterDrawsSimple) {
  Water w(7, "Refractive", R"(, "textureSize": 100000)");
  // Sixty frames give a repeated message plenty of chances to appear, and the count below still
  // has to be one.
  w.game.frames(60);
  int lines = 0;
  for (const LogLine& l : w.game.log().history())
    lines += l.text.find("cannot make the render target") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(w.water().lastDrawnMode(), Mode::Simple);
  EXPECT_EQ(w.keywords().count("WATER_SIMPLE"), 1u);
  // The failure is not logged as an error, since the water still draws in its simple look.
  EXPECT_EQ(w.game.errorLines(), 0);
  w.water().textureSize = 128;  // a size the device takes: the next draw makes it
  w.game.frames(1);
  EXPECT_EQ(w.water().lastDrawnMode(), Mode::Refractive);
  EXPECT_EQ(w.targets().at(w.water().m_RefractionTexture).width, 128);
}

TEST(WaterNew, SwitchedOffItLetsItsTexturesAndCamerasGo) {
  Water w(7, "Refractive");
  w.game.frames(2);
  // One target for the reflection and one for the refraction; without them the empty map below
  // would prove nothing.
  ASSERT_EQ(w.targets().size(), 2u);
  w.water().setEnabled(false);
  w.game.frames(2);
  EXPECT_TRUE(w.targets().empty());
  EXPECT_TRUE(w.water().m_RefractionCameras.empty());
  EXPECT_TRUE(w.water().m_RefractionTexture.empty());
  // The hidden camera's object is named after the ids of the water and of the camera it serves.
  // Looking it up in the scene shows that the object itself has gone, not only its entry in the
  // map.
  EXPECT_EQ(w.game.find("Water Refr Camera id" + std::to_string(w.water().instanceId()) + " for " +
                        std::to_string(w.game.component<Camera>("Eye").instanceId())),
            nullptr);
}

TEST(WaterNew, LevelOnesIntroPutsTheSeaMaterialOnTheSurface) {
  test::Mission m(1, 30);
  GameObject& sea = m.object("Levels/Level1/Sea");
  EXPECT_TRUE(sea.require("WaterNew").isActiveAndEnabled());
  // The name is read from the renderer, so it shows which material the surface is drawn with after
  // the intro.
  EXPECT_EQ(sea.getComponent<MeshRenderer>()->material->name, "NewSea");
  EXPECT_FLOAT_EQ(m.engine().renderSettings().reflectionIntensity, 0.64f);
  EXPECT_FALSE(m.active("HUD/StartEngine"));
  // With no quality saved the water takes the simple look, as in the first case of the quality
  // table.
  EXPECT_EQ(m.engine().renderSettings().globalKeywords.count("WATER_SIMPLE"), 1u) << "no quality saved: 0";
}
