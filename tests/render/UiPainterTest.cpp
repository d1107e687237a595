/*
 * Draws shapes, images and text through a UiPainter and checks the vertices and commands it
 * records, without a graphics context. Texture ids are plain numbers, and a callback in place of
 * the real upload counts the glyph pages sent. Drawing calls append vertices in order, and a
 * command covers a run of them that can be drawn together, so the tests read both lists after
 * drawing. Calling reset() empties them between cases and sets the frame size, which decides what
 * counts as a veil. Areas and colours are compared with values worked out separately here.
 */
#include <gtest/gtest.h>

#include "engine/render/UiPainter.h"

using namespace rm;
using namespace rm::gfx;

namespace {

constexpr TextureId kWhite{1}, kCircle{2}, kIcons{3}, kPhoto{10};

class Painter : public ::testing::Test {
 protected:
  // Fonts, icons and counters are declared before the painter because members are built in that
  // order, and the painter is given the first two and a callback that uses the counters.
  FontLibrary fonts;
  IconAtlas icons = buildIconAtlas(32);
  int uploads = 0, reuploads = 0;
  // A null `replace` asks for a new texture, numbered from 101 so that it cannot clash with the
  // fixed ids above. Otherwise the page is sent again under the id it has.
  UiPainter ui{fonts, {kWhite, kCircle, kIcons, &icons}, [this](const Image&, TextureId replace) {
                 if (replace) {
                   ++reuploads;
                   return replace;
                 }
                 ++uploads;
                 return TextureId{static_cast<uint32_t>(100 + uploads)};
               }};

  // Sums triangle areas whatever their winding. Overlaps count twice, so a fill that covers a spot
  // twice shows up as too large. `firstVertex` must be the start of a triangle.
  float area(size_t firstVertex = 0) const {
    float a = 0;
    const auto& v = ui.vertices();
    for (size_t i = firstVertex; i + 2 < v.size(); i += 3) {
      const Vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
  }
  // The mean of the vertices, not the true centre of area: corners shared by several triangles
  // weigh more. It serves only to tell on which side a fill lies, and needs at least one vertex.
  Vec2 centroid() const {
    Vec2 c;
    for (const UiVertex& v : ui.vertices()) c += v.position;
    return c / static_cast<float>(ui.vertices().size());
  }
};

// Independent oracle for radial fills: count sample points whose angle from the origin side,
// measured in the fill direction, is within amount * 360 degrees.
float sampledRadialArea(Rect r, float amount, int origin, bool clockwise) {
  // Degrees by origin with y upwards: 0 bottom, 1 right, 2 top, 3 left.
  const float start[] = {-90, 0, 90, 180};
  const int n = 800;
  long inside = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Samples sit at cell centres and are scaled to the real rect, so on a wide rect the angles
      // are those seen on screen and not those of a square.
      const float x = (i + 0.5f) / n * r.width - r.width / 2, y = (j + 0.5f) / n * r.height - r.height / 2;
      float a = std::atan2(y, x) * kRad2Deg - start[origin];
      // atan2 grows anticlockwise, so a clockwise fill measures the negated angle. From the top, a
      // point straight to the right gives 0 - 90 = -90, turned to 90, which is just inside a
      // quarter.
      if (clockwise) a = -a;
      // The angle can be as low as -360 here; adding 720 keeps it positive, since fmod would keep
      // a minus sign.
      a = std::fmod(a + 720.0f, 360.0f);
      if (a <= amount * 360.0f) ++inside;
    }
  return r.width * r.height * inside / static_cast<float>(n * n);
}

}  // namespace

