#include "glyph/measure.hpp"

#include <gtest/gtest.h>

#include "glyph/fallback.hpp"

namespace morvanta::glyph {
namespace {

TEST(MeasureText, WidthsFromTheShapedRunsAndOneLineOfHeight) {
  struct Case {
    std::string_view text;
    float size;
    float width;
  };
  const Case cases[] = {
      {"", 64, 0},
      {"", 13, 0},
      {"AB", 64, 77.0625f},
      {"\xE4\xB8\xAD", 64, 64},                 // 中: one em of Droid Sans Fallback
      {"a \xE4\xB8\xAD", 64, 77.0625f + 64},    // both runs count
      {"A\nB", 64, 3 * 1233 * 64 / 2048.0f},    // a line feed is shaped, not a break
  };
  for (const Case& c : cases) {
    const TextSize size = measure_text(c.text, c.size);
    EXPECT_EQ(size.width, c.width) << c.text;
    EXPECT_NEAR(size.height, c.size, 1e-4f * c.size) << c.text;
  }
  EXPECT_EQ(measure_text("A\nB", 64).height, measure_text("AB", 64).height);
}

TEST(MeasureText, EachFaceHasItsOwnWidthsAndFallsBackForWhatItLacks) {
  // DejaVu advances in font units per 2048-unit em, at 64 px: "AB" in each face.
  struct Case {
    core::Face face;
    float width;
  };
  const Case cases[] = {
      {core::Face::Mono, 2 * 1233 * 64 / 2048.0f},
      {core::Face::MonoBold, 2 * 1233 * 64 / 2048.0f},  // monospaced in bold too
      {core::Face::Sans, (1401 + 1405) * 64 / 2048.0f},
      {core::Face::SansBold, (1585 + 1561) * 64 / 2048.0f},
      {core::Face::Serif, (1479 + 1505) * 64 / 2048.0f},
      {core::Face::SerifBold, (1589 + 1731) * 64 / 2048.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(measure_text("AB", 64, c.face).width, c.width) << int(c.face);
    EXPECT_NEAR(measure_text("AB", 64, c.face).height, 64, 1e-2f) << int(c.face);
    // 中 is in none of the DejaVu faces: Droid Sans Fallback draws it whatever the face.
    EXPECT_EQ(measure_text("\xE4\xB8\xAD", 64, c.face).width, 64) << int(c.face);
  }
}

TEST(FallbackMetrics, PrimaryFontIsDejaVuWithItsHorizontalHeader) {
  const auto primary = parse_font(0);
  ASSERT_TRUE(primary);
  EXPECT_EQ(primary->ascender, 1901);
  EXPECT_EQ(primary->descender, -483);
  const auto secondary = secondary_font(0);
  ASSERT_TRUE(secondary);
  EXPECT_EQ(secondary->id, 1);
  EXPECT_EQ(secondary->ascender, 267);
  EXPECT_EQ(secondary->descender, -68);
  EXPECT_FALSE(parse_font(fonts::ENTRIES.size() + fonts::FACES.size()));
}

TEST(FallbackMetrics, FontForCharPrefersThePrimaryUnlessOnlyTheSecondaryMapsIt) {
  const auto primary = parse_font(0).value();
  const auto secondary = parse_font(1).value();
  struct Case {
    char32_t ch;
    fonts::FontId expected;
  };
  const Case cases[] = {{U'A', 0}, {0x4E2D, 1}, {U' ', 0}, {0x3000, 0}, {0x1F600, 0}, {0x1780, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(font_for_char(c.ch, primary, &secondary).id, c.expected) << std::hex << std::uint32_t(c.ch);
  }
  EXPECT_EQ(font_for_char(0x4E2D, primary, nullptr).id, 0);
}

TEST(FallbackMetrics, TextWidthScalesEachAdvanceByItsFontsLineHeight) {
  const auto primary = parse_font(0).value();
  const auto secondary = parse_font(1).value();
  const float mono = 64.0f / (1901.0f + 483.0f) * 1233.0f;
  const float droid = 64.0f / (267.0f + 68.0f) * 256.0f;
  EXPECT_EQ(text_width(primary, &secondary, "", 64), 0);
  EXPECT_EQ(text_width(primary, &secondary, "AB", 64), mono + mono);
  EXPECT_EQ(text_width(primary, &secondary, "A\xE4\xB8\xAD", 64), mono + droid);
  // Without a secondary font 中 takes DejaVu's missing glyph, one monospace advance.
  EXPECT_EQ(text_width(primary, nullptr, "A\xE4\xB8\xAD", 64), mono + mono);
}

}  // namespace
}  // namespace morvanta::glyph
