// Frames per second of the renderer on a town-sized test scene: 1,500 lit parts (boxes and
// cylinders in 20 materials), day/night sky blend, fog and the sun's shadows, at 1280x720 in an
// offscreen window. One benchmark per quality level. Run under Xvfb (RM_GLES=1: on OpenGL ES 3.0):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" ./build/release/bench/rescue-bench
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sky.h"
#include "engine/window/Window.h"

namespace {

using namespace rm;
using namespace rm::gfx;

constexpr int kWidth = 1280, kHeight = 720, kParts = 1500, kMaterials = 20;

// Once set-up has succeeded, everything the frames need sits here. A null renderer marks a failed
// set-up, with the reason in error. The items refer to meshes and materials made by this renderer,
// so they belong with it alone.
struct Scene {
  std::unique_ptr<window::Window> window;
  std::unique_ptr<Renderer> renderer;
  std::vector<DrawItem> items;
  Lighting lighting;
  std::string error;
};

// The static local runs the lambda on the first call only, so all quality levels draw the same
// scene and a failed set-up is not retried. The object is never deleted.
Scene* scene() {
  static Scene* s = [] {
    auto* sc = new Scene();
    if (!window::Window::displayAvailable()) {
      sc->error = "no display: " + window::Window::lastError();
      return sc;
    }
    bool gles = false;
    if (!window::Window::glesFromEnvironment(gles, sc->error)) return sc;
    sc->window =
        window::Window::createOffscreen(kWidth, kHeight, gles ? window::GlApi::Es : window::GlApi::Core);
    if (!sc->window) {
      sc->error = window::Window::lastError();
      return sc;
    }
    sc->renderer = Renderer::create(&sc->error);
    if (!sc->renderer) return sc;
    Renderer& r = *sc->renderer;
    std::vector<MaterialId> mats;
    for (int i = 0; i < kMaterials; ++i) {
      const float h = i / float(kMaterials);
      // Spreads the colours over the materials: i = 7 gives h = 0.35, so red 0.575, green 0.625
      // and blue 0.6.
      Material m = Material::lit({0.4f + 0.5f * h, 0.8f - 0.5f * h, 0.3f + 0.3f * ((i * 7) % 5) / 4.0f, 1});
      if (i % 4 == 0)
        m.set("_MainTex", r.createTexture(texture::checker(Color::white(), {0.7f, 0.7f, 0.7f, 1}, 64, 4)));
      if (i % 5 == 0) m.set("_Glossiness", 0.5f);
      mats.push_back(r.createMaterial(m));
    }
    // Streets of blocks: buildings (boxes) with poles, tanks and trees (cylinders) between them.
    uint32_t seed = 12345;
    auto rnd = [&] {
      // A fixed seed and wrapping 32-bit arithmetic give the same town on every run. Dropping the
      // low 8 bits leaves 24, so the result lies in [0, 1). One extra draw would shift all later
      // parts and make timings incomparable.
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < kParts; ++i) {
      const bool box = i % 2 == 0;
      // Fifty columns 4 apart and thirty rows 6 apart, each jittered by less than 1: part 1499
      // lands at x = 96 and z = 154 plus jitter.
      const float x = (i % 50) * 4.0f - 100.0f + rnd();
      const float z = (i / 50) * 6.0f - 20.0f + rnd();
      const float h = box ? 1.0f + rnd() * 8.0f : 0.5f + rnd() * 2.0f;
      const Vec3 size = box ? Vec3{1.5f + rnd() * 2, h, 1.5f + rnd() * 2} : Vec3{0.6f, h * 0.5f, 0.6f};
      // kMaterials is even, so boxes get only the even materials and cylinders only the odd ones.
      sc->items.push_back({r.mesh(box ? Primitive::Box : Primitive::Cylinder),
                           Mat4::trs({x, h * 0.5f, z}, Quat::euler(0, rnd() * 90, 0), size),
                           mats[i % kMaterials]});
    }
    sc->items.push_back({r.mesh(Primitive::Plane), Mat4::scale({30, 1, 30}), mats[3], 0, false});
    Material skyMat;
    skyMat.shader = ShaderKind::Sky;
    skyMat.set("_Cubemap1", r.createCubemap(sky::day())).set("_Cubemap2", r.createCubemap(sky::night()));
    skyMat.set("_Lerp", 0.25f);
    sc->lighting.skybox = r.createMaterial(skyMat);
    sc->lighting.fog = {true, FogMode::ExponentialSquared, {0.7f, 0.78f, 0.85f, 1}, 0.006f, 0, 300};
    return sc;
  }();
  return s;
}

void BM_RenderTownScene(benchmark::State& state) {
  Scene* sc = scene();
  // The null renderer covers each way set-up can fail. Returning here keeps the loop from
  // dereferencing it.
  if (!sc->renderer) {
    state.SkipWithError(sc->error.c_str());
    return;
  }
  Renderer& r = *sc->renderer;
  // The renderer outlives each run, so quality must be set again or the previous run's level would
  // carry over.
  r.setLighting(sc->lighting);
  r.setQuality(static_cast<int>(state.range(0)));
  Camera cam;
  cam.fieldOfView = 60;
  cam.farClip = 500;
  cam.clear = ClearMode::Skybox;
  int frame = 0;
  FrameStats stats;
  for (auto _ : state) {
    // A slow drive down the main street so culling and shadow fitting change every frame.
    const float t = (frame++ % 600) / 600.0f;
    // The path repeats every 600 frames: frame 300 has t = 0.5, which puts x at 0 and the yaw at
    // 20 degrees.
    cam.position = {-60.0f + 120.0f * t, 12.0f, -45.0f};
    cam.rotation = Quat::euler(18, 10.0f + 20.0f * t, 0);
    r.beginFrame(kWidth, kHeight);
    r.addCamera(cam);
    for (const DrawItem& it : sc->items) r.submit(it);
    r.ui().rect({20, 660, 200, 40}, {0, 0, 0, 0.5f});
    r.ui().text({30, 660, 190, 40}, "Time 02:15", TextStyle{});
    r.endFrame();
    sc->window->swapBuffers();
    r.finish();
    // Overwritten each frame, so the draw counters below describe the last frame, not an average.
    stats = r.stats();
  }
  // One iteration is one frame, so 180 iterations in 3 s report 60.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
  state.counters["shadowDraws"] = stats.shadowDrawCalls;
  const std::string err = r.lastGlError();
  if (!err.empty()) state.SkipWithError(err.c_str());
}

// Wall-clock time is used because CPU time would miss waiting on the display driver.
BENCHMARK(BM_RenderTownScene)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("quality")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
