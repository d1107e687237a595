// Scenes drawn by the render system through the real engine: renderers and shared materials,
// what the cameras see (and so who gets onWillDraw), cameras, light, sky, and the canvases.
#include <memory>

#include "platform/Game.h"
#include "render/GlFixture.h"
#include "support/TestGame.h"

using namespace rm;
using rm::gfx::Rgba8;

namespace {

// Placed beside a MeshRenderer in the scenes, it counts how often the engine calls onWillDraw, so
// a test can compare the count with the frames it ran.
class DrawCount : public Behaviour {
 public:
  int draws = 0;
  void onWillDraw() override { ++draws; }
};

// Alpha is left out of the comparison and the tolerance is inclusive. With the default of 10, a
// blend that lands on 118 still matches an expected 128.
bool near(Rgba8 p, Rgba8 q, int tol = 10) {
  return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
}
std::string str(Rgba8 p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// Scenes refer to these entries by key. "Matte" names no shader, and the sun and ambient test
// counts on it reacting to light, which an "Unlit" entry would not.
const char* kMaterials = R"({
  "Red":   {"shader": "Unlit", "colors": {"_Color": "#ff0000"}},
  "White": {"shader": "Unlit", "colors": {"_Color": "#ffffff"}},
  "Matte": {"colors": {"_Color": "#ffffff"}},
  "Night": {"shader": "Sky", "textures": {"_Cubemap1": "sky_night"}}
})";

// A camera at z = -10 looking along +Z, clearing to black; `objects` are more scene roots.
std::string sceneWith(const std::string& objects, const std::string& cameraFields = "") {
  // The raw string breaks off inside the Camera component so that `cameraFields` lands among its
  // fields: it must begin with a comma, as in `, "cullingMask": [0]`. `objects` must not, since
  // its comma is added here, and only when there is something to follow; a stray one would make
  // the JSON invalid.
  return R"({"objects": [
    {"name": "Eye", "position": [0, 0, -10], "components": [
      {"type": "Camera", "clear": "SolidColor", "background": [0, 0, 0, 1])" +
         cameraFields + R"(}]})" + (objects.empty() ? "" : ", " + objects) + "]}";
}

class RenderSystemTest : public gfx::testing::GlTest {
 protected:
  // Runs the scene on the fixture's own renderer, so `frame()` reads back what the game drew. The
  // screen has the size of that frame, which lets one set of pixel coordinates serve for both
  // drawing and pointer input.
  std::unique_ptr<test::TestGame> game(const std::string& scene) {
    test::TestGame::Setup s;
    s.scenes = {{"S", scene}};
    s.materials = kMaterials;
    s.renderer = &r();
    s.screen = {static_cast<float>(kWidth), static_cast<float>(kHeight)};
    auto g = std::make_unique<test::TestGame>(s);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failed start is reported and the test goes on. The log is checked for
    // emptiness first, as back() on an empty history is undefined.
    EXPECT_TRUE(g->start("S")) << (g->log().history().empty() ? "" : g->log().history().back().text);
    return g;
  }
  // Reads the frame back on every call, so it shows the state after the latest frames() and not an
  // earlier picture.
  Rgba8 centre() { return at(frame(), kWidth / 2, kHeight / 2); }
};

}  // namespace

RM_COMPONENT(DrawCount) {}

// Each object but "Ahead" and "Bare" has one reason of its own to be skipped: position, layer or a
// disabled renderer. They stand apart on screen, so a wrongly drawn one shows up at its own pixel.
TEST_F(RenderSystemTest, OnlyRenderersACameraSeesAreDrawnAndToldSo) {
  auto g = game(sceneWith(R"(
    {"name": "Ahead", "components": [{"type": "MeshRenderer", "material": "Red"}, {"type": "DrawCount"}]},
    {"name": "Behind", "position": [0, 0, -30], "components": [{"type": "MeshRenderer", "material": "Red"}, {"type": "DrawCount"}]},
    {"name": "OtherLayer", "layer": "Player", "position": [3, 0, 0],
     "components": [{"type": "MeshRenderer", "material": "White"}, {"type": "DrawCount"}]},
    {"name": "Off", "position": [-3, 0, 0],
     "components": [{"type": "MeshRenderer", "material": "White", "enabled": false}, {"type": "DrawCount"}]},
    {"name": "Bare", "position": [2, 0, -30], "components": [{"type": "MeshRenderer", "material": "White"}]})",
                          R"(, "cullingMask": [0])"));
  // Three frames rather than one, so that a call per frame (3) can be told from a single call at
  // first sight (1).
  g->frames(3);
  const gfx::Image img = frame();
  EXPECT_TRUE(near(at(img, kWidth / 2, kHeight / 2), {255, 0, 0, 255}))
      << str(at(img, kWidth / 2, kHeight / 2));
  // A stand-alone copy of the scene's "Eye", used only to project world points to pixels. Its
  // position has to follow the one in sceneWith, or the pixels tested would miss the objects.
  const gfx::Camera eye = [] {
    gfx::Camera c;
    c.position = {0, 0, -10};
    return c;
  }();
  // x = 3 is "OtherLayer" and x = -3 is "Off". Both are white on a black background, so either
  // would be plain to see if drawn.
  for (float x : {3.0f, -3.0f}) {
    const Vec3 p = gfx::worldToScreenPoint(eye, kWidth, kHeight, {x, 0, 0});
    EXPECT_TRUE(near(at(img, int(p.x), int(p.y)), {0, 0, 0, 255})) << "nothing drawn at x = " << x;
  }
  struct Expect {
    const char* path;
    int draws;
    bool visible;
  };
  // "Off" pins down a distinction: a disabled renderer in view still reports isVisible() as true,
  // yet gets no onWillDraw.
  for (const Expect& e : {Expect{"Ahead", 3, true}, Expect{"Behind", 0, false},
                          Expect{"OtherLayer", 0, false}, Expect{"Off", 0, true}}) {
    EXPECT_EQ(g->component<DrawCount>(e.path).draws, e.draws) << e.path;
    EXPECT_EQ(g->component<MeshRenderer>(e.path).isVisible(), e.visible) << e.path;
  }

  // Turned round, the camera sees what was behind it and nothing else.
  g->find("Eye")->transform().setEulerAngles({0, 180, 0});
  // From z = -10 the camera now faces -Z, with "Behind" 20 units ahead. The counters are never
  // reset, so "Ahead" must stay at 3 while "Behind" goes from 0 to 2.
  g->frames(2);
  EXPECT_EQ(g->component<DrawCount>("Ahead").draws, 3);
  EXPECT_EQ(g->component<DrawCount>("Behind").draws, 2);
  EXPECT_FALSE(g->component<MeshRenderer>("Ahead").isVisible());
  EXPECT_TRUE(near(centre(), {255, 0, 0, 255}));

  // A listener added to a drawn object at run time is told from the next frame on.
  DrawCount& late = g->find("Bare")->addComponent<DrawCount>();
  // "Bare" is at z = -30, in view only because the camera is still turned round. Two calls in two
  // frames show that the first frame after adding already counts.
  g->frames(2);
  EXPECT_EQ(late.draws, 2);
  EXPECT_EQ(g->errorLines(), 0);
}

