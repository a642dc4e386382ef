/*
 * Checks colour parsing, pivot names, and the fill and stroke chosen for each shape kind.
 * parse_color and pivot_of return either a value or an error message, and the messages quote the
 * bad input with quotes and backslashes escaped. style combines a shape's color, edge and edge_w
 * into a Style of fill, stroke and stroke width. The cases show which of those fields each kind
 * reads and which bad colour is reported first.
 */
#include "reconcile/paint.hpp"

#include <gtest/gtest.h>

#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::Color;
using core::Style;
using testing::shape;

TEST(ParseColor, PaletteAndHex) {
  struct Case {
    std::string_view name;
    Color color;
  };
  // "none" and "transparent" both give all-zero colour. Hex digits may be upper or lower case, and
  // A5 becomes 165/255.
  const Case cases[] = {
      {"red", {1, 0, 0, 1}},
      {"none", {0, 0, 0, 0}},
      {"blue", {0.35f, 0.6f, 0.9f, 1}},
      {"gray", {0.55f, 0.55f, 0.55f, 1}},
      {"yellow", {0.95f, 0.85f, 0.3f, 1}},
      {"transparent", {0, 0, 0, 0}},
      {"#FFA500", {1, 165.0f / 255.0f, 0, 1}},
      {"#ffa500", {1, 165.0f / 255.0f, 0, 1}},
      {"#000000", {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_color(c.name);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(*parsed, c.color) << c.name;
  }
}

TEST(ParseColor, Failures) {
  struct Case {
    std::string_view name;
    std::string message;
  };
  // Names are case-sensitive. Three-digit hex, empty text and a leading space get the "unknown
  // color" message. Seven-byte strings starting with '#' reach the hex message when a digit, a
  // sign or a multibyte character is not hex.
  const Case cases[] = {
      {"Red", "unknown color \"Red\" — use a name or #rrggbb"},
      {"#fff", "unknown color \"#fff\" — use a name or #rrggbb"},
      {"", "unknown color \"\" — use a name or #rrggbb"},
      {" red", "unknown color \" red\" — use a name or #rrggbb"},
      {"a\"b\\", "unknown color \"a\\\"b\\\\\" — use a name or #rrggbb"},
      {"#12345g", "bad hex color: #12345g"},
      {"#+12345", "bad hex color: #+12345"},
      {"#\xc3\xa9" "0000", "bad hex color: #\xc3\xa9" "0000"},
  };
  // Every case here is a failure, so error() is called directly.
  for (const Case& c : cases) EXPECT_EQ(parse_color(c.name).error(), c.message) << c.name;
}

TEST(PivotOf, AcceptsSixNamesAndQuotesTheRest) {
  // Empty text gives Center. The lookup is case-sensitive, as the "Center" failure shows.
  EXPECT_EQ(*pivot_of(""), core::Pivot::Center);
  EXPECT_EQ(*pivot_of("center"), core::Pivot::Center);
  EXPECT_EQ(*pivot_of("top"), core::Pivot::Top);
  EXPECT_EQ(*pivot_of("bottom"), core::Pivot::Bottom);
  EXPECT_EQ(*pivot_of("left"), core::Pivot::Left);
  EXPECT_EQ(*pivot_of("right"), core::Pivot::Right);
  EXPECT_EQ(pivot_of("Center").error(), "unknown pivot \"Center\" — use center, top, bottom, left or right");
}

TEST(Style, PerKind) {
  struct Case {
    const char* label;
    core::Shape shape;
    Style style;
  };
  // Expected Styles list fill, stroke and stroke width. The shape helper's colour shows up as red
  // fill, and white is the stroke when no outline is drawn.
  const Color red{1, 0, 0, 1}, white{1, 1, 1, 1}, black{0, 0, 0, 1}, clear{0, 0, 0, 0};
  auto edged = [](core::Shape s, const char* edge, float edge_w) {
    s.edge = edge;
    s.edge_w = edge_w;
    return s;
  };
  auto wide = [](core::Shape s, float w) {
    s.w = w;
    return s;
  };
  auto coloured = [](core::Shape s, const char* color) {
    s.color = color;
    return s;
  };
  // With edge_w 0 the edge is never parsed, so "blak" raises no error. Lines and open curves (w 0)
  // have a clear fill and a stroke in the shape colour. Lines take their width from w, and open
  // curves take edge_w with a floor of 1. A curve with w 1 is closed and fills. An svg with an
  // empty colour fills white.
  const Case cases[] = {
      {"no outline leaves a misspelt edge unread", edged(shape("rect", "a"), "blak", 0), {red, white, 0}},
      {"outline", edged(shape("circle", "a"), "black", 3), {red, black, 3}},
      {"line strokes with w", edged(wide(shape("line", "a"), 4), "blak", 2), {clear, red, 4}},
      {"open curve stroke is at least 1", edged(shape("curve", "a"), "blak", 0.5f), {clear, red, 1}},
      {"open curve keeps a wider stroke", edged(shape("curve", "a"), "blak", 2.5f), {clear, red, 2.5f}},
      {"closed curve fills", edged(wide(shape("curve", "a"), 1), "black", 2), {red, black, 2}},
      {"svg without colour keeps its own", edged(coloured(shape("svg", "a"), ""), "black", 1), {white, black, 1}},
      {"svg with colour", coloured(shape("svg", "a"), "black"), {black, white, 0}},
  };
  for (const Case& c : cases) {
    const auto got = style(c.shape);
    ASSERT_TRUE(got) << c.label << ": " << got.error();
    EXPECT_EQ(*got, c.style) << c.label;
  }
}

TEST(Style, ReportsTheFirstBadColour) {
  auto s = shape("rect", "a");
  s.color = "";
  s.edge = "nope";
  s.edge_w = 1;
  // The fill colour is checked before the edge, so the empty colour is reported even though the
  // edge is also bad.
  EXPECT_EQ(style(s).error(), "unknown color \"\" — use a name or #rrggbb");
  s.color = "red";
  EXPECT_EQ(style(s).error(), "unknown color \"nope\" — use a name or #rrggbb");
  s.kind = "text";
  s.color = "";
  // A text shape with an empty colour still fails.
  EXPECT_FALSE(style(s));
}

}  // namespace
}  // namespace morvanta::reconcile
