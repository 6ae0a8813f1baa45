// Text shaping, measurement and wrapping with the test faces.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tw/common/utf8.hpp"
#include "tw/engine/testing/test_fonts.hpp"
#include "tw/engine/ui/glyph_atlas.hpp"
#include "tw/engine/ui/text_shaping.hpp"

namespace tw::engine::ui {
namespace {

namespace faces = testing::faces;
using testing::register_test_fonts;

// Follows text through its stages with real faces: shape_text turns spans into glyphs, break_lines
// splits them for a width, block_size and measure_block give the extent, and arrange_text places
// the glyphs whose keys the atlas then looks up. Each fixture test gets a fresh FontSet and is
// skipped unless all four faces load. width_of sends a string through the same stages unwrapped,
// so its result serves as the yardstick for the wrapping tests. The tests at the end build their
// own FontSet, one to fill a small atlas and one to load broken bytes.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (register_test_fonts(fonts) != 4) GTEST_SKIP() << "the test fonts are missing (run scripts/setup.sh)";
  }
  float width_of(const std::string& s, float size, FontId face, float spacing = 0.0f) {
    Text t = Text::plain(s, size, Color{}, {face});
    t.letter_spacing = spacing;
    ShapedText st = shape_text(fonts, t);
    return block_size(st, break_lines(st, INFINITY, false)).x;
  }
  FontSet fonts;
};

TEST_F(TextTest, WidthsScaleLinearlyWithSizeInEveryFace) {
  for (FontId face : {faces::SANS_REGULAR, faces::SANS_SEMIBOLD, faces::MONO_REGULAR, faces::DISPLAY_REGULAR}) {
    float w10 = width_of("Hamburgefonstiv 0123", 10.0f, face);
    // Were nothing shaped, every width would be 0 and the scaling check below would hold
    // trivially.
    ASSERT_GT(w10, 50.0f);
    for (float size : {13.5f, 20.0f, 31.25f}) {
      // The tolerance grows with the size: 0.0135 px at 13.5 px, about 0.031 px at 31.25 px.
      EXPECT_NEAR(width_of("Hamburgefonstiv 0123", size, face), w10 * size / 10.0f, 1e-3f * size);
    }
  }
  // The mono face gives every character the same advance.
  EXPECT_NEAR(width_of("iiii", 14.0f, faces::MONO_REGULAR), width_of("WWWW", 14.0f, faces::MONO_REGULAR), 1e-3f);
  // Letter spacing adds its amount once per character.
  EXPECT_NEAR(width_of("abcd", 14.0f, faces::SANS_REGULAR, 1.5f), width_of("abcd", 14.0f, faces::SANS_REGULAR) + 6.0f,
              1e-3f);
}

TEST_F(TextTest, WrapsAtSpacesWithinTheWidthAndAtHardBreaks) {
  const float ab = width_of("alpha beta", 16.0f, DEFAULT_FONT);
  const float abg = width_of("alpha beta gamma", 16.0f, DEFAULT_FONT);
  ShapedText st = shape_text(fonts, Text::plain("alpha beta gamma", 16.0f, Color{}));
  struct Case {
    float width;
    std::size_t lines;
    float first_width;
  };
  // An exact fit stays on one line. At ab + 1 the first line measures just "alpha beta", so the
  // space at the break adds no width. At 1 px each word still keeps a line of its own and
  // overflows, as words are not split.
  const Case cases[] = {{abg + 1.0f, 1, abg},
                        {abg, 1, abg},
                        {ab + 1.0f, 2, ab},
                        {ab - 1.0f, 3, width_of("alpha", 16.0f, DEFAULT_FONT)},
                        {1.0f, 3, width_of("alpha", 16.0f, DEFAULT_FONT)}};
  for (const Case& c : cases) {
    auto lines = break_lines(st, c.width, true);
    ASSERT_EQ(lines.size(), c.lines) << "width " << c.width;
    EXPECT_NEAR(lines[0].width, c.first_width, 1e-3f);
  }
  // With wrapping off the width plays no part, and only hard breaks would start a line.
  EXPECT_EQ(break_lines(st, 1.0f, false).size(), 1u);
  // The quick measure agrees with the lines at every width.
  ShapedText mixed = shape_text(fonts, Text::plain("a  bb ccc\ndddd  e ffffff g ", 16.0f, Color{}));
  // The sample mixes double spaces, a hard break and a trailing space, the places where two ways
  // of measuring could drift apart. Heights are compared exactly because both sides must count the
  // same lines.
  for (float w = 0.0f; w < 220.0f; w += 3.5f) {
    for (bool wrap : {true, false}) {
      Vec2 quick = measure_block(mixed, w, wrap);
      Vec2 full = block_size(mixed, break_lines(mixed, w, wrap));
      EXPECT_NEAR(quick.x, full.x, 1e-3f) << w;
      EXPECT_EQ(quick.y, full.y) << w;
    }
  }
  ShapedText hard = shape_text(fonts, Text::plain("one\ntwo\n\nfour", 16.0f, Color{}));
  auto lines = break_lines(hard, INFINITY, false);
  ASSERT_EQ(lines.size(), 4u);
  // The empty line between two hard breaks has no width but keeps its height: 4 × 16 × 1.2 = 76.8
  // px in total.
  EXPECT_EQ(lines[2].width, 0.0f);
  EXPECT_NEAR(block_size(hard, lines).y, 4.0f * 16.0f * 1.2f, 1e-3f);
}

