// Formulas arrive as typst's SVG: glyphs are symbols in defs placed by `use` inside nested
// translate and flip groups, and rules are stroked paths.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support.hpp"

namespace morvanta::svg {
namespace {

std::string read(const std::string& name) {
  std::ifstream in(std::string(MORVANTA_SVG_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TypstSvg, FractionImportsGlyphByGlyph) {
  // The reference outlines were checked against an independent renderer's picture of the file.
  EXPECT_EQ(imported(read("typst_fraction.svg")) + "\n", read("typst_fraction.txt"));
}

TEST(TypstSvg, EveryPlacedGlyphAndRuleArrives) {
  const std::string text = read("typst_formula.svg");
  const auto paths = import_svg(text);
  ASSERT_TRUE(paths) << describe(paths.error());
  std::size_t uses = 0, strokes = 0;
  for (std::size_t at = 0; (at = text.find("<use ", at)) != std::string::npos; ++at) ++uses;
  for (std::size_t at = 0; (at = text.find("fill=\"none\" stroke=", at)) != std::string::npos; ++at) ++strokes;
  EXPECT_EQ(paths->size(), uses + strokes);
  const auto box = [&] {
    core::Path all;
    for (const SvgPath& p : *paths)
      all.segments.insert(all.segments.end(), p.path.segments.begin(), p.path.segments.end());
    return core::bounding_box(all);
  }();
  ASSERT_TRUE(box);
  // Inside the page typst sized to the formula ("0 0 206.539 30.1884").
  EXPECT_GE(box->min_x, 0);
  EXPECT_GE(box->min_y, 0);
  EXPECT_LE(box->max_x, 206.54f);
  EXPECT_LE(box->max_y, 30.19f);
  EXPECT_GT(box->max_x, 200);
}

}  // namespace
}  // namespace morvanta::svg
