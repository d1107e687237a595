/*
 * Checks the image code texel by texel: PNG files, procedural textures, cubemap skies and the icon
 * atlas. Each test builds its own images and reads them back through at(), where row 0 is the top
 * row. The tests share no state, and only the PNG test touches the disk. Cubemap faces are indexed
 * +X, -X, +Y, -Y, +Z, -Z, an order the sky checks depend on when they pick face 2 as straight up.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/Icons.h"
#include "engine/render/Image.h"
#include "engine/render/Sky.h"

using namespace rm;
using namespace rm::gfx;

TEST(Images, PngRoundTripKeepsEveryPixelAndReportsMissingFiles) {
  // The half-transparent second colour makes the round trip cover alpha as well as colour.
  Image img = texture::checker(Color::red(), Color{0, 0, 1, 0.5f}, 32, 4);
  img.at(0, 31) = Rgba8{1, 2, 3, 4};  // bottom-left stays where it was: rows are not flipped on disk
  const auto path = std::filesystem::temp_directory_path() / "rm_image_roundtrip.png";
  ASSERT_TRUE(savePng(path.string(), img));
  std::string error;
  const Image back = loadPng(path.string(), &error);
  ASSERT_EQ(back.width, 32);
  ASSERT_EQ(back.height, 32);
  EXPECT_TRUE(back.pixels == img.pixels);
  std::filesystem::remove(path);

  const Image missing = loadPng("/nonexistent/none.png", &error);
  EXPECT_TRUE(missing.empty());
  EXPECT_NE(error.find("none.png"), std::string::npos);
}

TEST(Images, ProceduralTexturesHaveTheirPattern) {
  const Image c = texture::checker(Color::white(), Color::black(), 64, 8);
  EXPECT_EQ(c.at(0, 0), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(c.at(8, 0), (Rgba8{0, 0, 0, 255}));
  // One square across and one down changes the colour twice, so it is white again.
  EXPECT_EQ(c.at(8, 8), (Rgba8{255, 255, 255, 255}));

  // The first colour is the bottom one. With 11 rows, row 5 is exactly halfway: 127.5, hence 128
  // give or take 1.
  const Image g = texture::gradient(Color::black(), Color::white(), 2, 11);
  EXPECT_EQ(g.at(0, 0).r, 255);  // top row is the top colour
  EXPECT_EQ(g.at(0, 10).r, 0);
  EXPECT_NEAR(g.at(1, 5).r, 128, 1);

  // Noise tiles: the left column continues the right one about as smoothly as inner columns do.
  const Image n = texture::noise(Color::black(), Color::white(), 64, 8.0f, 5);
  // Largest step in any row between two neighbouring columns: seam for the pair that meets when
  // the texture repeats, 63 and 0, inner for 31 and 32.
  int seam = 0, inner = 0;
  for (int y = 0; y < 64; ++y) {
    seam = std::max(seam, std::abs(n.at(0, y).r - n.at(63, y).r));
    inner = std::max(inner, std::abs(n.at(31, y).r - n.at(32, y).r));
  }
  // The added 8 leaves slack when the inner columns hardly differ; an inner step of 10 allows a
  // seam of 28.
  EXPECT_LE(seam, inner * 2 + 8);

  const Image road = texture::roadStripes({0.2f, 0.2f, 0.2f, 1}, Color::white(), 128, 256, 4);
  EXPECT_EQ(road.at(64, 10), (Rgba8{255, 255, 255, 255})) << "dashed centre line";
  // Same column as the dash, 30 rows lower. The 0.2 grey is about 51, well below 100.
  EXPECT_LT(road.at(64, 40).r, 100) << "gap between dashes";
  EXPECT_EQ(road.at(9, 40), (Rgba8{255, 255, 255, 255})) << "solid edge line";
  EXPECT_LT(road.at(30, 10).r, 100) << "tarmac between the lines";
}

TEST(Images, CubemapTexelsMapToTheirFaceDirections) {
  const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int f = 0; f < 6; ++f) {
    const Vec3 d = cubeDirection(f, 32, 32, 64);  // just past the centre
    EXPECT_GT(Vec3::dot(d, axes[f]), 0.999f) << "face " << f;
  }
  // +Z face: the first row (t = 0) looks up, the first column looks towards -X.
  EXPECT_GT(cubeDirection(4, 32, 0, 64).y, 0.6f);
  // The middle of a face's edge lies 45 degrees off its axis, a component of about 0.7, so 0.6
  // leaves some room.
  EXPECT_LT(cubeDirection(4, 0, 32, 64).x, -0.6f);

  const sky::DaySky look;
  const CubeImage day = sky::day(look, 64);
  // Find the texel facing the sun and check it shows the sun colour, and the zenith is sky blue.
  float best = -1;
  Rgba8 sunTexel;
  for (int f = 0; f < 6; ++f)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const float d = Vec3::dot(cubeDirection(f, x, y, 64), look.sunDirection.normalized());
        // The comma keeps both assignments under the if, so the texel always belongs to the best
        // direction so far.
        if (d > best) best = d, sunTexel = day.faces[f].at(x, y);
      }
  EXPECT_EQ(sunTexel, toRgba8(look.sun));
  const Rgba8 zenith = day.faces[2].at(32, 32);
  EXPECT_GT(zenith.b, zenith.r + 60);
  const Rgba8 storm = sky::overcast(true, 32).faces[2].at(16, 16);
  EXPECT_LT(storm.r + storm.g + storm.b, zenith.r + zenith.g + zenith.b);
  const Rgba8 nightZenith = sky::night(32).faces[2].at(3, 3);
  EXPECT_LT(nightZenith.r + nightZenith.g + nightZenith.b, 120);
}

TEST(Images, EveryIconIsDrawnInsideItsOwnCell) {
  const IconAtlas atlas = buildIconAtlas(48);
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    // Cells run left to right, then down, starting at the top-left of the atlas.
    const int ox = (i % atlas.columns) * atlas.cell, oy = (i / atlas.columns) * atlas.cell;
    long covered = 0, border = 0;
    for (int y = 0; y < atlas.cell; ++y)
      for (int x = 0; x < atlas.cell; ++x) {
        const int a = atlas.image.at(ox + x, oy + y).a;
        covered += a;
        if (x == 0 || y == 0 || x == atlas.cell - 1 || y == atlas.cell - 1) border += a;
      }
    // Alpha is summed, not counted, so a half-transparent edge pixel adds half a pixel of cover.
    const double fraction = covered / (255.0 * atlas.cell * atlas.cell);
    EXPECT_GT(fraction, 0.08) << "icon " << i << " is nearly empty";
    EXPECT_LT(fraction, 0.8) << "icon " << i << " fills its cell";
    EXPECT_EQ(border, 0) << "icon " << i << " touches its cell edge";
    const Rect uv = atlas.uv(static_cast<Icon>(i));
    EXPECT_NEAR(uv.x, ox / static_cast<float>(atlas.image.width), 1e-6f);
    // Texture v grows upwards while pixel rows grow downwards, so the top of a cell at row oy is v
    // = 1 - oy / height; the first row of icons ends at 1.
    EXPECT_NEAR(uv.y + uv.height, 1.0f - oy / static_cast<float>(atlas.image.height), 1e-6f);
  }
}
