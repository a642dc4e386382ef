#include "tex/formula.hpp"

#include <gtest/gtest.h>

#include "support.hpp"
#include "tex/document.hpp"
#include "tex/latex.hpp"

namespace morvanta::tex {
namespace {

using testing::FakeTypst;
using testing::ScopedVariable;
using testing::ScratchDir;

class Formula : public ::testing::Test {
 protected:
  ScratchDir tmp;
  ScopedVariable tmpdir{"TMPDIR", tmp.path().string()};
  std::filesystem::path cache = tmp.path() / "morvanta-math";
};

// Two visible paths (one with its own colour, which is not kept), a hidden one and an image.
TEST_F(Formula, OneGlyphPerVisiblePathInTheGivenColour) {
  FakeTypst typst(FakeTypst::writer(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"><g>"
      "<path d=\"M 0 0 L 4 0 L 4 -10 Z\"/><path fill=\"#ff0000\" d=\"M 6 -8 L 11 -8 L 11 2 Z\"/>"
      "<path visibility=\"hidden\" d=\"M 50 50 L 60 60 Z\"/></g></svg>"));
  ScopedVariable path("PATH", typst.folder() + ":/usr/bin:/bin");
  const core::Color teal{0, 0.5f, 0.5f, 1};
  const auto block = formula("x^2", teal);
  ASSERT_TRUE(block) << svg::describe(block.error());
  ASSERT_EQ(block->glyphs.size(), 2u);
  for (const auto& glyph : block->glyphs) {
    EXPECT_EQ(glyph.fill.at(0), teal);
    EXPECT_FALSE(glyph.path.at(0).closed);
  }
  EXPECT_EQ(block->width, 11.0f);
  EXPECT_EQ(block->height, 12.0f);
}

TEST_F(Formula, RejectedLatexWritesNothing) {
  const auto block = formula("\\frac{1}", {1, 1, 1, 1});
  ASSERT_FALSE(block);
  EXPECT_EQ(block.error(), svg::FormulaError{svg::formula_error::LatexConvert{"\\frac is missing an argument at character 9"}});
  EXPECT_FALSE(std::filesystem::exists(cache));
}

// A cached file is trusted as it is: a broken one fails every time and typst is not asked.
TEST_F(Formula, BrokenCacheFileIsAnSvgErrorWithoutATypstRun) {
  FakeTypst typst(FakeTypst::writer("<svg/>"));
  ScopedVariable path("PATH", typst.folder() + ":/usr/bin:/bin");
  ASSERT_TRUE(formula("y", {1, 1, 1, 1}));  // makes the folder
  const auto key = document_key(typst_document(*latex_to_typst("x")));
  testing::write_text(cache / (key + ".svg"), "not svg at all");
  const auto block = formula("x", {1, 1, 1, 1});
  ASSERT_FALSE(block);
  EXPECT_TRUE(std::holds_alternative<svg::formula_error::Svg>(block.error())) << svg::describe(block.error());
  EXPECT_EQ(typst.runs(), 1);
}

}  // namespace
}  // namespace morvanta::tex
