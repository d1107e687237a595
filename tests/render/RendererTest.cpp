#include <filesystem>

#include "engine/render/Sky.h"
#include "render/GlFixture.h"

using namespace rm;
using namespace rm::gfx;
using rm::gfx::testing::GlTest;

namespace {

bool near(Rgba8 p, Rgba8 q, int tol = 8) {
  return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
}

std::string str(Rgba8 p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

// The largest difference of any colour channel between two pictures of the same size.
int worstDifference(const Image& x, const Image& y) {
  int worst = 0;
  for (size_t i = 0; i < x.pixels.size(); ++i) {
    const Rgba8 a = x.pixels[i], b = y.pixels[i];
    worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }
  return worst;
}

// The 3D scene drawn at a fraction of the window and enlarged, with or without filtering.
struct SceneScale {
  const char* name;
  float scale;
  bool nearest;
  QualitySettings quality() const {
    QualitySettings q = QualitySettings::forLevel(1);
    q.renderScale = scale;
    q.nearestUpscale = nearest;
    return q;
  }
};

}  // namespace

TEST_F(GlTest, RedQuadOnBlackAppearsWhereTheCameraProjectsIt) {
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  const Mat4 world = Mat4::trs({2, 1, 0}, Quat::identity(), {2, 2, 1});
  // Every way the scene reaches the window: drawn there, enlarged, resolved from 4x MSAA (which
  // quality 2 has on GPUs), resolved and enlarged.
  QualitySettings noMsaa = QualitySettings::forLevel(2);
  noMsaa.msaaSamples = 0;
  QualitySettings msaaHalf = QualitySettings::forLevel(2);
  msaaHalf.renderScale = 0.5f;
  const std::pair<std::string, QualitySettings> settings[] = {{"quality 0", QualitySettings::forLevel(0)},
                                                              {"quality 1", QualitySettings::forLevel(1)},
                                                              {"quality 2 without MSAA", noMsaa},
                                                              {"quality 2", QualitySettings::forLevel(2)},
                                                              {"4x MSAA at half size", msaaHalf}};
  for (const auto& [name, quality] : settings) {
    SCOPED_TRACE(name);
    r().setQuality(quality);
    const Camera cam = frontCamera();
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Quad), world, red});
    r().endFrame();
    const Image img = frame();
    ASSERT_EQ(r().lastGlError(), "");
    const Vec3 lo = worldToScreenPoint(cam, kWidth, kHeight, {1, 0, 0});
    const Vec3 hi = worldToScreenPoint(cam, kWidth, kHeight, {3, 2, 0});
    const Vec3 mid = (lo + hi) * 0.5f;
    EXPECT_TRUE(near(at(img, int(mid.x), int(mid.y)), {255, 0, 0, 255}))
        << str(at(img, int(mid.x), int(mid.y)));
    EXPECT_TRUE(near(at(img, int(lo.x) + 3, int(lo.y) + 3), {255, 0, 0, 255}))
        << "inside the bottom-left corner";
    EXPECT_TRUE(near(at(img, int(hi.x) - 3, int(hi.y) - 3), {255, 0, 0, 255}))
        << "inside the top-right corner";
    EXPECT_TRUE(near(at(img, int(lo.x) - 4, int(mid.y)), {0, 0, 0, 255})) << "left of the quad";
    EXPECT_TRUE(near(at(img, int(hi.x) + 4, int(mid.y)), {0, 0, 0, 255})) << "right of the quad";
    EXPECT_TRUE(near(at(img, int(mid.x), int(hi.y) + 4), {0, 0, 0, 255})) << "above the quad";
    EXPECT_TRUE(near(at(img, kWidth / 2 - 10, kHeight / 2 - 10), {0, 0, 0, 255})) << "screen centre is empty";
  }
}

TEST_F(GlTest, SkyCrossFadesItsTwoCubemapsAndRotates) {
  const TextureId redSky = r().createCubemap(sky::solid(Color::red()));
  const TextureId blueSky = r().createCubemap(sky::solid(Color::blue()));
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", redSky).set("_Cubemap2", blueSky);
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  r().setLighting(light);
  Camera cam = frontCamera();
  cam.clear = ClearMode::Skybox;
  struct Case {
    float lerp;
    Rgba8 expected;
  };
  for (Case c :
       {Case{0.0f, {255, 0, 0, 255}}, Case{0.5f, {128, 0, 128, 255}}, Case{1.0f, {0, 0, 255, 255}}}) {
    r().material(light.skybox).set("_Lerp", c.lerp);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().endFrame();
    const Image img = frame();
    for (Vec2 p : {Vec2{5, 5}, Vec2{kWidth / 2.0f, kHeight / 2.0f}, Vec2{kWidth - 5.0f, kHeight - 5.0f}})
      EXPECT_TRUE(near(at(img, int(p.x), int(p.y)), c.expected, 3))
          << "lerp " << c.lerp << " got " << str(at(img, int(p.x), int(p.y)));
  }

  // Rotating by +90 degrees turns the sky clockwise seen from above: what was on the left (-X)
  // comes to the front.
  CubeImage marked = sky::solid(Color::black());
  marked.faces[1] = Image(marked.size, marked.size, toRgba8(Color::green()));
  Material& m = r().material(light.skybox);
  m.set("_Cubemap1", r().createCubemap(marked)).set("_Lerp", 0.0f);
  for (float rotation : {0.0f, 90.0f}) {
    m.set("_Rotation", rotation);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().endFrame();
    const Rgba8 centre = at(frame(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre.g > 200, rotation == 90.0f) << "rotation " << rotation << " got " << str(centre);
  }
}

TEST_F(GlTest, GlossyReflectionsTurnWithTheSky) {
  // A black mirror facing the camera reflects the sky behind the camera (-Z). Turning the sky by
  // +90 degrees brings its +X face (red) there, as it brings -X (green) to the front.
  CubeImage marked = sky::solid(Color::black());
  marked.faces[0] = Image(marked.size, marked.size, toRgba8(Color::red()));
  marked.faces[1] = Image(marked.size, marked.size, toRgba8(Color::green()));
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", r().createCubemap(marked));
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  light.sun.intensity = 0;
  light.ambientSky = light.ambientEquator = light.ambientGround = Color::black();
  r().setLighting(light);
  const MaterialId mirror = r().createMaterial(Material::lit(Color::black()).set("_Glossiness", 1.0f));
  Camera cam = frontCamera();
  cam.clear = ClearMode::Skybox;
  for (float rotation : {0.0f, 90.0f}) {
    r().material(light.skybox).set("_Rotation", rotation);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Quad), Mat4::scale({4, 4, 1}), mirror});
    r().endFrame();
    const Rgba8 centre = at(frame(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre.r > 20, rotation == 90.0f) << "rotation " << rotation << " got " << str(centre);
    EXPECT_LT(centre.g, 5) << "rotation " << rotation << " got " << str(centre);
  }
}