TEST_F(RenderSystemTest, SharedMaterialsFollowRunTimeChangesAndBatchTogether) {
  std::string crates;
  // Lays out four columns and three rows, one unit apart: the remainder gives x and the integer
  // division gives y. Crate 5 gets x = 1 - 1.5 = -0.5 and y = 1 - 1 = 0. At half scale the crates
  // leave gaps between them.
  for (int i = 0; i < 12; ++i)
    crates +=
        std::string(i ? "," : "") + R"({"name": "Crate)" + std::to_string(i) + R"(", "position": [)" +
        std::to_string(i % 4 - 1.5f) + ", " + std::to_string(i / 4 - 1.0f) +
        R"(, 0], "scale": [0.5, 0.5, 0.5], "components": [{"type": "MeshRenderer", "material": "Red"}]})";
  auto g = game(sceneWith(crates));
  g->frames(1);
  // The place of Crate0, whose pixel is followed through all the colour changes below.
  const Vec3 first{-1.5f, -1.0f, 0};
  gfx::Camera eye;
  eye.position = {0, 0, -10};
  const Vec3 p = gfx::worldToScreenPoint(eye, kWidth, kHeight, first);
  EXPECT_TRUE(near(at(frame(), int(p.x), int(p.y)), {255, 0, 0, 255}));
  EXPECT_EQ(g->host->render->stats().batches, 1) << "twelve crates of one material are one draw";
  EXPECT_EQ(g->host->render->stats().instances, 12);

  // A behaviour changing the shared material changes every crate from the next frame.
  g->engine().material("Red")->setColor("_Color", Color::green());
  g->frames(1);
  EXPECT_TRUE(near(at(frame(), int(p.x), int(p.y)), {0, 255, 0, 255}))
      << str(at(frame(), int(p.x), int(p.y)));
  // The tint of one renderer multiplies the material's colour for that crate only.
  g->component<MeshRenderer>("Crate0").color = {0, 0.5f, 0, 1};
  g->frames(1);
  const gfx::Image img = frame();
  // Green times a tint of 0.5 gives 0.5 * 255, about 128.
  EXPECT_TRUE(near(at(img, int(p.x), int(p.y)), {0, 128, 0, 255})) << str(at(img, int(p.x), int(p.y)));
  // Crate1, the right-hand neighbour, has no tint and must keep the full green.
  const Vec3 q = gfx::worldToScreenPoint(eye, kWidth, kHeight, {-0.5f, -1.0f, 0});
  EXPECT_TRUE(near(at(img, int(q.x), int(q.y)), {0, 255, 0, 255}));
  EXPECT_EQ(g->host->render->stats().batches, 1) << "tints are per instance";
}