TEST_F(Painter, BatchesUntilTheTextureClipOrOpacityChanges) {
  ui.rect({0, 0, 10, 10}, Color::red());
  ui.rect({20, 0, 10, 10}, Color::blue());
  ui.image({0, 20, 10, 10}, kPhoto);
  ui.image({20, 20, 10, 10}, kPhoto);
  ui.pushClip({0, 0, 50, 50});
  ui.image({40, 20, 10, 10}, kPhoto);
  ui.pushClip({25, 25, 100, 100});
  ui.rect({30, 30, 5, 5}, Color::green());
  ui.popClip();
  ui.popClip();
  ui.rect({0, 0, 1, 1}, Color::white());
  // Same texture and clip as the rect before, but it has to blend, so it starts a new command; the
  // solid one after it starts another.
  ui.rect({0, 0, 1, 1}, Color{0, 0, 0, 0.5f});
  ui.image({0, 0, 1, 1}, TextureId{}, Color::black());
  const auto& cmds = ui.commands();
  ASSERT_EQ(cmds.size(), 7u);
  EXPECT_EQ(cmds[0].texture, kWhite);
  // Two quads of six vertices, so both rects share the command although their colours differ.
  EXPECT_EQ(cmds[0].count, 12u);
  EXPECT_EQ(cmds[1].texture, kPhoto);
  EXPECT_EQ(cmds[1].count, 12u);
  EXPECT_TRUE(cmds[2].clipped);
  EXPECT_EQ(cmds[3].clip, (Rect{25, 25, 25, 25})) << "nested clips intersect";
  EXPECT_FALSE(cmds[4].clipped);
  EXPECT_TRUE(cmds[0].opaque && cmds[4].opaque) << "solid rects need no blending";
  EXPECT_FALSE(cmds[1].opaque || cmds[5].opaque) << "images and translucent rects blend";
  EXPECT_TRUE(cmds[6].opaque) << "an image without a texture is a solid rect";
  // The last command ends where the vertices do, so none is left undrawn.
  EXPECT_EQ(cmds[6].first + cmds[6].count, ui.vertices().size());
}

TEST_F(Painter, OpaqueRectsAreTheSolidAreasLeftInsideTheirClips) {
  ui.rect({0, 0, 100, 50}, Color::black());
  ui.rect({0, 60, 100, 40}, Color{0, 0, 0, 0.5f});  // translucent
  ui.image({0, 120, 200, 200}, kPhoto);             // textured
  // Its area of 1000 exceeds the 800 of the clipped rect that is kept, so it is the narrow side
  // that rules it out.
  ui.rect({300, 0, 10, 100}, Color::red());         // too thin to be worth masking
  ui.pushClip({250, 0, 40, 40});
  ui.rect({200, 20, 300, 300}, Color::green());
  ui.popClip();
  const std::vector<Rect> rects = ui.opaqueRects();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0], (Rect{0, 0, 100, 50})) << "largest first";
  EXPECT_EQ(rects[1], (Rect{250, 20, 40, 20})) << "cut to its clip";
  EXPECT_EQ(ui.opaqueRects(1).size(), 1u);
}

