/*
 * Checks how text is measured, wrapped, aligned, fitted to a box and baked into atlas pages, and
 * how UTF-8 becomes code points. The font tests share a fixture that fetches the regular face and
 * skips them when it cannot be had, while the decoder tests need no font and run regardless.
 * Rectangles and texture coordinates grow upwards here, so the top of a box is y plus height. The
 * atlas test depends on its order: a small bake first, then one large enough to need more pages.
 */
#include <gtest/gtest.h>

#include "engine/render/Font.h"

using namespace rm;
using namespace rm::gfx;

namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = fonts.get(kFontRegular);
    // A skip in SetUp keeps the test body from running, so the tests use the font without a null
    // check.
    if (!font) GTEST_SKIP() << fonts.error();
  }
  FontLibrary fonts;
  Font* font = nullptr;
};

}  // namespace

TEST_F(FontTest, MeasuresWidthsFromAdvancesAndHeightsFromLines) {
  EXPECT_EQ(font->measure("", 24).x, 0.0f);
  EXPECT_GT(font->measure("WWWW", 24).x, font->measure("iiii", 24).x * 2);
  const float ab = font->advance('A', 24) + font->advance('B', 24);
  EXPECT_NEAR(font->measure("AB", 24).x, ab, 1.0f);
  // Sizes scale linearly.
  EXPECT_NEAR(font->measure("Rescue Missions", 48).x, 2 * font->measure("Rescue Missions", 24).x, 1.0f);
  const float one = font->measure("Hg", 20).y, three = font->measure("Hg\nHg\nHg", 20).y;
  // One line is as high as ascent minus descent, and each further line adds the line height, so
  // three lines add it twice.
  EXPECT_NEAR(one, font->ascent(20) - font->descent(20), 1e-3f);
  EXPECT_NEAR(three - one, 2 * font->lineHeight(20), 1e-3f);
  EXPECT_NEAR(font->measure("ab\nabcd", 20).x, font->measure("abcd", 20).x, 1e-3f) << "widest line";
  // The bold face is wider.
  Font* bold = fonts.get(kFontBold);
  ASSERT_NE(bold, nullptr);
  EXPECT_GT(bold->measure("Mission complete", 24).x, font->measure("Mission complete", 24).x);
}

TEST_F(FontTest, WrapsWordsWithinTheWidthAndKeepsTheText) {
  const std::string text = "Drive the patient to the hospital before the timer runs out";
  for (float width : {120.0f, 200.0f, 400.0f}) {
    const auto lines = font->wrap(text, 18, width);
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_LE(font->measure(l, 18).x, width) << '"' << l << '"';
      joined += (joined.empty() ? "" : " ") + l;
    }
    // Joining with single spaces must restore the text exactly, so a wrap drops the space it
    // breaks at and loses or doubles nothing else.
    EXPECT_EQ(joined, text);
    // At least three lines for 120 and 200, at least two for 400.
    EXPECT_GT(lines.size(), width < 400 ? 2u : 1u);
  }
  // Both words would fit side by side in 1000, so only the newline can split them.
  EXPECT_EQ(font->wrap("one\ntwo", 18, 1000).size(), 2u) << "explicit breaks stay";
}

TEST_F(FontTest, LayoutAlignsTheBlockInsideItsRect) {
  const Rect box{100, 50, 400, 80};
  struct Case {
    Align h;
    VAlign v;
  };
  for (Case c : {Case{Align::Left, VAlign::Top}, Case{Align::Center, VAlign::Middle},
                 Case{Align::Right, VAlign::Bottom}}) {
    const TextLayout lay = font->layout("Level 3", 24, box, c.h, c.v, false);
    ASSERT_EQ(lay.quads.size(), 6u) << "one quad per visible glyph, none for the space";
    // Collects the bounds of all quads together. The tolerances below leave room for glyph edges
    // that don't coincide with the measured advances.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const GlyphQuad& q : lay.quads) {
      minX = std::min(minX, q.rect.x);
      maxX = std::max(maxX, q.rect.x + q.rect.width);
      minY = std::min(minY, q.rect.y);
      maxY = std::max(maxY, q.rect.y + q.rect.height);
    }
    const float w = font->measure("Level 3", 24).x;
    if (c.h == Align::Left) {
      EXPECT_NEAR(minX, box.x, 3.0f);
    }
    if (c.h == Align::Center) {
      EXPECT_NEAR((minX + maxX) * 0.5f, box.x + box.width * 0.5f, 3.0f);
    }
    if (c.h == Align::Right) {
      EXPECT_NEAR(maxX, box.x + box.width, 3.0f);
    }
    EXPECT_NEAR(maxX - minX, w, 4.0f);
    if (c.v == VAlign::Top) {
      EXPECT_LE(maxY, box.y + box.height + 1.0f);
      // The box ends at 50 + 80 = 130. The ascent may reach above the capitals, so their top may
      // lie lower by up to 35% of it.
      EXPECT_GE(maxY, box.y + box.height - font->ascent(24) * 0.35f) << "capitals reach near the top";
    }
    if (c.v == VAlign::Middle) {
      EXPECT_NEAR((minY + maxY) * 0.5f, box.y + box.height * 0.5f, 4.0f);
    }
    if (c.v == VAlign::Bottom) {
      EXPECT_GE(minY, box.y - 1.0f);
    }
    for (const GlyphQuad& q : lay.quads) {
      EXPECT_GE(q.uv.x, 0.0f);
      EXPECT_LE(q.uv.x + q.uv.width, 1.0f);
      EXPECT_GT(q.uv.height, 0.0f) << "v grows upwards like the quad";
    }
  }
}

