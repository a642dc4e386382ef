/*
 * Verifies the embedded font tables. ENTRIES holds the fallback fonts in order with their bytes
 * and code-point coverage runs, and FACES holds styled faces whose ids continue after the entries.
 * FontRegistry::data, carried and char_font look fonts up by id or by character. The runs are
 * checked for order and gaps and against exact lists. Character lookup is checked for white-space
 * handling, first-covering-entry choice, per-face preference and the fallback to 0.
 */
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
  // Each entry's id must equal its index, and data(id) must point at the entry's own bytes rather
  // than a copy, so pointer equality is tested.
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

// Runs must be non-empty, ascending and separated by at least one uncovered code point (first >
// previous last + 1), so no two runs could have been merged. For example, {0x20, 0x22} may be
// followed by a run starting at 0x24 at the earliest. 0 and 0xFFFF may fall inside no run.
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
  // Of the Hangul syllables only U+AC00, U+D7A2 and U+D7A3 are covered.
  const CodeRange fallback[] = {
      {0x20, 0x20}, {0xE3F, 0xE3F}, {0x1100, 0x1112}, {0x1114, 0x1115}, {0x111C, 0x111E}, {0x1120, 0x1120},
      {0x1122, 0x1123}, {0x1127, 0x1127}, {0x1129, 0x1129}, {0x112B, 0x112F}, {0x1132, 0x1132},
      {0x1136, 0x1136}, {0x1140, 0x1140}, {0x1147, 0x1147}, {0x114C, 0x114C}, {0x1157, 0x1159},
      {0x1184, 0x1185}, {0x1188, 0x1188}, {0x1191, 0x1192}, {0x1194, 0x1194}, {0x119E, 0x119E},
      {0x11A1, 0x11A1}, {0x11A8, 0x11C2}, {0x11C7, 0x11C8}, {0x11CC, 0x11CC}, {0x11CE, 0x11CE},
      {0x11D3, 0x11D3}, {0x11D7, 0x11D7}, {0x11D9, 0x11D9}, {0x11DC, 0x11DD}, {0x11DF, 0x11DF},
      {0x11E2, 0x11E2}, {0x11E6, 0x11E8}, {0x11EA, 0x11EB}, {0x11EE, 0x11EE}, {0x11F0, 0x11F2},
      {0x11F4, 0x11F4}, {0x11F9, 0x11F9}, {0x202A, 0x202D}, {0x3000, 0x3003}, {0x3005, 0x3007},
      {0x300A, 0x3019}, {0x301C, 0x301F}, {0x3021, 0x3029}, {0x3041, 0x3094}, {0x3099, 0x309E},
      {0x30A0, 0x30F6}, {0x30FB, 0x30FE}, {0x3105, 0x3129}, {0x3131, 0x318E}, {0x3220, 0x3229},
      {0x3231, 0x3232}, {0x3239, 0x3239}, {0x327F, 0x327F}, {0x32A3, 0x32A8}, {0x3303, 0x3303},
      {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327},
      {0x332B, 0x332B}, {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D},
      {0x3351, 0x3351}, {0x3357, 0x3357}, {0x337B, 0x337E}, {0x3380, 0x3384}, {0x3388, 0x33CA},
      {0x33CD, 0x33D3}, {0x33D5, 0x33D6}, {0x33D8, 0x33D8}, {0x33DB, 0x33DD}, {0x3400, 0x4DB5},
      {0x4E00, 0x9FA5}, {0xAC00, 0xAC00}, {0xD7A2, 0xD7A3}, {0xF900, 0xFA2D}, {0xFE10, 0xFE19},
      {0xFE30, 0xFE31}, {0xFE33, 0xFE46}, {0xFE49, 0xFE52}, {0xFE54, 0xFE57}, {0xFE59, 0xFE66},
      {0xFE68, 0xFE6B}, {0xFF01, 0xFF5E}, {0xFF61, 0xFF9F}, {0xFFE0, 0xFFE6}, {0x10400, 0x10400},
      {0x10428, 0x10428}, {0x1044D, 0x1044F}};
  // Sizes are asserted first so the element loop never indexes past the shorter list.
  ASSERT_EQ(ENTRIES[1].coverage.size(), std::size(fallback));
  for (std::size_t i = 0; i < std::size(fallback); ++i) EXPECT_EQ(ENTRIES[1].coverage[i], fallback[i]) << i;
  const CodeRange khmer[] = {{0xD, 0xD},       {0x20, 0x22},     {0x27, 0x29},     {0x2C, 0x2F},
                             {0x3A, 0x3B},     {0x3F, 0x3F},     {0xA0, 0xA0},     {0xAB, 0xAB},
                             {0xAD, 0xAD},     {0xBB, 0xBB},     {0x1780, 0x17DD}, {0x17E0, 0x17E9},
                             {0x17F0, 0x17F9}, {0x19E0, 0x19FF}, {0x200B, 0x200D}, {0x2010, 0x2010},
                             {0x2018, 0x2019}, {0x201C, 0x201D}, {0x2026, 0x2026}, {0x25CC, 0x25CC}};
  ASSERT_EQ(ENTRIES[2].coverage.size(), std::size(khmer));
  for (std::size_t i = 0; i < std::size(khmer); ++i) EXPECT_EQ(ENTRIES[2].coverage[i], khmer[i]) << i;
}