TEST_F(Painter, VeilsFoldIntoEverythingDrawnBeforeThem) {
  const Color dim{0.1f, 0.2f, 0.3f, 0.6f}, haze{1, 1, 1, 0.25f};
  ui.reset({200, 100});
  ui.rect({10, 10, 20, 20}, Color::red());        // 0: HUD under both veils
  ui.rect({-5, -5, 210, 110}, dim);               // 1: veil, even when it overhangs the frame
  ui.image({0, 0, 200, 100}, kPhoto, haze);       // 2: textured: not a veil
  ui.image({0, 0, 200, 100}, TextureId{}, haze);  // 3: veil
  ui.rect({0, 0, 200, 99}, dim);                  // 4: leaves a row uncovered
  ui.pushClip({0, 0, 100, 100});
  ui.rect({0, 0, 200, 100}, dim);  // 5: clipped to half the frame
  ui.popClip();
  ui.rect({0, 0, 200, 100}, Color{0, 0, 0, 1});  // 6: opaque
  const auto& cmds = ui.commands();
  // Commands 3 and 4 agree in texture, clip and opacity; only the veil keeps them apart.
  ASSERT_EQ(cmds.size(), 7u) << "a veil never shares a command";
  for (size_t i = 0; i < cmds.size(); ++i) EXPECT_EQ(cmds[i].veil, i == 1 || i == 3) << "command " << i;

  // Blending the veils one after the other, as the screen would.
  auto blend = [](Color under, Color over) {
    return Color{under.r * (1 - over.a) + over.r * over.a, under.g * (1 - over.a) + over.g * over.a,
                 under.b * (1 - over.a) + over.b * over.a, under.a};
  };
  const Color scene{0.8f, 0.4f, 0.1f, 1};
  // Comes before `under` is read below. For red, 0.8 becomes 0.8 * 0.4 + 0.1 * 0.6 = 0.38 under
  // dim, then 0.38 * 0.75 + 0.25 = 0.535 under haze, and the one folded veil must give the same.
  const Veil folded = ui.foldVeils();
  const Color expected = blend(blend(scene, dim), haze), got = folded.apply(scene);
  EXPECT_NEAR(got.r, expected.r, 1e-6f);
  EXPECT_NEAR(got.g, expected.g, 1e-6f);
  EXPECT_NEAR(got.b, expected.b, 1e-6f);
  EXPECT_EQ(cmds[0].under, folded) << "the HUD lies under both";
  EXPECT_EQ(cmds[2].under, Veil::of(haze));
  EXPECT_EQ(cmds[4].under, Veil{}) << "nothing veils what comes after the last veil";

  ui.reset();
  ui.rect({0, 0, 200, 100}, dim);
  EXPECT_FALSE(ui.commands()[0].veil) << "without a frame size nothing is known to cover it";
}

TEST_F(Painter, FilledImagesCoverTheirAmountOfTheRect) {
  const Rect r{100, 100, 200, 80};
  struct Case {
    FillMethod method;
    float amount;
    int origin;
    bool clockwise;
    Vec2 centroidSide;  // sign of the filled part's centre relative to the rect centre (0: any)
  };
  // For straight fills origin 0 is the left or bottom side and 1 the right or top. The radial
  // cases with {0, 0} check the area alone.
  const Case cases[] = {
      {FillMethod::Horizontal, 0.25f, 0, true, {-1, 0}}, {FillMethod::Horizontal, 0.25f, 1, true, {1, 0}},
      {FillMethod::Vertical, 0.5f, 0, true, {0, -1}},    {FillMethod::Vertical, 0.1f, 1, true, {0, 1}},
      {FillMethod::Radial360, 0.25f, 2, true, {1, 1}},   {FillMethod::Radial360, 0.25f, 2, false, {-1, 1}},
      {FillMethod::Radial360, 0.5f, 0, true, {-1, 0}},   {FillMethod::Radial360, 0.6f, 1, false, {0, 0}},
      {FillMethod::Radial360, 0.93f, 3, true, {0, 0}},   {FillMethod::Radial360, 1.0f, 0, true, {0, 0}},
  };
  for (const Case& c : cases) {
    ui.reset();
    ui.filledImage(r, kPhoto, c.method, c.amount, c.origin, c.clockwise);
    const float expected = c.method == FillMethod::Radial360
                               ? sampledRadialArea(r, c.amount, c.origin, c.clockwise)
                               : r.width * r.height * c.amount;
    EXPECT_NEAR(area(), expected, expected * 4e-3f)
        << int(c.method) << " amount " << c.amount << " origin " << c.origin;
    const Vec2 d = centroid() - r.center();
    if (c.centroidSide.x != 0) {
      EXPECT_GT(d.x * c.centroidSide.x, 0) << int(c.method) << " origin " << c.origin;
    }
    if (c.centroidSide.y != 0) {
      EXPECT_GT(d.y * c.centroidSide.y, 0) << int(c.method) << " origin " << c.origin;
    }
    // A partial fill cuts the image off and does not squeeze it: x = 150 in this rect shows u =
    // (150 - 100) / 200 = 0.25.
    for (const UiVertex& v : ui.vertices()) {  // uvs follow positions across the rect
      EXPECT_NEAR(v.uv.x, (v.position.x - r.x) / r.width, 1e-4f);
      EXPECT_NEAR(v.uv.y, (v.position.y - r.y) / r.height, 1e-4f);
    }
  }
  ui.reset();
  // Kept out of the table because the centroid of no vertices would divide by zero.
  ui.filledImage(r, kPhoto, FillMethod::Radial360, 0.0f);
  EXPECT_TRUE(ui.vertices().empty());
}