TEST_F(GlTest, HiddenItemsDoNotDraw) {
  const MaterialId white = r().createMaterial(Material::unlit(Color::white()));
  const MaterialId gone = r().createMaterial(Material::unlit(Color::white()));
  r().destroyMaterial(gone);
  const MeshId box = r().mesh(Primitive::Box);
  struct Case {
    const char* name;
    DrawItem item;
    uint32_t mask;
    bool visible;
  };
  const Mat4 inFront = Mat4::scale({3, 3, 3});
  const Case cases[] = {
      {"default layer", {box, inFront, white, 0}, 0xFFFFFFFFu, true},
      {"layer masked out", {box, inFront, white, 3}, ~(1u << 3), false},
      {"only its layer", {box, inFront, white, 3}, 1u << 3, true},
      {"behind the camera", {box, Mat4::translate({0, 0, -20}), white, 0}, 0xFFFFFFFFu, false},
      {"destroyed material", {box, inFront, gone, 0}, 0xFFFFFFFFu, false},
      {"no mesh", {MeshId{}, inFront, white, 0}, 0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    Camera cam = frontCamera();
    cam.cullingMask = c.mask;
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit(c.item);
    r().endFrame();
    const Rgba8 centre = at(frame(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre.r > 200, c.visible) << c.name << " " << str(centre);
    EXPECT_EQ(r().stats().instances, c.visible ? 1 : 0) << c.name;
    EXPECT_EQ(r().stats().culled, c.visible ? 0 : 1) << c.name;
  }
}

TEST_F(GlTest, ItemsSmallerOnScreenThanTheQualitysPixelRadiusAreLeftOut) {
  const MaterialId grey = r().createMaterial(Material::lit({0.5f, 0.5f, 0.5f, 1}));
  const MaterialId lamp = r().createMaterial(Material::unlit(Color::white()));
  const MaterialId beacon =
      r().createMaterial(Material::lit(Color::red()).set("_EmissionColor", Color{1, 0, 0, 1}));
  struct Case {
    float size;       // of a box 10 units ahead: 1 unit is ~13.5 pixels of bounding radius there
    float minRadius;  // pixels
    MaterialId material;
    bool drawn;
  };
  const Case cases[] = {{0.05f, 1.0f, grey, false}, {0.1f, 1.0f, grey, true},  {0.05f, 0.0f, grey, true},
                        {1.0f, 12.0f, grey, true},  {0.05f, 1.0f, lamp, true}, {0.05f, 1.0f, beacon, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " with " + std::to_string(c.minRadius) + ", material " +
                 std::to_string(c.material.value));
    QualitySettings q = QualitySettings::forLevel(1);
    q.minPixelRadius = c.minRadius;
    r().setQuality(q);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(frontCamera());
    r().submit({r().mesh(Primitive::Box), Mat4::scale({c.size, c.size, c.size}), c.material});
    r().endFrame();
    EXPECT_EQ(r().stats().instances, c.drawn ? 1 : 0);
    EXPECT_EQ(r().stats().culled, c.drawn ? 0 : 1);
  }
}

// A camera is left out only when a later one clears everything it would show.
TEST_F(GlTest, ACameraWhosePictureALaterCameraClearsAwayIsNotDrawn) {
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  const TextureId target = r().createRenderTarget(64, 64);
  struct Case {
    const char* name;
    float depth;  // of the camera that sees nothing; the one that sees the red box has 0
    ClearMode clear;
    Rect viewport;
    bool toTexture;
    bool redShows;  // else the red box's camera is left out
  };
  const Case cases[] = {
      {"full screen, cleared", 1, ClearMode::SolidColor, {0, 0, 1, 1}, false, false},
      {"beyond the screen, sky", 1, ClearMode::Skybox, {-0.1f, 0, 1.2f, 1}, false, false},
      {"a corner only", 1, ClearMode::SolidColor, {0, 0, 0.3f, 0.3f}, false, true},
      {"depth cleared only", 1, ClearMode::DepthOnly, {0, 0, 1, 1}, false, true},
      {"into a texture", 1, ClearMode::SolidColor, {0, 0, 1, 1}, true, true},
      // Then the empty camera is the one cleared away.
      {"drawn first", -1, ClearMode::SolidColor, {0, 0, 1, 1}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera seesRed = frontCamera();
    Camera empty = frontCamera();
    empty.depth = c.depth;
    empty.clear = c.clear;
    empty.viewport = c.viewport;
    empty.background = Color::blue();
    empty.cullingMask = 0;
    if (c.toTexture) empty.target = target;
    r().beginFrame(kWidth, kHeight);
    r().addCamera(seesRed);
    r().addCamera(empty);
    r().submit({r().mesh(Primitive::Box), Mat4::scale({3, 3, 3}), red});
    r().endFrame();
    ASSERT_EQ(r().lastGlError(), "");
    const Rgba8 centre = at(frame(), kWidth / 2, kHeight / 2);
    EXPECT_EQ(centre.r > 200, c.redShows) << str(centre);
    EXPECT_EQ(r().stats().instances, c.redShows ? 1 : 0);
    EXPECT_EQ(r().stats().camerasHidden, c.depth < 0 || !c.redShows ? 1 : 0);
    EXPECT_EQ(r().stats().cameras, 2);
  }
  r().destroyTexture(target);
}

// A corner camera that redraws every other frame shows its last picture in between, exactly as
// drawn, and draws afresh when it comes back after a frame away.
TEST_F(GlTest, ACornerCameraThatRedrawsEveryOtherFrameShowsItsKeptPictureInBetween) {
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  const MaterialId green = r().createMaterial(Material::unlit(Color::green()));
  const MaterialId blue = r().createMaterial(Material::unlit(Color::blue()));
  Camera main = frontCamera();
  main.cullingMask = 0;  // only the corner sees the box
  Camera corner = frontCamera();
  corner.depth = 1;
  corner.viewport = {0.05f, 0.1f, 0.4f, 0.5f};
  corner.background = {0.2f, 0.3f, 0.4f, 1};
  auto draw = [&](MaterialId m, bool withCorner, int redrawEvery) {
    corner.redrawEvery = redrawEvery;
    r().beginFrame(kWidth, kHeight);
    r().addCamera(main);
    if (withCorner) r().addCamera(corner);
    r().submit({r().mesh(Primitive::Box), Mat4::scale({3, 3, 3}), m});
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  const int cx = kWidth / 4, cy = kHeight * 7 / 20;  // the corner's centre
  const Image drawnEachFrame = draw(red, true, 1);
  EXPECT_EQ(worstDifference(draw(red, true, 2), drawnEachFrame), 0);
  EXPECT_EQ(r().stats().camerasKept, 0);
  const Image kept = draw(green, true, 2);
  EXPECT_EQ(r().stats().camerasKept, 1);
  EXPECT_EQ(worstDifference(kept, drawnEachFrame), 0);
  EXPECT_TRUE(near(at(draw(green, true, 2), cx, cy), {0, 255, 0, 255}));
  EXPECT_EQ(r().stats().camerasKept, 0);
  draw(green, false, 2);
  EXPECT_TRUE(near(at(draw(blue, true, 2), cx, cy), {0, 0, 255, 255}));
  // One that draws over what lies under it cannot keep a picture of its own.
  corner.clear = ClearMode::DepthOnly;
  draw(red, true, 2);
  EXPECT_TRUE(near(at(draw(green, true, 2), cx, cy), {0, 255, 0, 255}));
  EXPECT_EQ(r().stats().camerasKept, 0);
}

TEST_F(GlTest, IdenticalMeshAndMaterialPairsShareOneInstancedDraw) {
  const MaterialId a = r().createMaterial(Material::lit(Color::red()));
  const MaterialId b = r().createMaterial(Material::lit(Color::green()));
  r().setQuality(1);
  Camera cam = frontCamera();
  cam.position = {0, 20, -60};
  cam.rotation = Quat::euler(20, 0, 0);
  r().beginFrame(kWidth, kHeight);
  r().addCamera(cam);
  // Interleaved submission order: sorting must still group them.
  for (int i = 0; i < 300; ++i) {
    const Mat4 w = Mat4::translate({float(i % 20) * 2 - 20, 0, float(i / 20) * 2});
    r().submit({r().mesh(i % 3 == 2 ? Primitive::Cylinder : Primitive::Box), w, i % 2 ? a : b});
  }
  r().endFrame();
  ASSERT_EQ(r().lastGlError(), "");
  const FrameStats& s = r().stats();
  EXPECT_EQ(s.instances, 300);
  EXPECT_EQ(s.batches, 4) << "box/cylinder x two materials";
  EXPECT_EQ(s.shadowDrawCalls, 2) << "shadow pass batches by mesh only";
  EXPECT_EQ(s.drawCalls, s.batches + s.shadowDrawCalls + s.uiDrawCalls + s.copyDrawCalls);
}

// Each frame's instances go to the next slot of a ring, and the stream grows when a frame has more
// than a slot holds: a draw that picked its instances from the wrong slot or from before a growth
// would put last frame's quad (or none) on screen.
TEST_F(GlTest, InstancesDrawFromTheirOwnFrameThroughTheRingAndWhenTheStreamGrows) {
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  const MaterialId green = r().createMaterial(Material::unlit(Color::green()));
  const Camera cam = frontCamera();
  const Vec3 spots[] = {{-4, 1.5f, 0}, {4, 1.5f, 0}, {-4, -1.5f, 0}, {4, -1.5f, 0}};
  // Green quads stacked in one place come first in the stream, so the red one's instance lies
  // after them; 1500 and 3000 are more than the stream held before.
  const int greens[] = {1, 1500, 3, 40, 3000, 2, 7, 0};
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f) + " with " + std::to_string(greens[f]) + " green quads");
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    for (int i = 0; i < greens[f]; ++i)
      r().submit({r().mesh(Primitive::Quad), Mat4::trs({0, 0, -1}, Quat::identity(), {1, 1, 1}), green});
    r().submit({r().mesh(Primitive::Quad), Mat4::trs(spots[f % 4], Quat::identity(), {2, 2, 1}), red});
    r().endFrame();
    const Image img = frame();
    ASSERT_EQ(r().lastGlError(), "");
    EXPECT_EQ(r().stats().instances, greens[f] + 1);
    for (int k = 0; k < 4; ++k) {
      const Vec3 p = worldToScreenPoint(cam, kWidth, kHeight, spots[k]);
      const Rgba8 want = k == f % 4 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 0, 255};
      EXPECT_TRUE(near(at(img, int(p.x), int(p.y)), want))
          << "spot " << k << ": " << str(at(img, int(p.x), int(p.y)));
    }
    if (greens[f]) {
      const Vec3 c = worldToScreenPoint(cam, kWidth, kHeight, {0, 0, -1});
      EXPECT_TRUE(near(at(img, int(c.x), int(c.y)), {0, 255, 0, 255})) << str(at(img, int(c.x), int(c.y)));
    }
  }
}

