#include "fonts/registry.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace morvanta::fonts {
namespace {

TEST(FontEntries, AreInFallbackOrderWithTheirFiles) {
  struct Expected {
    std::string_view name;
    std::size_t size;
    std::size_t runs;
  };
  const Expected expected[] = {
      {"DejaVuSansMono", 343140, 208},
      {"DroidSansFallbackFull", 4033420, 93},
      {"NotoSansKhmer-Regular", 113376, 20},
  };
  for (FontId id = 0; id < ENTRIES.size(); ++id) {
    SCOPED_TRACE(id);
    const FontEntry& entry = ENTRIES[id];
    EXPECT_EQ(entry.id, id);
    EXPECT_EQ(entry.name, expected[id].name);
    EXPECT_EQ(entry.data.size(), expected[id].size);
    EXPECT_EQ(entry.coverage.size(), expected[id].runs);
    EXPECT_EQ(FontRegistry::data(id).data(), entry.data.data());
    // TrueType outlines: every file starts with the 1.0 version tag.
    ASSERT_GE(entry.data.size(), 4u);
    EXPECT_EQ(entry.data[0], 0);
    EXPECT_EQ(entry.data[1], 1);
    EXPECT_EQ(entry.data[2], 0);
    EXPECT_EQ(entry.data[3], 0);
  }
}

TEST(FontEntries, CoverageRunsAreSortedDisjointAndNeverTouch) {
  for (const FontEntry& entry : ENTRIES) {
    SCOPED_TRACE(entry.name);
    for (std::size_t i = 0; i < entry.coverage.size(); ++i) {
      EXPECT_LE(entry.coverage[i].first, entry.coverage[i].last);
      if (i > 0) {
        EXPECT_GT(entry.coverage[i].first, entry.coverage[i - 1].last + 1);
      }
      for (char32_t excluded : {char32_t{0}, char32_t{0xFFFF}}) {
        EXPECT_FALSE(entry.coverage[i].first <= excluded && excluded <= entry.coverage[i].last);
      }
    }
  }
}

TEST(FontEntries, CoverageMatchesTheCharacterMapsRule) {
  // The control ranges merge the primary font's first runs into one.
  EXPECT_EQ(ENTRIES[0].coverage.front(), (CodeRange{0x1, 0x1C3}));
  EXPECT_EQ(ENTRIES[0].coverage.back(), (CodeRange{0x1D7F6, 0x1D7FF}));
  // Listed in full: the second and third fonts' runs at both ends.
  EXPECT_EQ(ENTRIES[1].coverage.front(), (CodeRange{0x20, 0x20}));
  EXPECT_EQ(ENTRIES[1].coverage[1], (CodeRange{0xE3F, 0xE3F}));
  EXPECT_EQ(ENTRIES[1].coverage.back(), (CodeRange{0x1044D, 0x1044F}));
  const CodeRange khmer[] = {{0xD, 0xD},       {0x20, 0x22},     {0x27, 0x29},     {0x2C, 0x2F},
                             {0x3A, 0x3B},     {0x3F, 0x3F},     {0xA0, 0xA0},     {0xAB, 0xAB},
                             {0xAD, 0xAD},     {0xBB, 0xBB},     {0x1780, 0x17DD}, {0x17E0, 0x17E9},
                             {0x17F0, 0x17F9}, {0x19E0, 0x19FF}, {0x200B, 0x200D}, {0x2010, 0x2010},
                             {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2026, 0x2026}, {0x25CC, 0x25CC}};
  ASSERT_EQ(ENTRIES[2].coverage.size(), std::size(khmer));
  for (std::size_t i = 0; i < std::size(khmer); ++i) EXPECT_EQ(ENTRIES[2].coverage[i], khmer[i]) << i;
}

TEST(FontRegistry, DataOfAnUnknownIdIsEmpty) {
  EXPECT_TRUE(FontRegistry::data(3).empty());
  EXPECT_TRUE(FontRegistry::data(65535).empty());
}

TEST(FontRegistry, CharFontPicksTheFirstCoveringEntry) {
  struct Case {
    char32_t ch;
    FontId font;
  };
  const Case cases[] = {
      {U'A', 0},     {0x4E2D, 1},  {0x3042, 1},  {0x1780, 2},  {0x17E0, 2},
      // White space goes to the primary font even where another entry lists it.
      {0x20, 0},     {0xA0, 0},    {0x3000, 0},  {0x09, 0},    {0x0A, 0},  {0x85, 0},
      {0x1680, 0},   {0x2000, 0},  {0x200A, 0},  {0x2028, 0},  {0x2029, 0}, {0x202F, 0},
      {0x205F, 0},
      // Zero-width characters are not white space and only Khmer covers them.
      {0x200B, 2},   {0x200C, 2},  {0x200D, 2},
      // Covered by both the primary and the Khmer font.
      {0x2010, 0},   {0x2026, 0},  {0x25CC, 0},
      // Control ranges, and the code points nobody covers.
      {0x01, 0},     {0x7F, 0},    {0x00, 0},    {0xFFFF, 0},
      // A segment counts even where the font has only its missing glyph.
      {0x01F7, 0},   {0x2103, 0},
      {0xAC00, 1},   {0xAC01, 0},  {0xD7A3, 1},  {0x1F600, 0}, {0x10400, 1}, {0x1D670, 0},
      {0x10FFFF, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FontRegistry::char_font(c.ch), c.font) << std::hex << "U+" << std::uint32_t(c.ch);
  }
}

}  // namespace
}  // namespace morvanta::fonts