// "Under" fills the whole frame and is listed after "Corner", so drawing in scene order instead of
// depth order would paint yellow over the blue corner.
TEST_F(RenderSystemTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  auto g = game(sceneWith(R"(
    {"name": "Corner", "components": [{"type": "Camera", "depth": 1, "viewport": [0.5, 0.5, 0.5, 0.5],
      "clear": "SolidColor", "background": [0, 0, 1, 1]}]},
    {"name": "Under", "components": [{"type": "Camera", "depth": -1, "clear": "SolidColor", "background": [1, 1, 0, 1]}]},
    {"name": "Small", "active": false, "components": [{"type": "Camera", "depth": 2, "viewport": [0, 0, 0.25, 0.25],
      "clear": "SolidColor", "background": [1, 0, 1, 1]}]})",
                          R"(, "viewport": [0, 0, 1, 0.5])"));
  g->frames(1);
  gfx::Image img = frame();
  EXPECT_TRUE(near(at(img, 10, 10), {0, 0, 0, 255}))
      << "bottom half: the main camera " << str(at(img, 10, 10));
  EXPECT_TRUE(near(at(img, kWidth - 10, kHeight - 10), {0, 0, 255, 255})) << "top right: the corner camera";
  // Neither the main camera's lower half nor the right-hand corner reaches this pixel, so the
  // first camera's yellow survives.
  EXPECT_TRUE(near(at(img, 10, kHeight - 10), {255, 255, 0, 255})) << "top left: the camera drawn first";
  // Its viewport is the bottom-left 80 x 45 pixels of the 320 x 180 frame, which takes in (10,
  // 10), black until now.
  g->find("Small")->setActive(true);
  g->frames(1);
  img = frame();
  EXPECT_TRUE(near(at(img, 10, 10), {255, 0, 255, 255})) << "switched on, it draws last";
}

TEST_F(RenderSystemTest, TheSunTheAmbientLightAndTheSky) {
  // A lit white wall facing the camera, and the sun shining straight at it from behind the camera.
  auto g = game(sceneWith(R"(
    {"name": "Wall", "scale": [40, 40, 1], "components": [{"type": "MeshRenderer", "mesh": "Quad", "material": "Matte"}]},
    {"name": "Sun", "components": [{"type": "Light", "intensity": 1, "shadows": false}]})",
                          ""));
  RenderSettings& rs = g->engine().renderSettings();
  // Draws a frame before measuring, since a changed light or setting shows only in a newly drawn
  // picture. The steps below build on one another, so their order matters.
  auto brightness = [&] {
    g->frames(1);
    const Rgba8 c = centre();
    return (c.r + c.g + c.b) / 3;
  };
  // Ambient light has to go first, or it would add to both sun readings and the half-strength one
  // would no longer be about half.
  rs.ambientSky = rs.ambientEquator = rs.ambientGround = Color::black();
  const int sunOnly = brightness();
  g->component<Light>("Sun").intensity = 0.5f;
  const int halfSun = brightness();
  g->find("Sun")->setActive(false);
  const int dark = brightness();
  rs.ambientSky = rs.ambientEquator = rs.ambientGround = {0.5f, 0.5f, 0.5f, 1};
  const int ambient = brightness();
  EXPECT_GT(sunOnly, 200);
  EXPECT_NEAR(halfSun, sunOnly / 2, 20);
  EXPECT_LT(dark, 8) << "no light and no ambient";
  EXPECT_GT(ambient, 60);

  // Clearing with the sky: the day sky unless the settings name one.
  g->find("Wall")->setActive(false);
  // The wall was switched off first because it covers the centre pixel, where the sky is read.
  g->component<Camera>("Eye").clear = CameraClear::Skybox;
  g->frames(1);
  Rgba8 sky = centre();
  EXPECT_GT(sky.b, sky.r + 20) << "a blue day sky " << str(sky);
  rs.skybox = g->engine().material("Night");
  g->frames(1);
  const Rgba8 night = centre();
  EXPECT_LT(night.r + night.g + night.b, (sky.r + sky.g + sky.b) / 2) << "the named night sky " << str(night);
  EXPECT_EQ(g->errorLines(), 0);
}

