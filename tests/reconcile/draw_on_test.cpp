// Plain items drawn on along their outline: the `trace` key.
#include "reconcile/draw_on.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <variant>

#include "reconcile/primitives.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::ConcretePrimitive;
using testing::shape;

std::vector<ConcretePrimitive> at(const core::Shape& from, const core::Shape& to, float t) {
  auto built = primitives(from, to, {});
  EXPECT_TRUE(built) << built.error();
  std::vector<ConcretePrimitive> out;
  if (built) {
    for (const core::Primitive& p : *built) out.push_back(core::resolve(p, t));
  }
  return out;
}

// The drawn segments of a concrete path in one line: "M x y L x y …"; the pen's two trailing
// moves to the item's box corners are left out, so the golden shows what is seen.
std::string drawn(const ConcretePrimitive& pen) {
  std::ostringstream out;
  const auto& segments = std::get<core::concrete::Path>(pen.geometry).path->segments;
  for (std::size_t i = 0; i + 2 < segments.size(); ++i) {
    if (const auto* move = std::get_if<core::Move>(&segments[i])) out << "M " << move->to.x << ' ' << move->to.y << ' ';
    if (const auto* line = std::get_if<core::Line>(&segments[i])) out << "L " << line->to.x << ' ' << line->to.y << ' ';
  }
  std::string text = out.str();
  if (!text.empty()) text.pop_back();
  return text;
}

// The same item at both ends, drawn to `fraction` throughout.
std::vector<ConcretePrimitive> held(core::Shape item, float fraction) {
  item.trace = fraction;
  return at(item, item, 0.5f);
}

core::Shape box() {
  auto s = shape("rect", "box", 200, 100);
  s.w = 100;
  s.h = 50;
  return s;
}

TEST(DrawOn, ARectangleIsDrawnFromItsTopLeftCornerClockwise) {
  // Perimeter 300: a quarter ends on the top edge, three quarters on the bottom edge.
  EXPECT_EQ(drawn(held(box(), 0.25f)[1]), "M -50 -25 L 25 -25");
  EXPECT_EQ(drawn(held(box(), 0.5f)[1]), "M -50 -25 L 50 -25 L 50 25");
  EXPECT_EQ(drawn(held(box(), 0.75f)[1]), "M -50 -25 L 50 -25 L 50 25 L -25 25");
}

TEST(DrawOn, ALineIsDrawnFromItsStartAndAnArcFromItsStartAngle) {
  auto line = shape("line", "l", 10, 10);
  line.x2 = 110;
  line.y2 = 10;
  line.w = 3;
  EXPECT_EQ(drawn(held(line, 0.4f)[1]), "M 0 0 L 40 0");
  auto arc = shape("arc", "a");
  arc.w = arc.h = 100;
  arc.x2 = 0;
  arc.y2 = 180;
  const auto arc_drawn = held(arc, 0.5f);
  const auto& segments = std::get<core::concrete::Path>(arc_drawn[1].geometry).path->segments;
  const core::Vec2 end = std::get<core::Line>(segments[segments.size() - 3]).to;
  EXPECT_NEAR(end.x, 50, 0.1);  // a quarter turn clockwise from the top
  EXPECT_NEAR(end.y, 0, 0.5);
}

TEST(DrawOn, ACircleStartsAtItsRightmostPointAndRunsClockwise) {
  auto circle = shape("circle", "c");
  circle.r = 10;
  const auto quarter = held(circle, 0.25f);
  const auto& segments = std::get<core::concrete::Path>(quarter[1].geometry).path->segments;
  EXPECT_EQ(std::get<core::Move>(segments.front()).to, (core::Vec2{10, 0}));
  const core::Vec2 end = std::get<core::Line>(segments[segments.size() - 3]).to;
  EXPECT_NEAR(end.x, 0, 0.05);
  EXPECT_NEAR(end.y, 10, 0.05);  // y grows downwards
}

TEST(DrawOn, AtFractionOneTheItemIsThePlainItemAndThePenShowsNothing) {
  auto plain_from = box();
  plain_from.edge = "white";
  plain_from.edge_w = 2;
  auto to = plain_from;
  to.x = 300;
  auto from = plain_from;
  from.trace = 0;
  const ConcretePrimitive plain = at(plain_from, to, 1)[0];
  auto one = to;
  one.trace = 1;
  for (const core::Shape& end : {to, one}) {
    const auto drawn_on = at(from, end, 1);
    ASSERT_EQ(drawn_on.size(), 2u);
    EXPECT_EQ(drawn_on[0], plain);
    EXPECT_EQ(drawn_on[1].opacity, 0);
    EXPECT_TRUE(std::get<core::concrete::Path>(drawn_on[1].geometry).path->segments.empty());
  }
  EXPECT_EQ(at(one, one, 0.5f).size(), 1u);  // whole at both ends: not drawn on at all
}

TEST(DrawOn, FilledItemsHandOverFromThePenToTheFillStrokesOnlyWhenDone) {
  struct Case {
    const char* kind;
    float fraction, body, pen;
  };
  auto line = shape("line", "l");
  line.x2 = 100;
  line.w = 2;
  for (const Case& c : {Case{"rect", 0.5f, 0, 1}, Case{"rect", 0.825f, 0.5f, 0.5f}, Case{"line", 0.9f, 0, 1}}) {
    const auto p = held(std::string(c.kind) == "rect" ? box() : line, c.fraction);
    EXPECT_NEAR(p[0].opacity, c.body, 1e-5) << c.kind << ' ' << c.fraction;
    EXPECT_NEAR(p[1].opacity, c.pen, 1e-5) << c.kind << ' ' << c.fraction;
  }
  // A fill without an outline is traced in the fill colour; a line keeps its own stroke.
  EXPECT_EQ(held(box(), 0.5f)[1].style, (core::Style{{0, 0, 0, 0}, {1, 0, 0, 1}, 2}));
  EXPECT_EQ(held(line, 0.5f)[1].style, (core::Style{{0, 0, 0, 0}, {1, 0, 0, 1}, 2}));
}

TEST(DrawOn, TheFractionIsEasedBetweenTheScenes) {
  auto from = box();
  from.trace = 0;
  auto to = box();
  // ease(0.25) = 0.125 of the perimeter, 37.5: still on the top edge.
  EXPECT_EQ(drawn(at(from, to, 0.25f)[1]), "M -50 -25 L -12.5 -25");
}

TEST(DrawOn, AMorphingOutlineIsWalkedWhereItIsAtThatMoment) {
  auto from = shape("line", "l");
  from.x2 = 100;
  from.w = 2;
  from.trace = 0.5f;
  auto to = from;
  to.x2 = 0;
  to.y2 = 100;
  EXPECT_EQ(drawn(at(from, to, 0.5f)[1]), "M 0 0 L 25 25");  // half of the line (0, 0)-(50, 50)
}

TEST(DrawOn, TheTraceMustBeAFractionOnAnItemWithAnOutline) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& [value, shown] : {std::pair{1.5f, "1.5"}, {-0.25f, "-0.25"}, {nan, "nan"}}) {
    auto to = box();
    to.trace = value;
    const auto built = primitives(box(), to, {});
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), std::string("trace ") + shown +
                                 " on item \"box\" — give a fraction of the outline from 0 to 1");
  }
  auto text = shape("text", "t");
  text.trace = 0.5f;
  const auto built = primitives(text, text, {});
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error(), "trace on item \"t\" — a \"text\" item has no outline to draw on; rect, circle, line, "
                           "polygon, curve and arc items do");
}

}  // namespace
}  // namespace morvanta::reconcile