TEST_F(FontTest, BestFitPicksTheLargestSizeThatFits) {
  const std::string text = "Ambulance unlocked!";
  const Vec2 box{150, 40};
  const int px = font->fitSize(text, box, 60, 8, false);
  EXPECT_LT(px, 60);
  EXPECT_LE(font->measure(text, px).x, box.x);
  // One pixel more must be too wide, which proves the result is the largest whole size and not
  // merely one that fits.
  EXPECT_GT(font->measure(text, px + 1).x, box.x);
  // The box has room to spare, yet the size asked for is also the upper limit.
  EXPECT_EQ(font->fitSize("Hi", box, 20, 8, false), 20) << "short text keeps its size";
}

TEST_F(FontTest, AtlasBakesTheGlyphsTextsUseAndNeverMovesThem) {
  const FontAtlas& a = font->bake("Az7\xC3\xA9\xE2\x82\xAC\xE2\x80\xA6", 32);
  for (uint32_t cp : {uint32_t('A'), uint32_t('z'), uint32_t('7'), 0xE9u, 0x20ACu, 0x2026u}) {
    auto it = a.glyphs.find(cp);
    ASSERT_NE(it, a.glyphs.end()) << cp;
    EXPECT_GT(it->second.advance, 0.0f) << cp;
  }
  EXPECT_EQ(a.glyphs.count('B'), 0u) << "only what a text needs";
  ASSERT_EQ(a.pages.size(), 1u);
  long alpha = 0;
  // A sum above zero shows that glyphs were really drawn into the page and not just given a place.
  for (unsigned char v : a.pages[0].alpha) alpha += v;
  EXPECT_GT(alpha, 0);
  EXPECT_EQ(&font->atlas(32), &a) << "one atlas per size";
  EXPECT_EQ(a.find(0x4E2D), a.find('?')) << "missing glyphs fall back to '?'";

  // The whole character set overflows into more pages; what was baked first stays where it was,
  // so text laid out earlier in a frame still draws right.
  const Glyph first = *a.find('A');
  const int version = a.pages[0].version;
  std::string all;
  for (uint32_t cp = 32; cp < 127; ++cp) all += static_cast<char>(cp);
  // Skips the control codes 127 to 159, leaving 95 + 96 = 191 characters. Code points from here on
  // take two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  for (uint32_t cp = 160; cp < 256; ++cp)
    all += {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
  font->bake(all, 32);
  EXPECT_GT(a.pages.size(), 1u);
  EXPECT_GT(a.pages[0].version, version) << "the first page took more glyphs: it is uploaded again";
  for (uint32_t cp : decodeUtf8(all)) {
    const Glyph* g = a.find(cp);
    ASSERT_NE(g, nullptr) << cp;
    // Sharing the entry of '?' means the character was not baked; only '?' itself may do so.
    EXPECT_TRUE(cp == '?' || g != a.find('?')) << cp;
    EXPECT_LT(static_cast<size_t>(g->page), a.pages.size()) << cp;
  }
  const Glyph& again = *a.find('A');
  EXPECT_EQ(again.page, first.page);
  EXPECT_EQ(again.u0, first.u0);
  EXPECT_EQ(again.v0, first.v0);
  EXPECT_EQ(again.u1, first.u1);
  EXPECT_EQ(again.v1, first.v1);
}

TEST(Utf8, DecodesMultiByteSequencesAndReplacesBrokenOnes) {
  EXPECT_EQ(decodeUtf8("A\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'A', 0xE9, 0x20AC}));
  // The four bytes carry 3 + 6 + 6 + 6 bits: 0x1F << 12, 0x1A << 6 and 0x11 add up to 0x1F691.
  EXPECT_EQ(decodeUtf8("\xF0\x9F\x9A\x91"), (std::vector<uint32_t>{0x1F691}));
  // The literal is split because 'b' is a hex digit and would be read as part of the escape.
  EXPECT_EQ(decodeUtf8("a\xFF"
                       "b"),
            (std::vector<uint32_t>{'a', '?', 'b'}));
  // A three-byte sequence cut off after two bytes gives one '?' for each byte, not one for the
  // whole.
  EXPECT_EQ(decodeUtf8("\xE2\x82"), (std::vector<uint32_t>{'?', '?'}));
}
