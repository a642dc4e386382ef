/*
 * Checks that describe writes an error as its case name followed by its text, quoted and escaped,
 * and that text_of returns the bare text.
 */
#include "svg/formula_error.hpp"

#include <gtest/gtest.h>

namespace morvanta::svg {
namespace {

TEST(FormulaError, DescribeNamesTheCaseAndQuotesItsText) {
  EXPECT_EQ(describe(formula_error::Svg{"no root \"svg\""}), R"(Svg("no root \"svg\""))");
  EXPECT_EQ(describe(formula_error::SvgText{"a\nb"}), R"(SvgText("a\nb"))");
  EXPECT_EQ(describe(formula_error::LatexConvert{"x"}), R"(LatexConvert("x"))");
  EXPECT_EQ(text_of(formula_error::TypstCompile{"error: unknown variable"}), "error: unknown variable");
}

}  // namespace
}  // namespace morvanta::svg