TEST_F(Painter, NineSliceKeepsCornersAndRoundedRectsClampTheirRadius) {
  ui.nineSlice({0, 0, 300, 100}, kPhoto, {64, 64}, {16, 8, 16, 8}, Color::white(), 2.0f);
  ASSERT_EQ(ui.vertices().size(), 9u * 6u);
  // First quad is the bottom-left corner: 32 x 16 pixels showing the texture's corner.
  const UiVertex& tr = ui.vertices()[2];
  EXPECT_EQ(tr.position, (Vec2{32, 16}));
  EXPECT_NEAR(tr.uv.x, 0.25f, 1e-6f);
  EXPECT_NEAR(tr.uv.y, 0.125f, 1e-6f);
  EXPECT_NEAR(area(), 300.0f * 100.0f, 1e-2f);

  ui.reset();
  ui.roundedRect({0, 0, 40, 20}, 50.0f, Color::white());  // radius clamps to half the height
  EXPECT_EQ(ui.commands()[0].texture, kCircle);
  EXPECT_EQ(ui.vertices()[2].position, (Vec2{10, 10}));
  // The whole 40 by 20 counts, because the corners are full quads and the circle texture does the
  // rounding.
  EXPECT_NEAR(area(), 800.0f, 1e-3f);

  ui.reset();
  ButtonLook look;
  look.base = {0.2f, 0.4f, 1.0f, 1.0f};
  for (ButtonState s : {ButtonState::Normal, ButtonState::Pressed, ButtonState::Disabled}) {
    ui.reset();
    ui.button({0, 0, 100, 40}, look, s);
    const Color c = ui.vertices()[0].color, t = look.tintFor(s);
    // The base has blue and alpha of 1, so these show the tint alone, while red shows it
    // multiplied by 0.2.
    EXPECT_FLOAT_EQ(c.b, t.b);
    EXPECT_FLOAT_EQ(c.a, t.a);
    EXPECT_FLOAT_EQ(c.r, 0.2f * t.r);
  }
}

TEST_F(Painter, TextUploadsOneAtlasPerFontAndSizeAndAgainOnceAFrameOnlyForNewGlyphs) {
  if (!fonts.get(kFontRegular)) GTEST_SKIP() << fonts.error();
  TextStyle style;
  style.size = 20;
  ui.text({0, 0, 300, 40}, "Score 120", style);
  ui.text({0, 40, 300, 40}, "Best 900", style);
  ui.text({0, 80, 300, 40}, "Level 7", style);
  EXPECT_EQ(uploads, 1);
  EXPECT_EQ(reuploads, 0) << "the page is sent again only before the frame is drawn";
  ui.uploadGlyphPages();
  EXPECT_EQ(reuploads, 1) << "B, s, t, 9, L, v, l and 7 were baked into the same page, sent once";
  // Each of these glyphs was baked by the strings above, so the page has not changed.
  ui.text({0, 40, 300, 40}, "Best 120", style);
  ui.uploadGlyphPages();
  EXPECT_EQ(reuploads, 1) << "nothing new";
  ASSERT_EQ(ui.commands().size(), 1u);
  // 8 + 7 + 6 + 7 glyphs from the four strings, the spaces left out.
  EXPECT_EQ(ui.vertices().size(), 6u * 28u) << "one quad per non-space glyph";
  style.font = kFontBold;
  ui.text({0, 80, 300, 40}, "GO", style);
  style.font = kFontRegular;
  style.size = 30;
  ui.text({0, 120, 300, 40}, "GO", style);
  // Bold at 20 and regular at 30 each need a page of their own, besides regular at 20.
  EXPECT_EQ(uploads, 3);
  EXPECT_EQ(ui.commands().size(), 3u);

  ui.reset();
  ui.icon({0, 0, 64, 64}, Icon::Star, Color::yellow());
  EXPECT_EQ(ui.commands()[0].texture, kIcons);
  EXPECT_EQ(ui.vertices()[0].uv, (Vec2{icons.uv(Icon::Star).x, icons.uv(Icon::Star).y}));
}