TEST_F(TextTest, AGlyphMissingFromTheFirstFaceComesFromTheNext) {
  auto display = *fonts.index_of(faces::DISPLAY_REGULAR);
  auto sans = *fonts.index_of(faces::SANS_REGULAR);
  char32_t missing = 0;
  for (char32_t c : {U'\u25BC', U'\u0416', U'\u2212', U'\u00D7'}) {
    // Glyph index 0 means the face lacks the character. The candidate is picked at run time, so
    // the test does not depend on one particular gap in the display face.
    if (fonts.glyph_index(display, c) == 0 && fonts.glyph_index(sans, c) != 0) {
      missing = c;
      break;
    }
  }
  ASSERT_NE(missing, 0u) << "the display face has every candidate";
  std::string s = "A" + tw::utf8_encode(missing);
  // The face list is an order of preference applied per character: "A" stays in the display face
  // and only the second character falls through to the sans.
  ShapedText st = shape_text(fonts, Text::plain(s, 18.0f, Color{}, {faces::DISPLAY_REGULAR, faces::SANS_REGULAR}));
  ASSERT_EQ(st.glyphs.size(), 2u);
  EXPECT_EQ(st.glyphs[0].face, display);
  EXPECT_EQ(st.glyphs[1].face, sans);
  EXPECT_NE(st.glyphs[1].glyph, 0u);
}

TEST_F(TextTest, Latin1AndTheInterfaceSymbolsHaveAGlyphInSomeFace) {
  std::u32string chars = U"\u2026\u00D7\u00B7\u2014\u2013\u25BC\u25B2\u2212";
  for (char32_t c = 0x20; c < 0x7F; ++c) chars.push_back(c);
  // Starts at 0xA0 because 0x7F to 0x9F are control characters, which need no glyph.
  for (char32_t c = 0xA0; c <= 0xFF; ++c) chars.push_back(c);
  for (char32_t c : chars) {
    bool found = false;
    for (std::uint32_t f = 0; f < fonts.face_count() && !found; ++f) found = fonts.glyph_index(f, c) != 0;
    EXPECT_TRUE(found) << "U+" << std::hex << static_cast<std::uint32_t>(c);
  }
}

TEST_F(TextTest, SpansKeepTheirIndexAndPlacementFollowsJustify) {
  Text t;
  t.spans.push_back(TextSpan{"red ", {}, 16.0f, Color::srgb(1, 0, 0)});
  t.spans.push_back(TextSpan{"blue", {faces::SANS_SEMIBOLD}, 20.0f, Color::srgb(0, 0, 1)});
  ShapedText st = shape_text(fonts, t);
  auto lines = break_lines(st, INFINITY, true);
  TextLayoutInfo left = arrange_text(st, lines, 200.0f, Justify::Left, 2.0f);
  ASSERT_EQ(left.glyphs.size(), 7u);  // spaces place nothing
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(left.glyphs[i].span, 0u);
  for (std::size_t i = 3; i < 7; ++i) EXPECT_EQ(left.glyphs[i].span, 1u);
  EXPECT_EQ(left.glyphs[0].pen.x, 0.0f);
  EXPECT_EQ(left.glyphs[3].key.size_q, 160u);  // 20 px at scale 2, in quarter pixels
  // Placement is in physical pixels, so the logical line width is doubled at scale 2.
  EXPECT_NEAR(left.line_widths[0], lines[0].width * 2.0f, 1e-3f);
  TextLayoutInfo centred = arrange_text(st, lines, 200.0f, Justify::Center, 2.0f);
  // Half the free space at scale 2 is (200 - width) / 2 × 2, which leaves 200 - width.
  EXPECT_NEAR(centred.glyphs[0].pen.x, (200.0f - lines[0].width), 1e-3f);
}