TEST_F(GlTest, RenderTargetCameraFeedsAUiImage) {
  const TextureId target = r().createRenderTarget(64, 64);
  const MaterialId green = r().createMaterial(Material::unlit(Color::green()));
  Camera mirror = frontCamera();
  mirror.target = target;
  mirror.depth = -1;
  mirror.background = {0, 0, 1, 1};
  mirror.cullingMask = 1u << 7;  // the mirror sees only layer 7
  Camera main = frontCamera();
  main.cullingMask = ~(1u << 7);
  r().beginFrame(kWidth, kHeight);
  r().addCamera(main);
  r().addCamera(mirror);
  r().submit({r().mesh(Primitive::Quad), Mat4::scale({2, 2, 1}), green, 7});
  r().ui().image({10, 10, 100, 100}, target);
  r().endFrame();
  ASSERT_EQ(r().lastGlError(), "");
  const Image rt = r().readTexture(target);
  ASSERT_EQ(rt.width, 64);
  EXPECT_TRUE(near(rt.at(32, 32), {0, 255, 0, 255})) << str(rt.at(32, 32));
  EXPECT_TRUE(near(rt.at(2, 2), {0, 0, 255, 255})) << "target cleared to its camera's background";
  const Image img = frame();
  EXPECT_TRUE(near(at(img, 60, 60), {0, 255, 0, 255})) << "target shown in the UI: " << str(at(img, 60, 60));
  EXPECT_TRUE(near(at(img, 14, 14), {0, 0, 255, 255})) << str(at(img, 14, 14));
  EXPECT_TRUE(near(at(img, kWidth / 2, kHeight / 2), {0, 0, 0, 255})) << "main camera does not see layer 7";
}