TEST_F(RenderSystemTest, CanvasesPaintImagesTextsButtonsAndGauges) {
  // 1280 x 720 reference pixels on a 320 x 180 frame: a canvas scale of 0.25.
  auto g = game(sceneWith(R"(
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Left", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 0.5], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 0, 0, 1]}]},
      {"name": "Gauge", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 1, 0, 1], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "Press", "components": [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button", "pressedColor": [0.5, 0.5, 0.5, 1]}]},
      {"name": "Caption", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "MMMM", "fontSize": 200, "color": [1, 1, 0, 1]}]}]})"));
  // Each child's anchors span a quarter of the canvas and its sizeDelta is zero, so each fills 160
  // x 90 pixels: image bottom left, gauge bottom right, button top left, caption top right.
  g->frames(1);
  gfx::Image img = frame();
  EXPECT_TRUE(near(at(img, 40, 40), {255, 0, 0, 255})) << "image " << str(at(img, 40, 40));
  // The gauge runs from x = 160 to 320 and is half filled, so green ends at 240: x = 180 lies
  // inside and x = 280 in the empty part.
  EXPECT_TRUE(near(at(img, 160 + 20, 40), {0, 255, 0, 255})) << "filled half " << str(at(img, 180, 40));
  EXPECT_TRUE(near(at(img, 160 + 120, 40), {0, 0, 0, 255})) << "empty half " << str(at(img, 280, 40));
  EXPECT_TRUE(near(at(img, 40, 140), {255, 255, 255, 255})) << "button at rest";
  int yellow = 0;
  // Counts pixels over the caption's quarter instead of testing fixed ones, so the test does not
  // hang on exact glyph shapes. The wider tolerance also takes in slightly blended edge pixels.
  for (int y = 90; y < 180; ++y)
    for (int x = 160; x < 320; ++x) yellow += near(at(img, x, y), {255, 255, 0, 255}, 40);
  EXPECT_GT(yellow, 300) << "the caption's letters";
  EXPECT_LT(yellow, 160 * 90 / 2) << "letters, not a block";

  // Pressed, the button takes its pressed tint; the frame is four times smaller than the reference.
  g->host->ui.pointerDown({40, 140});
  g->frames(1);
  // The white image times the pressed tint of 0.5 gives about 128 in each channel.
  EXPECT_TRUE(near(at(frame(), 40, 140), {128, 128, 128, 255})) << str(at(frame(), 40, 140));
  g->host->ui.pointerUp({40, 140});
  g->component<Image>("Canvas/Gauge").fillAmount = 1.0f;
  g->frames(1);
  EXPECT_TRUE(near(at(frame(), 280, 40), {0, 255, 0, 255})) << "filled";
}

TEST_F(RenderSystemTest, CameraPicturesOnImagesAndFrameOverlays) {
  auto g = game(sceneWith(R"(
    {"name": "Radar", "components": [{"type": "Camera", "targetTexture": "RadarView", "clear": "SolidColor", "background": [0, 0, 1, 1]}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Screen", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "sizeDelta": [200, 200]}, {"type": "Image", "sprite": "RadarView"}]}]})"));
  // One frame is enough only if the radar's texture is drawn before the canvas that shows it. The
  // image is 200 reference pixels wide, 50 on the frame, so (20, 20) is inside it and the centre
  // is not.
  g->frames(1);
  EXPECT_TRUE(near(at(frame(), 20, 20), {0, 0, 255, 255}))
      << "the radar's picture " << str(at(frame(), 20, 20));
  EXPECT_TRUE(near(centre(), {0, 0, 0, 255}));

  g->find("Eye")->addComponent<FrameOverlay>().color = {1, 0, 0, 1};
  g->frames(1);
  const gfx::Image img = frame();
  // x = 160 lies well to the right of the radar image, so the red here can come only from the
  // overlay.
  EXPECT_TRUE(near(at(img, kWidth / 2, 5), {255, 0, 0, 255}))
      << "bottom edge " << str(at(img, kWidth / 2, 5));
  EXPECT_TRUE(near(at(img, kWidth - 5, kHeight / 2), {255, 0, 0, 255})) << "right edge";
  EXPECT_TRUE(near(at(img, kWidth / 2, kHeight / 2), {0, 0, 0, 255})) << "the middle stays clear";
  EXPECT_EQ(g->errorLines(), 0);
}
