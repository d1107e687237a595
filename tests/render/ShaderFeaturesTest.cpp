// Lighting features that shaders compile in only when a frame or a material uses them: each one,
// switched on, must still reach the picture.
#include "engine/render/Sky.h"
#include "render/GlFixture.h"

using namespace rm;
using namespace rm::gfx;
using rm::gfx::testing::GlTest;

TEST_F(GlTest, EachOptionalLightingFeatureAddsItsShare) {
  // A dark wall facing the camera, with no sun and no ambient light: black unless a feature lights it.
  struct Case {
    const char* name;
    void (*setUp)(Material& m, Lighting& l);
    int channel;  // 0 red, 1 green, 2 blue: which one the feature brightens
  };
  const Case cases[] = {
      {"a point light",
       [](Material&, Lighting& l) {
         l.pointLights = {{{0, 0, -1.5f}, Color::red(), 3, 6}};
       },
       0},
      {"the second of two point lights",
       [](Material&, Lighting& l) {
         l.pointLights = {{{0, 0, -1.5f}, Color::black(), 3, 6}, {{0, 0, -1.6f}, Color::green(), 3, 6}};
       },
       1},
      {"emission",
       [](Material& m, Lighting&) {
         m.set("_EmissionColor", Color{0, 0.6f, 0, 1});
       },
       1},
      {"gloss reflecting a blue sky", [](Material& m, Lighting&) { m.set("_Glossiness", 1.0f); }, 2},
      {"fog",
       [](Material&, Lighting& l) { l.fog = {true, FogMode::Linear, Color::blue(), 0.01f, 0.0f, 5.0f}; }, 2},
  };
  const TextureId blueSky = r().createCubemap(sky::solid(Color::blue()));
  Material skyMat;
  skyMat.shader = ShaderKind::Sky;
  skyMat.set("_Cubemap1", blueSky);
  const MaterialId skyId = r().createMaterial(skyMat);
  for (const Case& c : cases) {
    for (bool on : {false, true}) {
      Material wall = Material::lit(Color::white());
      Lighting light;
      light.sun.intensity = 0;
      light.ambientSky = light.ambientEquator = light.ambientGround = Color::black();
      light.skybox = skyId;
      if (on) c.setUp(wall, light);
      r().setLighting(light);
      r().setQuality(1);
      const MaterialId id = r().createMaterial(wall);
      r().beginFrame(kWidth, kHeight);
      r().addCamera(frontCamera());
      r().submit({r().mesh(Primitive::Quad), Mat4::scale({30, 30, 1}), id});
      r().endFrame();
      const Rgba8 p = at(frame(), kWidth / 2, kHeight / 2);
      const int v[] = {p.r, p.g, p.b};
      ASSERT_EQ(r().lastGlError(), "") << c.name;
      if (on)
        EXPECT_GT(v[c.channel], 25) << c.name << " lights the wall";
      else
        EXPECT_LT(v[0] + v[1] + v[2], 12) << c.name << ": without it the wall is black";
    }
  }
}