TEST_F(GlTest, SolidUiRectsSpareTheSceneUnderThemWithoutChangingThePicture) {
  // A solid rect and the same rect drawn through a texture (which the renderer cannot know is
  // opaque) must give the same picture, edges included, at full and scaled scene resolution.
  const TextureId checker = r().createTexture(texture::checker(Color::red(), Color::blue(), 64, 16));
  const TextureId white = r().createTexture(texture::solid(Color::white(), 4));
  Material m = Material::unlit(Color::white());
  m.set("_MainTex", checker);
  const MaterialId checkered = r().createMaterial(m);
  const TextureId target = r().createRenderTarget(64, 64);
  Camera mirror = frontCamera();
  mirror.target = target;
  mirror.depth = -1;
  // Letterbox bars also spare the scaled scene's copy to the window those rows.
  const Rect bar{0, 150.4f, float(kWidth), 29.6f}, bottom{0, -2, float(kWidth), 17.3f};
  const Rect box{40.7f, 30.8f, 100.9f, 60.5f}, clip{100, 0, 50.5f, 180};
  auto draw = [&](bool solid) {
    r().beginFrame(kWidth, kHeight);
    r().addCamera(frontCamera());
    r().addCamera(mirror);
    r().submit({r().mesh(Primitive::Quad), Mat4::scale({20, 20, 1}), checkered});
    for (const Rect& rc : {bar, bottom, box}) {
      if (solid)
        r().ui().rect(rc, Color::green());
      else
        r().ui().image(rc, white, Color::green());
    }
    r().ui().pushClip(clip);
    if (solid)
      r().ui().rect({120, 100, 200, 40}, Color::black());
    else
      r().ui().image({120, 100, 200, 40}, white, Color::black());
    r().ui().popClip();
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  for (const SceneScale& c :
       {SceneScale{"full", 1.0f, false}, SceneScale{"half, nearest", 0.5f, true},
        SceneScale{"0.75, nearest", 0.75f, true}, SceneScale{"0.7, linear", 0.7f, false}}) {
    r().setQuality(c.quality());
    const Image textured = draw(false);
    EXPECT_EQ(r().stats().uiMasked, 0) << c.name;
    const Image solid = draw(true);
    EXPECT_EQ(r().stats().uiMasked, 4) << c.name << ": the bars, the box and the clipped rect";
    int differing = 0;
    for (size_t i = 0; i < solid.pixels.size(); ++i)
      differing += !near(solid.pixels[i], textured.pixels[i], 0);
    EXPECT_EQ(differing, 0) << c.name;
    EXPECT_TRUE(near(at(solid, 60, 60), {0, 255, 0, 255})) << c.name << ": the rect itself";
    const Image rt = r().readTexture(target);
    EXPECT_FALSE(near(rt.at(16, 40), {0, 0, 0, 255}))
        << c.name << ": a render texture's camera is not masked";
  }
}

TEST_F(GlTest, AVeilOverTheWholeScreenLooksTheSameShadedInAsBlendedOver) {
  // A translucent rect over the whole frame is applied where the pixels under it are shaded. The
  // same rect drawn through a texture (which the renderer cannot know is plain) is blended over
  // the frame. Sky, lit and blended scene items, a solid-colour camera, a corner no camera covers,
  // a render texture and UI under and over the veil must come out the same, scaled or not.
  const TextureId redSky = r().createCubemap(sky::solid({0.3f, 0.5f, 0.9f, 1}));
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", redSky);
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  r().setLighting(light);
  const TextureId white = r().createTexture(texture::solid(Color::white(), 4));
  const TextureId checker = r().createTexture(texture::checker(Color::red(), Color::blue(), 64, 16));
  const MaterialId orange = r().createMaterial(Material::lit({1, 0.5f, 0.2f, 1}));
  Material glass = Material::lit({0.2f, 1, 0.4f, 0.5f});
  glass.shader = ShaderKind::Transparent;
  const MaterialId green = r().createMaterial(glass);
  const TextureId target = r().createRenderTarget(64, 64);
  Camera sky = frontCamera(), side = frontCamera(), mirror = frontCamera();
  sky.clear = ClearMode::Skybox;
  sky.viewport = {0, 0, 0.7f, 1};
  side.background = {0.9f, 0.8f, 0.1f, 1};
  side.viewport = {0.7f, 0, 0.3f, 0.6f};  // above it no camera draws
  side.depth = 1;
  mirror.target = target;
  mirror.depth = -1;
  const Color dim{0.05f, 0.1f, 0.2f, 0.69f};
  auto draw = [&](bool plainVeil) {
    r().beginFrame(kWidth, kHeight);
    for (const Camera& c : {sky, side, mirror}) r().addCamera(c);
    r().submit({r().mesh(Primitive::Box), Mat4::trs({-1, 0, 0}, Quat::euler(30, 40, 0), {3, 3, 3}), orange});
    r().submit({r().mesh(Primitive::Quad), Mat4::trs({0.5f, 0, -3}, Quat::identity(), {4, 4, 1}), green});
    r().ui().rect({10, 10, 40, 30}, Color::red());               // under the veil: opaque,
    r().ui().image({60, 10, 40, 30}, checker, {1, 1, 1, 0.6f});  // blended,
    r().ui().image({110, 10, 40, 40}, target);                   // and a render texture
    if (plainVeil)
      r().ui().rect({0, 0, float(kWidth), float(kHeight)}, dim);
    else
      r().ui().image({0, 0, float(kWidth), float(kHeight)}, white, dim);
    r().ui().rect({200, 120, 60, 30}, {0.2f, 0.55f, 0.9f, 0.8f});  // over it
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  for (const SceneScale& c : {SceneScale{"full", 1.0f, false}, SceneScale{"half, nearest", 0.5f, true},
                              SceneScale{"0.7, linear", 0.7f, false}}) {
    r().setQuality(c.quality());
    const Image blended = draw(false);
    EXPECT_EQ(r().stats().uiVeils, 0) << c.name;
    const Image folded = draw(true);
    EXPECT_EQ(r().stats().uiVeils, 1) << c.name;
    // The folded picture is rounded to 8 bits once where the blended one is rounded twice, and a
    // filtered enlargement mixes the rounding of four pixels.
    EXPECT_LE(worstDifference(folded, blended), 2) << c.name << ": only rounding may differ";
    EXPECT_TRUE(near(at(folded, 300, 170), toRgba8(Veil::of(dim).apply(Color::black())), 1))
        << c.name << ": the corner no camera covers is veiled black, got " << str(at(folded, 300, 170));
  }
}

TEST_F(GlTest, FlatFacesLitPerVertexLookAsLitPerPixel) {
  // Boxes and planes get the sun from their vertices; the same shapes with one normal nudged off
  // flat take the per-pixel path. Both must give the same picture, shadow and fog included.
  auto unflat = [&](MeshData m) {
    m.vertices[0].normal = (m.vertices[0].normal + Vec3{1e-3f, 0, 0}).normalized();
    return r().createMesh(m);
  };
  const MeshId flatBox = r().mesh(Primitive::Box), flatPlane = r().mesh(Primitive::Plane);
  const MeshId box = unflat(mesh::box()), ground = unflat(mesh::plane());
  const MaterialId orange = r().createMaterial(Material::lit({1, 0.5f, 0.2f, 1}));
  Lighting light;
  light.sun.rotation = Quat::euler(50, -30, 0);
  light.fog.enabled = true;
  light.fog.mode = FogMode::Linear;
  light.fog.start = 5;
  light.fog.end = 60;
  r().setLighting(light);
  r().setQuality(1);
  Camera cam = frontCamera();
  cam.position = {0, 4, -9};
  cam.rotation = Quat::euler(20, 0, 0);
  cam.cullingMask = ~(1u << 5);
  const Mat4 boxAt = Mat4::trs({0, 1.5f, 0}, Quat::euler(0, 35, 0), {2, 3, 2});
  auto draw = [&](MeshId b, MeshId g) {
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({g, Mat4::identity(), orange, 0, false});
    r().submit({b, boxAt, orange, 0, false});
    r().submit({flatBox, boxAt, orange, 5, true});  // one shadow caster for both, on a layer the camera skips
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  const Image perVertex = draw(flatBox, flatPlane), perPixel = draw(box, ground);
  EXPECT_LE(worstDifference(perVertex, perPixel), 1);
  const Vec3 shadowSide = worldToScreenPoint(cam, kWidth, kHeight, {-2.0f, 0, 1.0f});
  EXPECT_LT(at(perVertex, int(shadowSide.x), int(shadowSide.y)).r, at(perVertex, 20, 20).r)
      << "the box's shadow";
}

TEST_F(GlTest, SkyIsLeftOutOnlyWhereLargeBoxesHideIt) {
  // The sky skips tiles that a large box primitive covers. The same box as a mesh of its own is
  // not looked at, so it draws the sky everywhere: both must give the same picture.
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", r().createCubemap(sky::day({}, 32)));
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  r().setLighting(light);
  const MeshId primitive = r().mesh(Primitive::Box), copy = r().createMesh(mesh::box());
  const MaterialId green = r().createMaterial(Material::unlit({0.2f, 0.6f, 0.3f, 1}));
  const long full = static_cast<long>(kWidth) * kHeight;
  struct Case {
    const char* name;
    Vec3 eye;
    float pitch, farClip;
    Mat4 box;
    long minSky, maxSky;  // pixels of the sky's scissor
  };
  const Mat4 ground = Mat4::trs({0, -0.5f, 0}, Quat::identity(), {400, 1, 400});
  const Case cases[] = {
      {"ground up to the horizon", {0, 2, -10}, 8, 1000, ground, 1, full / 2},
      {"ground cut by the far plane", {0, 2, -10}, 8, 30, ground, full / 3, full - 1},
      {"eye a hair above the ground", {0, 0.02f, -10}, 3, 1000, ground, 1, full},
      {"eye inside the box",
       {0, 2, -10},
       0,
       1000,
       Mat4::trs({0, 2, -10}, Quat::identity(), {50, 50, 50}),
       full,
       full},
      {"a wall over the whole view",
       {0, 2, -10},
       0,
       1000,
       Mat4::trs({0, 2, 0}, Quat::euler(0, 20, 0), {200, 200, 1}),
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera cam = frontCamera();
    cam.clear = ClearMode::Skybox;
    cam.position = c.eye;
    cam.rotation = Quat::euler(c.pitch, 0, 0);
    cam.farClip = c.farClip;
    auto draw = [&](MeshId mesh) {
      r().beginFrame(kWidth, kHeight);
      r().addCamera(cam);
      r().submit({mesh, c.box, green});
      r().endFrame();
      EXPECT_EQ(r().lastGlError(), "");
      return frame();
    };
    const Image scissored = draw(primitive);
    const long sky = r().stats().skyPixels;
    EXPECT_EQ(r().stats().skyLeftOut, c.maxSky == 0 ? 1 : 0);
    const Image whole = draw(copy);
    EXPECT_EQ(r().stats().skyPixels, full);
    EXPECT_EQ(worstDifference(scissored, whole), 0);
    EXPECT_GE(sky, c.minSky);
    EXPECT_LE(sky, c.maxSky);
  }
}

TEST_F(GlTest, UiDrawsInBottomLeftPixelSpace) {
  const Color orange{1, 0.5f, 0, 1};
  r().beginFrame(kWidth, kHeight);
  r().ui().rect({10, 20, 30, 40}, orange);
  r().ui().filledImage({100, 20, 100, 40}, r().whiteTexture(), FillMethod::Horizontal, 0.5f);
  r().ui().roundedRect({220, 20, 80, 60}, 20, Color::green());
  TextStyle style;
  style.size = 40;
  style.color = Color::white();
  style.align = Align::Center;
  r().ui().text({0, 100, float(kWidth), 80}, "HELLO", style);
  r().endFrame();
  ASSERT_EQ(r().lastGlError(), "");
  const Image img = frame();
  EXPECT_TRUE(near(at(img, 25, 40), toRgba8(orange), 2)) << str(at(img, 25, 40));
  EXPECT_TRUE(near(at(img, 25, 62), {0, 0, 0, 255})) << "rect ends at y = 60";
  EXPECT_TRUE(near(at(img, 5, 40), {0, 0, 0, 255}));
  EXPECT_TRUE(near(at(img, 140, 40), {255, 255, 255, 255})) << "filled half";
  EXPECT_TRUE(near(at(img, 160, 40), {0, 0, 0, 255})) << "unfilled half";
  EXPECT_TRUE(near(at(img, 260, 50), {0, 255, 0, 255})) << "rounded rect body";
  EXPECT_TRUE(near(at(img, 221, 21), {0, 0, 0, 255})) << "rounded corner is cut";
  int lit = 0;
  for (int y = 100; y < 180; ++y)
    for (int x = 0; x < kWidth; ++x) lit += at(img, x, y).r > 128;
  EXPECT_GT(lit, 200) << "text pixels drawn";
}

TEST_F(GlTest, SunLightsFacingSurfacesAndShadowsFallBehindCasters) {
  const MaterialId grey = r().createMaterial(Material::lit({0.8f, 0.8f, 0.8f, 1}));
  Lighting light;
  light.sun.rotation = Quat::euler(90, 0, 0);  // straight down
  light.sun.shadowStrength = 1.0f;
  light.ambientSky = light.ambientEquator = light.ambientGround = {0.2f, 0.2f, 0.2f, 1};
  r().setLighting(light);
  Camera cam = frontCamera();
  cam.position = {0, 12, -12};
  cam.rotation = Quat::euler(45, 0, 0);
  for (int quality : {0, 1, 2}) {
    r().setQuality(quality);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::identity(), grey});
    r().submit({r().mesh(Primitive::Box), Mat4::trs({0, 3, 0}, Quat::identity(), {3, 0.5f, 3}), grey});
    r().endFrame();
    ASSERT_EQ(r().lastGlError(), "");
    const Image img = frame();
    const Vec3 under = worldToScreenPoint(cam, kWidth, kHeight, {0, 0, -1.0f});
    const Vec3 open = worldToScreenPoint(cam, kWidth, kHeight, {4, 0, -3.5f});
    const int shade = at(img, int(under.x), int(under.y)).r, sunny = at(img, int(open.x), int(open.y)).r;
    EXPECT_GT(sunny, 150) << "quality " << quality;
    if (quality == 0) {
      EXPECT_NEAR(shade, sunny, 6) << "no shadows on the fast path";
    } else {
      EXPECT_LT(shade, sunny / 2) << "quality " << quality << ": ground under the slab is in shadow";
    }
  }
}

// A change of quality level drops the programs built for the old one; coming back builds them
// again and draws the very same picture.
TEST_F(GlTest, AQualityLevelLeftAndComeBackToDrawsTheSamePicture) {
  const MaterialId glossy = r().createMaterial(Material::lit({0.8f, 0.3f, 0.2f, 1}).set("_Glossiness", 0.6f));
  const MaterialId grey = r().createMaterial(Material::lit({0.8f, 0.8f, 0.8f, 1}));
  Lighting light;
  light.sun.rotation = Quat::euler(60, 30, 0);
  light.sun.shadowStrength = 1.0f;
  r().setLighting(light);
  Camera cam = frontCamera();
  cam.position = {0, 10, -12};
  cam.rotation = Quat::euler(40, 0, 0);
  auto draw = [&](int quality) {
    r().setQuality(quality);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::identity(), grey});
    r().submit({r().mesh(Primitive::Sphere), Mat4::trs({0, 2, 0}, Quat::identity(), {3, 3, 3}), glossy});
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "") << "quality " << quality;
    return frame();
  };
  const Image first = draw(2);
  draw(0);
  draw(1);
  EXPECT_EQ(worstDifference(first, draw(2)), 0);
}

