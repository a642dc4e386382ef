/*
 * Tests how LaTeX becomes glyph outlines with `formula_glyphs`, how `formula_size` and
 * `formula_parts` measure and locate pieces of it, and how a formula item passes through
 * `primitives` and `framed`. The glyph set returned for a string is compared by value across
 * calls. Its `paths` and `inks` are indexed in step, and `formula_parts` hands back indices into
 * both.
 */
#include "reconcile/formula.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/quoted.hpp"
#include "reconcile/camera.hpp"
#include "reconcile/outline_points.hpp"
#include "reconcile/primitives.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

TEST(FormulaGlyphs, AreCentredSortedAndShared) {
  const auto glyphs = formula_glyphs("x + y = z");
  ASSERT_TRUE(glyphs) << glyphs.error();
  ASSERT_GE((*glyphs)->paths.size(), 5u);
  const auto box = joint_box((*glyphs)->paths);
  ASSERT_TRUE(box);
  // The joint box of all glyphs is centred on the origin, so on each axis min plus max sums to
  // zero.
  EXPECT_NEAR(box->min_x + box->max_x, 0, 1e-4);
  EXPECT_NEAR(box->min_y + box->max_y, 0, 1e-4);
  // The start lies below any real edge, so the first glyph always passes; each later glyph must
  // start no further left than the one before.
  float left = -1e9f;
  for (const core::Path& glyph : (*glyphs)->paths) {
    const float edge = core::bounding_box(glyph)->min_x;
    EXPECT_GE(edge, left);
    left = edge;
  }
  EXPECT_EQ(*formula_glyphs("x + y = z"), *glyphs);
  const auto size = formula_size("x + y = z", 2);
  ASSERT_TRUE(size);
  // `formula_size` scales the joint box, so at size 2 the width is exactly twice the box width.
  EXPECT_EQ(size->x, 2 * (box->max_x - box->min_x));
}

TEST(FormulaGlyphs, WordsFailuresWithTheLatex) {
  const auto bad = formula_glyphs(R"(\frac{)");
  ASSERT_FALSE(bad);
  // Either wording is accepted, because the unclosed brace can be refused at either of two stages,
  // each with its own prefix.
  const bool converter = bad.error().starts_with(R"(could not read the LaTeX "\\frac{": )");
  const bool typst = bad.error().starts_with("could not typeset \"\\\\frac{\":\n");
  EXPECT_TRUE(converter || typst) << bad.error();

  // Without typst on the search path: the install advice.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "/nonexistent", 1);
  // The assertions come only after PATH is restored, since a failing ASSERT returns early and
  // would otherwise leave the test process without its search path.
  const auto spawn = formula_glyphs("q_{spawn} + 1");
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_FALSE(spawn);
  EXPECT_EQ(spawn.error(), "could not run `typst`, which Morvanta uses to typeset " + core::quoted("q_{spawn} + 1") +
                               ". Install it (macOS: `brew install typst`) — like ffmpeg it is an external tool, "
                               "not a Python dependency.");
}

// The earlier scene has reveal fraction 0 and stroke width 2, and the later one has fraction 1 at
// twice the size.
TEST(FormulaItem, RevealsGlyphsAtTheEarlierSizeAndIsFramedByItsExtent) {
  auto from = testing::shape("formula", "f", 640, 360);
  from.text = "a + b";
  from.size = 40;
  from.r = 0;
  auto to = from;
  to.r = 1;
  to.size = 80;
  from.w = 2;
  const auto built = primitives(from, to, {});
  ASSERT_TRUE(built) << built.error();
  const auto glyphs = formula_glyphs("a + b");
  ASSERT_TRUE(glyphs);
  ASSERT_EQ(built->size(), 2 * (*glyphs)->paths.size());  // draw mode: fill and trace per glyph
  const auto fill = core::resolve(built->front(), 1);
  EXPECT_EQ(fill.opacity, 1);
  const core::Path& path = *std::get<core::concrete::Path>(fill.geometry).path;
  // At t = 1 the fill still uses the earlier size, 40, rather than 80, so its left edge is the
  // unit glyph's edge times 40.
  EXPECT_EQ(core::bounding_box(path)->min_x, core::bounding_box((*glyphs)->paths.front())->min_x * 40);
  EXPECT_EQ(core::resolve((*built)[1], 1).opacity, 0);  // the trace is gone at the end
  EXPECT_EQ(core::resolve((*built)[1], 0.5f).style.stroke, (core::Color{1, 0, 0, 1}));

  // Only the earlier scene is framed. The zoom is min(1280 / width, 720 / height) of the formula
  // measured at size 40; it multiplies `size` and leaves the reveal fraction `r` at 0.
  const auto framed_scene = framed({from}, core::Focus{{"f"}, 0, 0, {}}, 1280, 720);
  ASSERT_TRUE(framed_scene);
  const auto size = formula_size("a + b", 40);
  EXPECT_EQ((*framed_scene)[0].r, 0) << "a reveal fraction is not zoomed";
  EXPECT_FLOAT_EQ((*framed_scene)[0].size, 40 * std::min(1280 / size->x, 720 / size->y));
}

TEST(FormulaGlyphs, KeepTheColoursTheLatexAskedForAndNoOthers) {
  const std::string latex = R"(\textcolor{red}{b} + c \colorbox{yellow}{d} {\color{black} e})";
  const auto glyphs = formula_glyphs(latex);
  ASSERT_TRUE(glyphs) << glyphs.error();
  const auto ink_of = [&](const std::string& part) {
    const auto places = formula_parts(latex, part);
    EXPECT_TRUE(places && places->size() == 1) << part;
    // Takes the ink of the first glyph of the part's only place in the formula.
    return (*glyphs)->inks[places->front().glyphs.front()];
  };
  EXPECT_EQ(ink_of("b"), (core::Color{1, 0, 0, 1}));
  // Parts with no colour asked for carry no ink, so they take the item's colour.
  EXPECT_EQ(ink_of("+"), std::nullopt);
  EXPECT_EQ(ink_of("c"), std::nullopt);
  EXPECT_EQ(ink_of("d"), std::nullopt);  // the box is yellow, its letter takes the item's colour
  EXPECT_EQ(ink_of("e"), (core::Color{0, 0, 1 / 255.0f, 1}));
  // Only one glyph, the box behind d, is yellow.
  const auto yellow = std::count(glyphs.value()->inks.begin(), glyphs.value()->inks.end(),
                                 std::optional<core::Color>(core::Color{1, 1, 0, 1}));
  EXPECT_EQ(yellow, 1);
}

}  // namespace
}  // namespace morvanta::reconcile
