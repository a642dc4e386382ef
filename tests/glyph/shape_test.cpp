/*
 * Tests the shaping of text into coloured glyph path nodes: the float-to-integer shaping scale,
 * single-font shape calls, per-font run splitting in shaped_runs, and agreement with the glyph
 * extents HarfBuzz reports for the parsed fonts. Widths are compared exactly against the 1233/2048
 * em advance of font 0, so the expected values are written as that arithmetic. The thread test
 * builds one serial reference and compares each thread's last result against it through
 * results_on_threads.
 */
#include "glyph/shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glyph/face.hpp"
#include "glyph/runs.hpp"
#include "on_threads.hpp"
#include "system/utf8.hpp"

namespace morvanta::glyph {
namespace {

constexpr core::Color kRed{1, 0, 0, 1};

core::Path path_of(const core::PathNode& node) { return core::resolve(node, 0).path; }

TEST(ShapingScale, TruncatesSaturatesAndMapsNanToZero) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float size;
    int scale;
  };
  const Case cases[] = {{64, 4096}, {1.999f, 127}, {-1.999f, -127}, {0, 0},
                        {std::nanf(""), 0}, {1e30f, std::numeric_limits<int>::max()},
                        {-inf, std::numeric_limits<int>::min()}};
  // 64 → 4096 shows a factor of 64. 1.999 × 64 = 127.936 truncates toward zero to 127, and to −127
  // for the negative. Out-of-range values clamp to int's limits, and NaN gives 0.
  for (const Case& c : cases) EXPECT_EQ(shaping_scale(c.size), c.scale) << c.size;
}

TEST(Shape, FailsWithoutFontDataAndGivesAnEmptyBlockForEmptyText) {
  // The first id after every carried font, the faces' included.
  const fonts::FontId unknown = fonts::ENTRIES.size() + fonts::FACES.size();
  // An id past every entry and face gives NoFontData carrying that id. Empty text with the same
  // unknown id still succeeds with no glyphs and zero width.
  const auto missing = shape("A", unknown, kRed, 64);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), ShapeError{NoFontData{unknown}});
  const auto empty = shape("", unknown, kRed, 64);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->glyphs.empty());
  EXPECT_EQ(empty->width, 0);
}

TEST(Shape, PlacesOneColouredNodePerOutlinedGlyphAndAdvancesOverSpaces) {
  // DejaVu Sans Mono advances 1233/2048 em for every character.
  const auto block = shape("A B", 0, kRed, 64);
  ASSERT_TRUE(block);
  // The width counts all three characters, the space included: 3 × 1233 × 64 / 2048 = 115.59375.
  EXPECT_EQ(block->width, 3 * 1233 * 64 / 2048.0f);
  ASSERT_EQ(block->glyphs.size(), 2u);  // the space has no outline
  for (const core::PathNode& node : block->glyphs) {
    const core::ConcretePath path = core::resolve(node, 0);
    EXPECT_EQ(path.fill, kRed);
    EXPECT_EQ(path.stroke_width, 0);
    // The closed flag stays false; the outline is closed instead by its trailing Close segment.
    EXPECT_FALSE(path.path.closed);
    EXPECT_TRUE(std::holds_alternative<core::Move>(path.path.segments.front()));
    EXPECT_TRUE(std::holds_alternative<core::Close>(path.path.segments.back()));
  }
  // B's pen starts two advances in: its ink lies right of A's.
  const auto a = core::bounding_box(path_of(block->glyphs[0]));
  const auto b = core::bounding_box(path_of(block->glyphs[1]));
  ASSERT_TRUE(a && b);
  // B's pen starts at 2 × 38.53125 = 77.0625, and one unit of slack allows ink slightly left of
  // the pen. Likewise, A's ink may reach one unit past its single advance.
  EXPECT_GT(b->min_x, 2 * 1233 * 64 / 2048.0f - 1);
  EXPECT_LT(a->max_x, 1233 * 64 / 2048.0f + 1);
}