// Quality 2 under a full-strength sun from `sun` with dim ambient, so shadows read clearly, and a
// camera (the fixture's `front`) raised to look down on the ground round the origin.
static Camera shadowScene(Renderer& renderer, Quat sun, Camera front) {
  Lighting light;
  light.sun.rotation = sun;
  light.sun.shadowStrength = 1.0f;
  light.ambientSky = light.ambientEquator = light.ambientGround = {0.2f, 0.2f, 0.2f, 1};
  renderer.setLighting(light);
  renderer.setQuality(2);
  front.position = {0, 16, -14};
  front.rotation = Quat::euler(50, 0, 0);
  return front;
}

TEST_F(GlTest, CastersWhoseShadowsCannotBeSeenAreLeftOutOfTheMap) {
  // The sun shines straight down. One caster stands in view, one high above the view (its shadow
  // falls on the ground in view), one far behind the camera (its shadow too).
  const Camera cam = shadowScene(r(), Quat::euler(90, 0, 0), frontCamera());
  const MaterialId grey = r().createMaterial(Material::lit({0.8f, 0.8f, 0.8f, 1}));
  const Mat4 slab = Mat4::scale({3, 0.5f, 3});
  r().beginFrame(kWidth, kHeight);
  r().addCamera(cam);
  r().submit({r().mesh(Primitive::Plane), Mat4::scale({10, 1, 10}), grey, 0, false});
  r().submit({r().mesh(Primitive::Box), Mat4::translate({5, 2, 4}) * slab, grey});
  r().submit({r().mesh(Primitive::Box), Mat4::translate({0, 40, 0}) * slab, grey});
  r().submit({r().mesh(Primitive::Box), Mat4::translate({0, 2, -60}) * slab, grey});
  r().endFrame();
  ASSERT_EQ(r().lastGlError(), "");
  EXPECT_EQ(r().stats().shadowCasters, 2);
  const Image img = frame();
  const Vec3 overhead = worldToScreenPoint(cam, kWidth, kHeight, {0, 0, 0});
  const Vec3 inView = worldToScreenPoint(cam, kWidth, kHeight, {5, 0, 4});
  const Vec3 open = worldToScreenPoint(cam, kWidth, kHeight, {-5, 0, 4});
  const int sunny = at(img, int(open.x), int(open.y)).r;
  EXPECT_LT(at(img, int(overhead.x), int(overhead.y)).r, sunny / 2) << "the shadow of the caster out of view";
  EXPECT_LT(at(img, int(inView.x), int(inView.y)).r, sunny / 2) << "the shadow of the caster in view";
}