TEST(FontRegistry, DataOfAnUnknownIdIsEmpty) {
  // FontRegistry::data serves only ENTRIES: id 3 is empty here even though carried maps it to the
  // first face. 65535 is empty too.
  EXPECT_TRUE(FontRegistry::data(3).empty());
  EXPECT_TRUE(FontRegistry::data(65535).empty());
}

TEST(FontRegistry, CharFontPicksTheFirstCoveringEntry) {
  struct Case {
    char32_t ch;
    FontId font;
  };
  // A character covered only by entry 1 or 2 goes there (0x4E2D to 1, 0x1780 to 2). 0xAC01 goes to
  // 0 because entry 1 covers only U+AC00 of that range. Characters no entry covers, such as
  // 0x1F600 and 0x10FFFF, default to 0.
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
    // The code point is printed in hex so a failing case can be found in the table.
    EXPECT_EQ(FontRegistry::char_font(c.ch), c.font) << std::hex << "U+" << std::uint32_t(c.ch);
  }
}

TEST(FontFaces, FollowTheEntriesWithTheirFiles) {
  const std::string_view names[] = {"DejaVuSansMono-Bold", "DejaVuSans", "DejaVuSans-Bold", "DejaVuSerif",
                                    "DejaVuSerif-Bold"};
  // Face i has id ENTRIES.size() + i, so with three entries the faces run from 3 to 7. carried
  // returns the same storage as the table it comes from. The first id past both tables is empty.
  for (std::size_t i = 0; i < FACES.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(FACES[i].name, names[i]);
    EXPECT_EQ(FACES[i].id, ENTRIES.size() + i);
    EXPECT_EQ(carried(FACES[i].id).data(), FACES[i].data.data());
  }
  EXPECT_EQ(carried(0).data(), ENTRIES[0].data.data());
  EXPECT_TRUE(carried(ENTRIES.size() + FACES.size()).empty());
}

TEST(FontFaces, TakeWhatTheyCoverAndFallBackLikeMonoForTheRest) {
  struct Case {
    char32_t ch;
    core::Face face;
    FontId font;
  };
  // Mono is entry 0 itself, while the other faces take their own ids for Latin letters in Face
  // order. Characters a face lacks fall back as Mono's would, to 1 for 0x4E2D and to 2 for 0x1780.
  // White space such as 0x3000 stays with the face.
  const Case cases[] = {
      {U'A', core::Face::Mono, 0},  {U'A', core::Face::MonoBold, 3}, {U'A', core::Face::Sans, 4},
      {U'A', core::Face::SansBold, 5}, {U'A', core::Face::Serif, 6}, {U'A', core::Face::SerifBold, 7},
      // White space keeps the face; what the face lacks goes where Mono's would.
      {0x3000, core::Face::Serif, 6}, {0x4E2D, core::Face::Sans, 1}, {0x1780, core::Face::Serif, 2},
      {0x1780, core::Face::MonoBold, 2},
  };
  for (const Case& c : cases) {
    // The face is an enum, so it is printed as an int.
    EXPECT_EQ(FontRegistry::char_font(c.ch, c.face), c.font)
        << std::hex << "U+" << std::uint32_t(c.ch) << " face " << int(c.face);
  }
}

}  // namespace
}  // namespace morvanta::fonts