TEST(Shape, OutlinesAreTheGlyfOutlinesInFontUnitsFlippedOntoTheBaseline) {
  // At one pixel per font unit the outline's box is the glyph header's box, y flipped.
  for (fonts::FontId id : {0, 1, 2}) {
    const char* text = id == 0 ? "A" : id == 1 ? "\xE4\xB8\xAD" : "\xE1\x9E\x80";  // A, 中, ក
    const auto parsed = parse_font(id);
    ASSERT_TRUE(parsed);
    // Shaping at a size equal to the units per em gives one pixel per font unit, so the box can be
    // compared exactly with the integer extents.
    const float upem = static_cast<float>(hb_face_get_upem(parsed->face.get()));
    const auto block = shape(text, id, kRed, upem);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->glyphs.size(), 1u) << id;
    hb_codepoint_t gid = 0;
    std::size_t pos = 0;
    // Looks up the glyph for the text's first code point in the same font the block was shaped
    // with.
    hb_font_get_nominal_glyph(parsed->font.get(), system::next_char(text, pos), &gid);
    hb_glyph_extents_t e{};
    ASSERT_TRUE(hb_font_get_glyph_extents(parsed->font.get(), gid, &e));
    const auto box = core::bounding_box(path_of(block->glyphs[0]));
    ASSERT_TRUE(box);
    // HarfBuzz extents run y up, with y_bearing at the top. The top edge therefore becomes
    // −y_bearing and the bottom −(y_bearing + height).
    EXPECT_EQ(*box, (core::Box{float(e.x_bearing), float(-e.y_bearing), float(e.x_bearing + e.width),
                               float(-(e.y_bearing + e.height))}))
        << id;
  }
}

TEST(Shape, DrawsTheMissingGlyphForUncoveredCharacters) {
  for (std::string_view text : {"\xF0\x9F\x98\x80", "\xEA\xB0\x81"}) {  // U+1F600, U+AC01
    const auto runs = shaped_runs(text, kRed, 64);
    ASSERT_TRUE(runs);
    ASSERT_EQ(runs->size(), 1u);
    // 1233 × 64 / 2048 = 38.53125, a single advance of the primary font.
    EXPECT_EQ((*runs)[0].width, 1233 * 64 / 2048.0f);  // the primary font's .notdef
    EXPECT_EQ((*runs)[0].glyphs.size(), 1u);
  }
}

TEST(ShapedRuns, SplitWhereTheFontChangesAndLetWhiteSpaceJoinTheCurrentRun) {
  const float mono = 1233 * 64 / 2048.0f;
  // The space width of font 1 is measured by shaping rather than written as a constant, then
  // reused in the table below.
  const float droid_space = shape(" ", 1, kRed, 64)->width;
  struct Case {
    std::string_view text;
    std::vector<float> widths;
  };
  // A 中 run at size 64 is 64 wide. Spaces join the run before them, and leading spaces with no run
  // before them go to the primary font.
  const Case cases[] = {
      {"a \xE4\xB8\xAD", {2 * mono, 64}},                  // a, space | 中
      {"\xE4\xB8\xAD \xE6\x96\x87", {64 + droid_space + 64}},  // 中 space 文: one run
      {"  \xE4\xB8\xAD", {2 * mono, 64}},                  // leading spaces: primary font
      {"A\xE1\x9E\x80" "B", {mono, 0, mono}},              // Latin | Khmer | Latin
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto runs = shaped_runs(c.text, kRed, 64);
    ASSERT_TRUE(runs) << c.text;
    ASSERT_EQ(runs->size(), c.widths.size()) << c.text;
    for (std::size_t i = 0; i < c.widths.size(); ++i) {
      // A width of 0 in the table means the width is not checked (the Khmer run), though the run
      // count above still is.
      if (c.widths[i] > 0) {
        EXPECT_EQ((*runs)[i].width, c.widths[i]) << c.text << " run " << i;
      }
    }
  }
  EXPECT_GT(droid_space, 0);
}

TEST(ShapedRuns, GiveTheSameOutlinesFromManyThreadsAtOnce) {
  const std::string_view texts[] = {"Hello, world", "\xE4\xB8\xAD\xE6\x96\x87 text",
                                    "\xE1\x9E\x80\xE1\x9E\x98\xE1\x9F\x92\xE1\x9E\x96\xE1\x9E\xBB\xE1\x9E\x87"};
  auto outlines = [&] {
    std::vector<core::Path> paths;
    for (std::string_view text : texts) {
      // value() throws if shaping fails. The paths of all runs of all three texts are flattened in
      // order, so the comparison also covers their order.
      const std::vector<ShapedRun> runs = shaped_runs(text, kRed, 37.5f).value();
      for (const ShapedRun& run : runs) {
        for (const core::PathNode& node : run.glyphs) paths.push_back(path_of(node));
      }
    }
    return paths;
  };
  const std::vector<core::Path> serial = outlines();
  // Eight threads each shape twenty times; only each thread's final list is compared with the
  // serial one.
  const auto results = testing_support::results_on_threads(8, 20, outlines);
  for (const auto& result : results) EXPECT_EQ(result, serial);
}

}  // namespace
}  // namespace morvanta::glyph
