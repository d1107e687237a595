// The renderer on OpenGL ES 3.0 next to desktop GL 3.3 core: every shader variant builds on both,
// and an ES context draws the frame a core context draws. (RM_GLES=1 runs the other GL tests on ES.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Shaders.h"
#include "engine/window/Window.h"

using namespace rm;
using namespace rm::gfx;
using rm::window::GlApi;
using rm::window::Window;

TEST(Gles, EveryShaderVariantBuildsOnCoreAndEs) {
  if (!Window::displayAvailable()) GTEST_SKIP() << "no display: " << Window::lastError();
  // Each program with none of its switches, each one alone and all of them at once (once per fog
  // mode, which exclude each other): a construct one GLSL dialect refuses shows in one of these.
  struct Kind {
    const char* name;
    const char* vertex;
    const char* fragment;
    std::vector<std::string> switches;
  };
  const std::vector<std::string> fogs = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
  const Kind kinds[] = {
      {"lit",
       shaders::kSceneVertex,
       shaders::kLitFragment,
       {"SHADOWS", "MAIN_TEX", "EMISSION", "GLOSS", "POINT_LIGHTS 4", "DOUBLE_SIDED", "TRANSPARENT", "FLAT"}},
      {"unlit", shaders::kSceneVertex, shaders::kUnlitFragment, {"MAIN_TEX"}},
      {"water",
       shaders::kSceneVertex,
       shaders::kWaterFragment,
       {"REFRACTION_TEX", "REFLECTION_TEX", "MAIN_TEX", "BAKED_WAVES", kKeywordReflectiveWater}},
      {"wavebake", shaders::kCopyVertex, shaders::kWaveBakeFragment, {}},
      {"sky", shaders::kSkyVertex, shaders::kSkyFragment, {}},
      {"skyblend", shaders::kSkyBlendVertex, shaders::kSkyBlendFragment, {}},
      {"depth", shaders::kDepthVertex, shaders::kDepthFragment, {}},
      {"ui", shaders::kUiVertex, shaders::kUiFragment, {"PLAIN", "UNDER"}},
  };
  for (GlApi api : {GlApi::Core, GlApi::Es}) {
    const char* apiName = api == GlApi::Es ? "ES" : "core";
    auto win = Window::createOffscreen(16, 16, api);
    if (!win && api == GlApi::Core) GTEST_SKIP() << "no OpenGL 3.3 core context: " << Window::lastError();
    ASSERT_NE(win, nullptr) << Window::lastError();
    ASSERT_EQ(gl::contextIsEs(), api == GlApi::Es);
    const std::string header = gl::shaderHeader(api == GlApi::Es);
    for (const Kind& k : kinds) {
      std::vector<std::vector<std::string>> variants = {{}};
      for (const std::string& s : k.switches) variants.push_back({s});
      if (k.vertex != shaders::kSceneVertex && k.switches.size() > 1) variants.push_back(k.switches);
      if (k.vertex == shaders::kSceneVertex)
        for (const std::string& fog : fogs) {
          variants.push_back({fog});
          std::vector<std::string> all = k.switches;
          all.push_back(fog);
          variants.push_back(all);
        }
      for (const auto& defines : variants) {
        std::string name = std::string(apiName) + ": " + k.name;
        for (const std::string& d : defines) name += " " + d;
        gl::Program p;
        EXPECT_EQ(p.build(header, k.vertex, k.fragment, defines), "") << name;
      }
    }
    EXPECT_EQ(gl::drainErrors(), "") << apiName;
  }
}