TEST_F(GlTest, AShadowFollowsItsCasterAndLeavesNothingBehind) {
  // Only the casters' part of the shadow map is redrawn each frame; what an earlier frame left in
  // the rest of it must not darken the ground. A frame that would draw the same map keeps it.
  const MaterialId grey = r().createMaterial(Material::lit({0.8f, 0.8f, 0.8f, 1}));
  const Camera cam = shadowScene(r(), Quat::euler(90, 0, 0), frontCamera());
  const Vec3 spots[] = {{-4, 0, 0}, {4, 0, 0}};
  const int order[] = {0, 0, 1, 1, 0};
  for (int frameNo = 0; frameNo < 5; ++frameNo) {
    const int spot = order[frameNo];
    const Vec3 box = spots[spot];
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::scale({3, 1, 3}), grey, 0, false});
    r().submit(
        {r().mesh(Primitive::Box), Mat4::trs(box + Vec3{0, 3, 0}, Quat::identity(), {2, 0.5f, 2}), grey});
    r().endFrame();
    ASSERT_EQ(r().lastGlError(), "");
    const Image img = frame();
    auto red = [&](Vec3 p) {
      const Vec3 s = worldToScreenPoint(cam, kWidth, kHeight, p);
      return at(img, int(s.x), int(s.y)).r;
    };
    const bool still = frameNo > 0 && order[frameNo - 1] == spot;
    EXPECT_EQ(r().stats().shadowDrawCalls, still ? 0 : 1) << "frame " << frameNo;
    const int shaded = red(box), left = red(spots[1 - spot]), open = red({0, 0, -6});
    EXPECT_GT(open, 150) << "frame " << frameNo;
    EXPECT_LT(shaded, open / 2) << "frame " << frameNo << ": under the slab";
    EXPECT_NEAR(left, open, 8) << "frame " << frameNo << ": where the slab was is lit again";
  }
}

TEST_F(GlTest, RedrawingOnlyAroundAMovingCasterGivesTheWholeMapsPicture) {
  // While the sun's box stays put only the blocks round a caster that moved are drawn again; the
  // still casters beside it and far from it must shade exactly as if the whole map were redrawn.
  const MaterialId grey = r().createMaterial(Material::lit({0.8f, 0.8f, 0.8f, 1}));
  const Camera cam = shadowScene(r(), Quat::euler(70, 30, 0), frontCamera());
  auto draw = [&](float moverX) {
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::scale({3, 1, 3}), grey, 0, false});
    r().submit(
        {r().mesh(Primitive::Box), Mat4::trs({-1.5f, 2, 0}, Quat::identity(), {1.5f, 0.5f, 1.5f}), grey});
    r().submit({r().mesh(Primitive::Cylinder), Mat4::trs({-20, 2, 25}, Quat::identity(), {2, 1, 2}), grey});
    r().submit(
        {r().mesh(Primitive::Sphere), Mat4::trs({moverX, 2.5f, 0.5f}, Quat::identity(), {1, 1, 1}), grey});
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  draw(4);
  Image moved;
  for (float x : {3.0f, 1.0f, -4.0f, 6.0f}) {
    moved = draw(x);
    EXPECT_GT(r().stats().shadowBlocks, 0) << "only round the sphere, at " << x;
  }
  // Another quality level and back makes a new map, drawn whole.
  r().setQuality(1);
  draw(6);
  r().setQuality(2);
  EXPECT_EQ(worstDifference(moved, draw(6)), 0);
  EXPECT_EQ(r().stats().shadowBlocks, 0) << "a new map is drawn whole";
}

TEST_F(GlTest, DenseFogHidesDistantObjectsInTheFogColour) {
  const MaterialId red = r().createMaterial(Material::lit(Color::red()));
  const Color fogColor{0.3f, 0.6f, 0.9f, 1};
  struct Case {
    FogMode mode;
    float density;
  };
  for (Case c : {Case{FogMode::Linear, 0}, Case{FogMode::Exponential, 0.08f},
                 Case{FogMode::ExponentialSquared, 0.05f}}) {
    Lighting light;
    light.fog = {true, c.mode, fogColor, c.density, 1.0f, 30.0f};
    r().setLighting(light);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(frontCamera());
    r().submit(
        {r().mesh(Primitive::Box), Mat4::trs({-2, 0, -5}, Quat::identity(), {1.5f, 1.5f, 1}), red});  // near
    r().submit({r().mesh(Primitive::Box), Mat4::trs({6, 0, 80}, Quat::identity(), {20, 20, 1}), red});  // far
    r().endFrame();
    const Image img = frame();
    const Camera cam = frontCamera();
    const Vec3 nearPx = worldToScreenPoint(cam, kWidth, kHeight, {-2, 0, -5.5f});
    const Vec3 farPx = worldToScreenPoint(cam, kWidth, kHeight, {6, 0, 79.5f});
    EXPECT_TRUE(near(at(img, int(farPx.x), int(farPx.y)), toRgba8(fogColor), 6))
        << int(c.mode) << " far: " << str(at(img, int(farPx.x), int(farPx.y)));
    EXPECT_GT(at(img, int(nearPx.x), int(nearPx.y)).r, 100) << int(c.mode) << " near stays red";
  }
}