TEST_F(TextTest, ALongParagraphLaysOutAndItsGlyphsFitTheAtlas) {
  std::string para;
  while (para.size() < 10000) para += "The quick brown fox jumps over the lazy dog. ";
  para.resize(10000);
  ShapedText st = shape_text(fonts, Text::plain(para, 14.0f, Color{}));
  auto lines = break_lines(st, 400.0f, true);
  EXPECT_GT(lines.size(), 100u);
  // The slack of 0.01 px allows for rounding in the summed advances.
  for (const TextLine& l : lines) EXPECT_LE(l.width, 400.01f);
  TextLayoutInfo info = arrange_text(st, lines, 400.0f, Justify::Left, 1.0f);
  GlyphAtlas atlas(256, 256);
  atlas.begin_frame(1);
  for (const PositionedGlyph& g : info.glyphs) ASSERT_NE(atlas.get(fonts, g.key), nullptr);
  // The sentence needs about 28 glyphs: 26 small letters, "T" and the full stop. The key holds
  // face, glyph and size but no position, so repeats share one entry.
  EXPECT_LT(atlas.glyph_count(), 80u);  // each distinct glyph once
}

TEST(GlyphAtlasTest, GrowsWhenFullAndDropsGlyphsUnusedForLong) {
  FontSet fonts;
  if (register_test_fonts(fonts) == 0) GTEST_SKIP() << "the test fonts are missing (run scripts/setup.sh)";
  const std::uint32_t size_q = 4 * 24;
  GlyphAtlas atlas(64, 64, 128, 2);
  atlas.begin_frame(1);
  std::uint32_t kept = 0;
  // Asks for far more glyphs than the atlas can hold. Those that do not fit come back null, and
  // the first that does is remembered; 0 can mean "none yet" because the loop starts at 3.
  for (std::uint32_t g = 3; g < 300; ++g) {
    if (atlas.get(fonts, GlyphKey{0, g, size_q}) && kept == 0) kept = g;
  }
  ASSERT_NE(kept, 0u);
  EXPECT_EQ(atlas.height(), 128);  // grew once, to its limit
  // Later one glyph is still in use and a new one does not fit: the next
  // frame drops everything unused for two frames.
  atlas.begin_frame(2);
  ASSERT_NE(atlas.get(fonts, GlyphKey{0, kept, size_q}), nullptr);
  atlas.begin_frame(4);
  ASSERT_NE(atlas.get(fonts, GlyphKey{0, kept, size_q}), nullptr);
  // The failed request does not evict anything at once; the drop waits for the next begin_frame.
  EXPECT_EQ(atlas.get(fonts, GlyphKey{0, 599, size_q}), nullptr);
  atlas.begin_frame(5);
  // At frame 5 the early glyphs were last used 4 frames ago, over the limit of 2, while the kept
  // one was used 1 frame ago.
  EXPECT_EQ(atlas.glyph_count(), 1u);
  EXPECT_NE(atlas.get(fonts, GlyphKey{0, 599, size_q}), nullptr);
  EXPECT_NE(atlas.get(fonts, GlyphKey{0, kept, size_q}), nullptr);
}

TEST(FontSetTest, BadBytesGiveAnErrorNamingTheFace) {
  FontSet fonts;
  auto r = fonts.add(FontId{1, 2}, std::vector<std::uint8_t>{1, 2, 3, 4}, "broken.ttf");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().find("broken.ttf"), std::string::npos);
  // A failed add leaves no half-loaded face behind, and shaping with an empty set yields no
  // glyphs.
  EXPECT_TRUE(fonts.empty());
  EXPECT_TRUE(shape_text(fonts, Text::plain("hello", 12.0f, Color{})).glyphs.empty());
}

}  // namespace
}  // namespace tw::engine::ui