namespace {

constexpr int kW = 192, kH = 108;

// One frame of everything the renderer draws (lit, glossy, emissive, double-sided, transparent,
// reflective water, point lights, shadows through 4x MSAA, exp2 fog, a cross-faded turned sky,
// a render target shown in the UI, text and a button) on a fresh hidden window of the given API.
// Empty, with `why` set, when the window or the renderer cannot be had.
Image drawEverything(GlApi api, std::string& why, std::string& glError) {
  auto win = Window::createOffscreen(kW, kH, api);
  if (!win) {
    why = Window::lastError();
    return {};
  }
  auto r = Renderer::create(&why);
  if (!r) return {};
  Material lit = Material::lit({0.9f, 0.8f, 0.6f, 1});
  lit.set("_MainTex", r->createTexture(texture::checker(Color::white(), {0.5f, 0.5f, 0.5f, 1})));
  Material glossy = Material::lit({0.3f, 0.4f, 0.9f, 1});
  glossy.set("_Glossiness", 0.8f).set("_EmissionColor", Color{0.2f, 0, 0, 1});
  Material leaf = Material::lit({0.2f, 0.8f, 0.2f, 1});
  leaf.doubleSided = true;
  Material glass;
  glass.shader = ShaderKind::Transparent;
  glass.set("_Color", Color{0.6f, 0.9f, 1.0f, 0.4f});
  Material water;
  water.shader = ShaderKind::Water;
  water.keywords.insert(kKeywordReflectiveWater);
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", r->createCubemap(sky::day({}, 32)))
      .set("_Cubemap2", r->createCubemap(sky::night(32)));
  skyMat.set("_Lerp", 0.4f).set("_Rotation", 30.0f);
  Lighting light;
  light.skybox = r->createMaterial(skyMat);
  light.fog = {true, FogMode::ExponentialSquared, {0.6f, 0.6f, 0.7f, 1}, 0.02f};
  light.pointLights = {{{1, 1, -1}, Color::red(), 2, 5}};
  r->setLighting(light);
  QualitySettings q = QualitySettings::forLevel(2);
  q.msaaSamples = 4;
  r->setQuality(q);
  r->setTime(2.0f);
  const TextureId target = r->createRenderTarget(48, 32);
  Camera cam;
  cam.position = {0, 3, -9};
  cam.rotation = Quat::euler(15, 0, 0);
  Camera inset = cam;
  inset.target = target;
  inset.clear = ClearMode::SolidColor;
  r->beginFrame(kW, kH);
  r->addCamera(cam);
  r->addCamera(inset);
  r->submit({r->mesh(Primitive::Plane), Mat4::translate({0, 0, 0}), r->createMaterial(lit)});
  r->submit({r->mesh(Primitive::Plane), Mat4::trs({0, 0.05f, 12}, Quat::identity(), {2, 1, 1}),
             r->createMaterial(water)});
  r->submit({r->mesh(Primitive::Box), Mat4::translate({-1.5f, 0.5f, 0}), r->createMaterial(lit)});
  r->submit({r->mesh(Primitive::Sphere), Mat4::translate({1.5f, 1, 0}), r->createMaterial(glossy)});
  r->submit({r->mesh(Primitive::Quad), Mat4::trs({0, 1, 2}, Quat::euler(0, 180, 0), {1.5f, 1.5f, 1}),
             r->createMaterial(leaf)});
  r->submit({r->mesh(Primitive::Box), Mat4::trs({0, 0.8f, -2}, Quat::identity(), {1, 1.6f, 0.2f}),
             r->createMaterial(glass)});
  UiPainter& ui = r->ui();
  ui.image({4, 4, 48, 32}, target);
  ui.button({60, 4, 60, 24}, ButtonLook{}, ButtonState::Normal);
  TextStyle ts;
  ts.size = 14;
  ui.text({60, 80, 130, 24}, "Rescue 42", ts);
  r->endFrame();
  glError = r->lastGlError();
  Image img = r->readPixels();
  r.reset();  // the renderer's GL objects go while their context is still there
  return img;
}

}  // namespace

TEST(Gles, EsContextDrawsTheFrameACoreContextDraws) {
  if (!Window::displayAvailable()) GTEST_SKIP() << "no display: " << Window::lastError();
  std::string why, error;
  const Image core = drawEverything(GlApi::Core, why, error);
  if (core.empty()) GTEST_SKIP() << "no OpenGL 3.3 core context: " << why;
  EXPECT_EQ(error, "") << "core";
  const Image es = drawEverything(GlApi::Es, why, error);
  ASSERT_FALSE(es.empty()) << why;
  EXPECT_EQ(error, "") << "ES";
  ASSERT_EQ(es.width, core.width);
  ASSERT_EQ(es.height, core.height);
  // Same shaders on the same rasterizer: rounding apart at most, on nearly every pixel.
  int differing = 0, worst = 0;
  for (size_t i = 0; i < core.pixels.size(); ++i) {
    const Rgba8 a = core.pixels[i], b = es.pixels[i];
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    worst = std::max(worst, d);
    if (d > 2) ++differing;
  }
  EXPECT_LE(differing, static_cast<int>(core.pixels.size() / 1000)) << "worst channel difference " << worst;
  EXPECT_LE(worst, 24);
  if (const char* dir = std::getenv("RM_SHOT_DIR")) {
    savePng(std::string(dir) + "/everything_core.png", core);
    savePng(std::string(dir) + "/everything_es.png", es);
  }
}