TEST_F(GlTest, ReflectiveWaterKeywordChangesTheWater) {
  Material water;
  water.shader = ShaderKind::Water;
  water.set("_Color", Color{0.05f, 0.25f, 0.35f, 1}).set("_HorizonColor", Color{0.2f, 0.5f, 0.6f, 1});
  water.set("_WaveScale", 0.1f).set("WaveSpeed", Vec4{9, 4.5f, -8, -3.5f});
  const MaterialId waterId = r().createMaterial(water);
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", r().createCubemap(sky::solid({1, 0.9f, 0.2f, 1})));
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  r().setLighting(light);
  Camera cam = frontCamera();
  cam.position = {0, 3, -10};
  cam.rotation = Quat::euler(10, 0, 0);
  auto render = [&](bool reflective) {
    r().setKeyword(kKeywordReflectiveWater, reflective);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::scale({5, 1, 5}), waterId});
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return at(frame(), kWidth / 2, kHeight / 4);
  };
  const Rgba8 simple = render(false), reflective = render(true);
  r().setKeyword(kKeywordReflectiveWater, false);
  EXPECT_GT(reflective.r, simple.r + 40)
      << "reflects the yellow sky: " << str(simple) << " vs " << str(reflective);
  EXPECT_GT(simple.b, simple.r) << "simple water is blue-green " << str(simple);
}

// Over a large sea the water's two wave layers are folded into one map a frame; either way the
// surface must show ripples (not a flat normal) and they must move with the clock (folded anew).
TEST_F(GlTest, WaterWavesShowAndMoveWithTheClock) {
  Material water;
  water.shader = ShaderKind::Water;
  water.set("_Color", Color{0.05f, 0.25f, 0.35f, 1}).set("_HorizonColor", Color{0.6f, 0.8f, 0.9f, 1});
  water.set("_WaveScale", 0.1f).set("WaveSpeed", Vec4{9, 4.5f, -8, -3.5f});
  Material still = water;  // the same surface with flat normals
  still.set("_BumpMap", r().createTexture(Image(8, 8, {128, 128, 255, 255})));
  const MaterialId wavy = r().createMaterial(water), calm = r().createMaterial(still);
  Camera cam = frontCamera();
  cam.position = {0, 3, -10};
  cam.rotation = Quat::euler(20, 0, 0);
  auto render = [&](MaterialId id, float seconds) {
    r().setTime(seconds);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Plane), Mat4::scale({5, 1, 5}), id});
    r().endFrame();
    EXPECT_EQ(r().lastGlError(), "");
    return frame();
  };
  // Along a row across the near water: the ups and downs, and how much of it moved.
  auto rough = [](const Image& img, int y) {
    int sum = 0;
    for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x) sum += std::abs(at(img, x + 1, y).g - at(img, x, y).g);
    return sum;
  };
  for (bool folded : {true, false}) {
    QualitySettings q = QualitySettings::forLevel(1);
    q.foldWavesFromPixels = folded ? 0 : 1L << 40;
    r().setQuality(q);
    const Image a = render(wavy, 0.0f), b = render(wavy, 2.0f), c = render(calm, 0.0f);
    int moved = 0;
    const int y = kHeight / 4;
    for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x) moved += std::abs(at(a, x, y).g - at(b, x, y).g) > 2;
    EXPECT_GT(rough(a, y), 3 * rough(c, y) + 20)
        << "folded " << folded << ": ripples against a calm surface: " << rough(a, y) << " / " << rough(c, y);
    EXPECT_GT(moved, kWidth / 8) << "folded " << folded << ": the waves scroll";
  }
  r().setQuality(1);
  r().setTime(0.0f);
}

TEST_F(GlTest, EveryMaterialKindAndFeatureRendersWithoutGlErrors) {
  Material lit = Material::lit(Color::white());
  lit.set("_MainTex", r().createTexture(texture::checker(Color::white(), {0.6f, 0.6f, 0.6f, 1})));
  lit.set("_EmissionColor", Color{0.2f, 0, 0, 1})
      .set("_EmissionMap", r().createTexture(texture::noise(Color::black(), Color::white())));
  lit.set("_Glossiness", 0.7f).set("_MainTex_ST", Vec4{2, 2, 0, 0});
  Material glass;
  glass.shader = ShaderKind::Transparent;
  glass.set("_Color", Color{0.5f, 0.8f, 1.0f, 0.4f});
  Material water;
  water.shader = ShaderKind::Water;
  water.set("_RefractionTex", r().createRenderTarget(32, 32));
  Material road = Material::unlit(Color::white());
  road.set("_MainTex", r().createTexture(texture::roadStripes({0.2f, 0.2f, 0.2f, 1}, Color::white())));
  road.doubleSided = true;
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", r().createCubemap(sky::day({}, 32)))
      .set("_Cubemap2", r().createCubemap(sky::night(32)));
  skyMat.set("_Lerp", 0.3f).set("_Rotation", 45.0f);
  const MaterialId ids[] = {r().createMaterial(lit), r().createMaterial(glass), r().createMaterial(water),
                            r().createMaterial(road)};
  Lighting light;
  light.skybox = r().createMaterial(skyMat);
  light.fog.enabled = true;
  light.pointLights = {
      {{2, 1, 0}, Color::red(), 2, 6}, {{-2, 1, 0}, Color::blue(), 2, 6}, {{0, 1, 3}, Color::white(), 1, 4}};
  r().setLighting(light);
  const TextureId target = r().createRenderTarget(96, 64);
  Model car;  // a tiny composition: body, cabin, four wheels
  car.parts.push_back({r().mesh(Primitive::Box), Mat4::scale({2, 0.6f, 4}), ids[0]});
  car.parts.push_back(
      {r().mesh(Primitive::Box), Mat4::trs({0, 0.6f, -0.3f}, Quat::identity(), {1.8f, 0.6f, 2}), ids[1]});
  for (int i = 0; i < 4; ++i)
    car.parts.push_back({r().mesh(Primitive::Cylinder),
                         Mat4::trs({i % 2 ? 1.0f : -1.0f, -0.3f, i / 2 ? 1.3f : -1.3f}, Quat::euler(0, 0, 90),
                                   {0.7f, 0.15f, 0.7f}),
                         ids[0], Color::black()});
  const Model baked = r().bakeStatic(car);
  EXPECT_EQ(baked.parts.size(), 3u) << "one merged mesh per material and tint";
  for (int quality : {0, 1, 2}) {
    r().setQuality(quality);
    for (FogMode fog : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
      r().lighting().fog.mode = fog;
      r().setTime(1.5f);
      r().setKeyword(kKeywordReflectiveWater, fog == FogMode::Exponential);
      Camera cam = frontCamera();
      cam.clear = ClearMode::Skybox;
      cam.position = {0, 4, -12};
      cam.rotation = Quat::euler(15, 0, 0);
      Camera inset = cam;
      inset.target = target;
      inset.orthographic = true;
      Camera overlay = cam;
      overlay.viewport = {0.7f, 0.7f, 0.3f, 0.3f};
      overlay.clear = ClearMode::DepthOnly;
      overlay.depth = 1;
      r().beginFrame(kWidth, kHeight);
      r().addCamera(cam);
      r().addCamera(inset);
      r().addCamera(overlay);
      r().submit({r().mesh(Primitive::Plane), Mat4::translate({0, -1, 0}), ids[3]});
      r().submit(
          {r().mesh(Primitive::Plane), Mat4::trs({0, -0.9f, 20}, Quat::identity(), {2, 1, 1}), ids[2]});
      r().submit(car, Mat4::translate({-3, 0, 0}));
      r().submit(baked, Mat4::translate({3, 0, 0}));
      for (Primitive p : {Primitive::Sphere, Primitive::Capsule, Primitive::Cone, Primitive::Quad})
        r().submit({r().mesh(p), Mat4::translate({static_cast<int>(p) * 1.5f - 6, 1, 4}), ids[0]});
      UiPainter& ui = r().ui();
      ui.image({4, 4, 96, 64}, target);
      ui.filledImage({110, 4, 40, 40}, r().whiteTexture(), FillMethod::Radial360, 0.7f, 2, true,
                     Color::yellow());
      ButtonLook look;
      ui.button({160, 4, 80, 30}, look, ButtonState::Pressed);
      ui.icon({250, 4, 32, 32}, Icon::Gear, Color::white());
      ui.pushClip({0, 150, 160, 30});
      TextStyle ts;
      ts.font = kFontBold;
      ts.size = 18;
      ui.text({4, 150, 300, 30}, "Rescue \xE2\x82\xAC 100", ts);
      ui.popClip();
      r().endFrame();
      EXPECT_EQ(r().lastGlError(), "") << "quality " << quality << " fog " << int(fog);
      const Image img = frame();
      EXPECT_NE(at(img, kWidth / 2, kHeight / 2), (Rgba8{0, 0, 0, 255})) << "quality " << quality;
    }
  }
  r().setKeyword(kKeywordReflectiveWater, false);
}

