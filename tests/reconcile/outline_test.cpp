/*
 * Checks the outlines built for rectangles, polygons, Catmull-Rom curves and elliptical arcs,
 * comparing each resulting Path segment by segment. with_points makes a shape carrying a flat x,y
 * vertex list plus a width; for polygons and curves, a width of 0 leaves the outline open and a
 * nonzero width closes it. The rectangle path is centred on the origin. The arc cases check start
 * and end points, the direction of travel on screen, that each cubic begins where the last one
 * ended, and the centre lines a wedge adds.
 */
#include "reconcile/outline.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::Cubic;
using core::Line;
using core::Move;
using core::Path;
using core::Quad;
using core::Segment;
using core::Vec2;
using testing::shape;

// The vertex vector is moved into the shape. For polygon and curve kinds, w here acts as the
// open-or-closed switch.
core::Shape with_points(const char* kind, std::vector<float> points, float w) {
  auto s = shape(kind, "p");
  s.points = std::move(points);
  s.w = w;
  return s;
}

TEST(RoundRectPath, ClampsTheRadiusAndRunsClockwise) {
  auto s = shape("rect", "r");
  s.w = 40;
  s.h = 20;
  s.r = 50;  // clamped to half the shorter side
  // Half-extents are 20 and 10, and the radius becomes 10. The path starts on the top edge at x
  // −10. Zero-length sides are kept, as the Lines from (20,0) to (20,0) show, so there are always
  // nine segments.
  const Path expected{{Move{{-10, -10}}, Line{{-10, -10}, {10, -10}}, Quad{{10, -10}, {20, -10}, {20, 0}},
                       Line{{20, 0}, {20, 0}}, Quad{{20, 0}, {20, 10}, {10, 10}}, Line{{10, 10}, {-10, 10}},
                       Quad{{-10, 10}, {-20, 10}, {-20, 0}}, Line{{-20, 0}, {-20, 0}},
                       Quad{{-20, 0}, {-20, -10}, {-10, -10}}},
                      true};
  EXPECT_EQ(round_rect_path(s), expected);
  s.r = -3;  // square corners, still nine segments
  const Path square = round_rect_path(s);
  ASSERT_EQ(square.segments.size(), 9u);
  EXPECT_EQ(square.segments[0], Segment(Move{{-20, -10}}));
  // With a negative radius the corner Quad collapses onto the corner point (20,-10).
  EXPECT_EQ(square.segments[2], Segment(Quad{{20, -10}, {20, -10}, {20, -10}}));
}

TEST(PolygonPath, VerticesRelativeToThePosition) {
  auto s = with_points("polygon", {10, 20, 30, 20, 30, 40, 99}, 1);  // the odd 99 is dropped
  s.x = 10;
  s.y = 20;
  // Each vertex has (x, y) subtracted, so (10,20) becomes (0,0). The closing edge is an explicit
  // Line back to the first vertex.
  const Path closed{{Move{{0, 0}}, Line{{0, 0}, {20, 0}}, Line{{20, 0}, {20, 20}}, Line{{20, 20}, {0, 0}}}, true};
  EXPECT_EQ(polygon_path(s), closed);
  s.w = 0;
  // With w 0 the polygon is open: a Move and two Lines, with no closing edge.
  EXPECT_EQ(polygon_path(s).segments.size(), 3u);
  EXPECT_FALSE(polygon_path(s).closed);
  // No vertices gives an empty segment list that is still marked closed.
  EXPECT_EQ(polygon_path(with_points("polygon", {}, 1)), (Path{{}, true}));
}

TEST(CurvePath, CatmullRomControlPoints) {
  const std::vector<float> zigzag{0, 0, 6, 6, 12, 0};
  // Open: the ends are reflected, 2·P0 − P1 before the first and 2·P2 − P1 after the last.
  const Path open{{Move{{0, 0}}, Cubic{{0, 0}, {2, 2}, {4, 6}, {6, 6}}, Cubic{{6, 6}, {8, 6}, {10, 2}, {12, 0}}},
                  false};
  // Worked example: the reflected P(−1) is (−6,−6). So ctrl1 = P0 + (P1 − P(−1))/6 = (2,2), and
  // ctrl2 = P1 − (P2 − P0)/6 = (4,6).
  EXPECT_EQ(curve_path(with_points("curve", zigzag, 0)), open);
  // Closed: indices wrap, and a third cubic returns to the start.
  const Path closed{{Move{{0, 0}}, Cubic{{0, 0}, {-1, 1}, {4, 6}, {6, 6}}, Cubic{{6, 6}, {8, 6}, {13, 1}, {12, 0}},
                     Cubic{{12, 0}, {11, -1}, {1, -1}, {0, 0}}},
                    true};
  // Wrapping makes P(−1) the last vertex (12,0), so ctrl1 = (0,0) + ((6,6) − (12,0))/6 = (−1,1).
  EXPECT_EQ(curve_path(with_points("curve", zigzag, 1)), closed);
}