// A turned UI object (the prize wheel): what it drew turns about the pivot, keeps its area, and its
// solid rects stop counting as opaque while what was drawn before it still does.
TEST_F(Painter, TurnedDrawingTurnsAboutThePivotAndIsNoLongerOpaque) {
  ui.reset({200, 200});
  ui.rect({0, 0, 200, 40}, Color::red());
  const size_t first = ui.vertices().size();
  ui.rect({90, 100, 20, 60}, Color::blue());
  // A quarter turn anticlockwise takes an offset (x, y) from the pivot to (-y, x). The bar spans
  // -10 to 10 by 0 to 60, so it ends up at x 40 to 100 and y 90 to 110.
  ui.turnSince(first, {100, 100}, 90.0f);
  const auto& v = ui.vertices();
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (size_t i = first; i < v.size(); ++i) {
    minX = std::min(minX, v[i].position.x), maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y), maxY = std::max(maxY, v[i].position.y);
  }
  EXPECT_NEAR(minX, 40.0f, 1e-3f);  // the bar above the pivot now lies to its left
  EXPECT_NEAR(maxX, 100.0f, 1e-3f);
  EXPECT_NEAR(minY, 90.0f, 1e-3f);
  EXPECT_NEAR(maxY, 110.0f, 1e-3f);
  EXPECT_NEAR(area(first), 20.0f * 60.0f, 1e-2f);
  const std::vector<Rect> opaque = ui.opaqueRects();
  ASSERT_EQ(opaque.size(), 1u);
  EXPECT_EQ(opaque[0].width, 200.0f);
}

// A solid bar filled along an axis is one exact quad, drawn and occluding like a rect; a radial
// fan, a texture or a see-through tint keeps blending and hides nothing.
TEST_F(Painter, OnlySolidAxisFillsAreOpaque) {
  const Rect r{0, 0, 400, 40};
  struct Case {
    FillMethod method;
    TextureId tex;
    float alpha;
    bool opaque;
  };
  // The white texture and no texture both count as solid.
  const Case cases[] = {
      {FillMethod::Horizontal, kWhite, 1.0f, true},  {FillMethod::Vertical, TextureId{}, 1.0f, true},
      {FillMethod::Horizontal, kWhite, 0.6f, false}, {FillMethod::Horizontal, kPhoto, 1.0f, false},
      {FillMethod::Radial360, kWhite, 1.0f, false},
  };
  for (const Case& c : cases) {
    ui.reset({1280, 720});
    ui.filledImage(r, c.tex, c.method, 0.5f, 0, true, Color{0.2f, 0.8f, 0.3f, c.alpha});
    ASSERT_EQ(ui.commands().size(), 1u);
    EXPECT_EQ(ui.commands()[0].opaque, c.opaque) << int(c.method) << " alpha " << c.alpha;
    const std::vector<Rect> covered = ui.opaqueRects(8, 1.0f);
    ASSERT_EQ(covered.size(), c.opaque ? 1u : 0u) << int(c.method);
    if (c.opaque) {  // the filled half only
      // Both directions give 8000: 200 by 40 for the horizontal fill, 400 by 20 for the vertical
      // one.
      EXPECT_FLOAT_EQ(covered[0].width * covered[0].height, 0.5f * r.width * r.height);
    }
  }
}
