// Glyph blocks measured from their outlines, or given a width.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support.hpp"

namespace morvanta::core {
namespace {

// Tests how GlyphBlock measures its extent. A table of cases is passed to from_glyphs_and_width:
// width and height come from the glyph outlines, except that a given width replaces the measured
// one. A separate test shows that animated paths are measured at time zero and kept unchanged.
PathNode glyph(Path path) {
  PathNode node;
  node.path = std::move(path);
  return node;
}
// The two Move points are the path's only points, so its extent is exactly these corners; boxed(0,
// -10, 5, 0) spans 5 by 10.
PathNode boxed(float x0, float y0, float x1, float y1) { return glyph(Path{{Move{{x0, y0}}, Move{{x1, y1}}}}); }

// Describes one row of the table. The name becomes the test's suffix, and a given width overrides
// the measured width while the height is always measured.
struct BlockCase {
  const char* name;
  std::vector<PathNode> glyphs;
  std::optional<float> width;
  float expected_width, expected_height;
};
class Block : public testing::TestWithParam<BlockCase> {};

TEST_P(Block, Extent) {
  const BlockCase& c = GetParam();
  const GlyphBlock block = GlyphBlock::from_glyphs_and_width(c.glyphs, c.width);
  EXPECT_EQ(block.width, c.expected_width);
  EXPECT_EQ(block.height, c.expected_height);
  EXPECT_EQ(block.glyphs.size(), c.glyphs.size());
}

// Used to check that NaN coordinates never enter the extent.
const float kNaN = std::nanf("");

// In two_glyphs, x runs from 0 to 11 and y from -10 to 2, giving 11 by 12. In nan_never_replaces
// only the second box counts, giving 5 by 2. An empty path or a lone Close adds no points.
INSTANTIATE_TEST_SUITE_P(
    Rows, Block,
    testing::Values(
        BlockCase{"empty", {}, std::nullopt, 0, 0}, BlockCase{"empty_with_width", {}, 12.0f, 12, 0},
        BlockCase{"two_glyphs", {boxed(0, -10, 5, 0), boxed(6, -8, 11, 2)}, std::nullopt, 11, 12},
        BlockCase{"two_glyphs_with_width", {boxed(0, -10, 5, 0), boxed(6, -8, 11, 2)}, 20.0f, 20, 12},
        BlockCase{"empty_path_ignored", {glyph(Path{}), boxed(1, 1, 4, 3), glyph(Path{{Close{}}})}, std::nullopt, 3, 2},
        BlockCase{"only_empty_paths", {glyph(Path{}), glyph(Path{})}, std::nullopt, 0, 0},
        BlockCase{"nan_never_replaces", {boxed(kNaN, kNaN, kNaN, kNaN), boxed(2, 3, 7, 5)}, std::nullopt, 5, 2},
        BlockCase{"single_point", {boxed(4, 4, 4, 4)}, std::nullopt, 0, 0}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// At t = 0 the rectangle is 10 wide. The kept glyph still evaluates to 20 wide at t = 1, so the
// path function is kept rather than fixed at one value.
TEST(Block, MeasuresAtTimeZeroAndKeepsTheAnimatedGlyphs) {
  PathNode moving;
  moving.path = Animated<Path>::from_fn([](float t) { return rect_path(0, 0, 10 + 10 * t, 4); });
  const GlyphBlock block = GlyphBlock::from_glyphs({moving});
  EXPECT_EQ(block.width, 10);
  EXPECT_EQ(block.height, 4);
  EXPECT_EQ(block.glyphs[0].path.at(1), rect_path(0, 0, 20, 4));
  EXPECT_EQ(GlyphBlock::from_glyphs_with_width({moving}, 7).width, 7);
}

}  // namespace
}  // namespace morvanta::core