TEST_F(GlTest, ScreenshotWritesAPngOfTheFrame) {
  r().beginFrame(kWidth, kHeight);
  r().ui().rect({0, 0, 100, 50}, Color::red());
  r().ui().rect({100, 50, 50, 50}, Color::blue());
  r().endFrame();
  const Image shown = r().readPixels();
  const auto path = std::filesystem::temp_directory_path() / "rm_screenshot_test.png";
  ASSERT_TRUE(r().screenshot(path.string()));
  const Image back = loadPng(path.string());
  std::filesystem::remove(path);
  ASSERT_EQ(back.width, kWidth);
  ASSERT_EQ(back.height, kHeight);
  EXPECT_TRUE(back.pixels == shown.pixels);
  EXPECT_EQ(back.at(10, kHeight - 10), (Rgba8{255, 0, 0, 255}))
      << "bottom rows of the frame are the last rows of the file";
  EXPECT_EQ(back.at(120, kHeight - 70), (Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(back.at(10, 10), (Rgba8{0, 0, 0, 255}));
}

TEST_F(GlTest, TheBeforeDrawHookSeesTheLastFrameWholeOncePerFrame) {
  // A window that swaps from the hook must still find the last frame in the back buffer there.
  r().setQuality(0);  // the scene is drawn offscreen and scaled, the window cleared apart from it
  r().beginFrame(kWidth, kHeight);
  r().ui().rect({0, 0, float(kWidth), float(kHeight)}, Color::red());
  r().endFrame();
  std::vector<Image> seen;
  r().setBeforeDraw([&] { seen.push_back(r().readPixels()); });
  Camera blue = frontCamera();
  blue.background = Color::blue();
  r().beginFrame(kWidth, kHeight);
  r().addCamera(blue);
  r().endFrame();
  r().setBeforeDraw(nullptr);
  ASSERT_EQ(r().lastGlError(), "");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(at(seen[0], 5, 5), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(at(seen[0], kWidth - 5, kHeight - 5), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(at(frame(), 5, 5), (Rgba8{0, 0, 255, 255}));
}

TEST_F(GlTest, WithTheBeforeDrawHookAFramesCopyAndUiWaitForTheNextFrameAndLookTheSame) {
  // The copy onto the window and the UI of a frame are drawn at the next beginFrame, after the
  // game's next update; what shows must be the frame as drawn at once, render-target images in its
  // UI included, even when the next frame redraws that target or changes the quality first.
  r().setQuality(0);
  const TextureId target = r().createRenderTarget(32, 32);
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  auto draw = [&](Color mirrorBackground, float quadX) {
    Camera mirror = frontCamera();
    mirror.target = target;
    mirror.background = mirrorBackground;
    r().beginFrame(kWidth, kHeight);
    r().addCamera(frontCamera());
    r().addCamera(mirror);
    r().submit({r().mesh(Primitive::Quad), Mat4::trs({quadX, 0, 0}, Quat::identity(), {3, 3, 1}), red});
    r().ui().image({10, 10, 60, 60}, target);
    r().ui().rect({200, 100, 40, 30}, {1, 1, 0, 0.5f});
    r().endFrame();
  };
  draw(Color::blue(), 0);
  const Image shownAtOnce = frame();
  draw(Color::green(), 2);
  const Image otherAtOnce = frame();

  std::vector<Image> seen;
  r().setBeforeDraw([&] { seen.push_back(r().readPixels()); });
  draw(Color::blue(), 0);
  EXPECT_EQ(r().stats().copyDrawCalls + r().stats().uiDrawCalls, 0) << "the window waits for them";
  draw(Color::green(), 2);  // its render target is drawn after the last frame's UI showed it
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].pixels == shownAtOnce.pixels);
  EXPECT_TRUE(frame().pixels == otherAtOnce.pixels) << "read-backs draw what is pending first";

  draw(Color::blue(), 0);
  r().setQuality(2);  // copied as drawn, at quality 0
  r().finishPicture();
  EXPECT_GT(r().stats().uiDrawCalls, 0) << "counted in the frame they show";
  r().setBeforeDraw(nullptr);
  EXPECT_TRUE(frame().pixels == shownAtOnce.pixels);
  EXPECT_EQ(r().lastGlError(), "");
  r().destroyTexture(target);
}

TEST_F(GlTest, TheBeforeDrawHookSeesEveryFrameOnceWhicheverOrderTheRendererTries) {
  // Now and then the renderer tries drawing the copy and UI at once instead of late: across its
  // switches every frame must reach the window whole, once, in its turn.
  r().setQuality(0);
  const MaterialId red = r().createMaterial(Material::unlit(Color::red()));
  std::vector<std::pair<Rgba8, Rgba8>> seen;  // a scene pixel and a UI pixel at each swap
  r().setBeforeDraw([&] {
    const Image img = r().readPixels();
    seen.push_back({at(img, kWidth / 2, kHeight / 2), at(img, 10, 10)});
  });
  auto colourOf = [](int i) { return Color{(i % 5) / 4.0f, 0, ((i + 2) % 3) / 2.0f, 1}; };
  const int frames = 150;  // two of the renderer's cycles and more
  for (int i = 0; i < frames; ++i) {
    Camera cam = frontCamera();
    cam.background = colourOf(i);
    r().beginFrame(kWidth, kHeight);
    r().addCamera(cam);
    r().submit({r().mesh(Primitive::Quad), Mat4::trs({0, 5, 0}, Quat::identity(), {1, 1, 1}), red});
    r().ui().rect({0, 0, 20, 20}, colourOf(i + 1));
    r().endFrame();
  }
  r().setBeforeDraw(nullptr);
  ASSERT_EQ(r().lastGlError(), "");
  ASSERT_EQ(seen.size(), static_cast<size_t>(frames));
  for (int i = 1; i < frames; ++i) {
    const Color scene = colourOf(i - 1), ui = colourOf(i);
    EXPECT_TRUE(near(seen[i].first, toRgba8(scene))) << "frame " << i - 1 << ": " << str(seen[i].first);
    EXPECT_TRUE(near(seen[i].second, toRgba8(ui))) << "frame " << i - 1 << ": " << str(seen[i].second);
  }
}