TEST(CurvePath, FewVertices) {
  // One vertex gives no segments. In the next line, the odd trailing 7 is dropped, which again
  // leaves one vertex.
  EXPECT_TRUE(curve_path(with_points("curve", {5, 5}, 1)).segments.empty());
  EXPECT_TRUE(curve_path(with_points("curve", {5, 5, 7}, 0)).segments.empty());
  // Two vertices: one cubic lying on the straight line between them.
  const Path two = curve_path(with_points("curve", {0, 0, 30, 60}, 0));
  ASSERT_EQ(two.segments.size(), 2u);
  // With both ends reflected, the control points fall at one third and two thirds of the way from
  // (0,0) to (30,60).
  EXPECT_EQ(two.segments[1], Segment(Cubic{{0, 0}, {10, 20}, {20, 40}, {30, 60}}));
}

// Arc points come from float trigonometry, so they are compared within 1e-4 rather than exactly.
void expect_near(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << "x";
  EXPECT_NEAR(got.y, want.y, 1e-4) << "y";
}

TEST(ArcPath, QuarterArcAndWedge) {
  // deg and quarter are one degree and a quarter turn in radians. Subtracting a quarter turn puts
  // angle 0 at the top of the ellipse, which is (0,−50) here.
  constexpr float deg = 0.017453292f, quarter = 1.5707964f;
  const float start = 0 * deg - quarter, end = 90 * deg - quarter;
  const Path arc = arc_path(start, end, 50, 50, false);
  // A Move plus eight cubics. The half turn in the next test also ends at index 8.
  ASSERT_EQ(arc.segments.size(), 9u);
  EXPECT_FALSE(arc.closed);
  expect_near(std::get<Move>(arc.segments[0]).to, {0, -50});
  const auto& first = std::get<Cubic>(arc.segments[1]);
  const auto& last = std::get<Cubic>(arc.segments[8]);
  expect_near(first.from, {0, -50});
  EXPECT_GT(first.ctrl1.x, 0) << "clockwise on screen: heads right from the top";
  expect_near(last.to, {50, 0});
  // Each cubic must begin exactly where the previous one ended, so the arc has no gaps.
  for (std::size_t i = 2; i < 9; ++i) {
    EXPECT_EQ(std::get<Cubic>(arc.segments[i]).from, std::get<Cubic>(arc.segments[i - 1]).to);
  }

  const Path wedge = arc_path(start, end, 50, 50, true);
  // The wedge adds a Move to the centre, a Line out to the arc start, and a closing Line back,
  // making 1 + 1 + 8 + 1 segments.
  ASSERT_EQ(wedge.segments.size(), 11u);
  EXPECT_TRUE(wedge.closed);
  EXPECT_EQ(wedge.segments[0], Segment(Move{{0, 0}}));
  EXPECT_EQ(std::get<Line>(wedge.segments[1]).from, (Vec2{0, 0}));
  expect_near(std::get<Line>(wedge.segments[1]).to, {0, -50});
  EXPECT_EQ(wedge.segments[10], Segment(Line{std::get<Cubic>(wedge.segments[9]).to, {0, 0}}));
}

TEST(ArcPath, EllipseRadiiAndNegativeSweep) {
  constexpr float quarter = 1.5707964f;
  // From the top, a half turn backwards (anticlockwise) ends at the bottom of a 40 x 20 ellipse.
  const Path arc = arc_path(-quarter, -quarter - 3.1415927f, 40, 20, false);
  expect_near(std::get<Move>(arc.segments[0]).to, {0, -20});
  // Index 4 is halfway through the sweep, at (−40,0), the left end of the x radius.
  expect_near(std::get<Cubic>(arc.segments[4]).to, {-40, 0});
  expect_near(std::get<Cubic>(arc.segments[8]).to, {0, 20});
}

}  // namespace
}  // namespace morvanta::reconcile
