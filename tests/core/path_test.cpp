// Segment points, bounding boxes, the cubic form, path morphing and the shape builders.
#include <gtest/gtest.h>

#include <cmath>

#include "support.hpp"

namespace morvanta::core {
namespace {

using Form = std::array<Vec2, 4>;

// Each segment kind lists only the points it stores, in order. Close stores none, so any code
// walking points must cope with an empty list.
TEST(Points, ListEachVariantsOwnPoints) {
  EXPECT_EQ(points(Move{{1, 2}}), (std::vector<Vec2>{{1, 2}}));
  EXPECT_EQ(points(Line{{1, 2}, {3, 4}}), (std::vector<Vec2>{{1, 2}, {3, 4}}));
  EXPECT_EQ(points(Quad{{1, 2}, {3, 4}, {5, 6}}), (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(points(Cubic{{1, 2}, {3, 4}, {5, 6}, {7, 8}}), (std::vector<Vec2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
  EXPECT_TRUE(points(Close{}).empty());
}

// A circle of radius 10 at the origin boxes to ±10. A path with no points at all has no box rather
// than a zero-size one, even when it is closed and made only of Close segments.
TEST(BoundingBox, CircleAndEmptyPaths) {
  EXPECT_EQ(bounding_box(circle_path(0, 0, 10)), (Box{-10, -10, 10, 10}));
  EXPECT_EQ(bounding_box(Path{}), std::nullopt);
  EXPECT_EQ(bounding_box(Path{{Close{}, Close{}}, true}), std::nullopt);
}

// Traced: x runs from the Move's -4 to the quad's end at 10, and y from 0 up to the control
// point's 10. So both Move points and control points widen the box, not just the drawn curve.
TEST(BoundingBox, ControlPointsAndMovesCount) {
  // The curve itself only reaches y = 5; its control point sits at y = 10.
  const Path p{{Move{{-4, 3}}, Quad{{0, 0}, {5, 10}, {10, 0}}, Close{}}};
  EXPECT_EQ(bounding_box(p), (Box{-4, 0, 10, 10}));
}

// Traced: the NaN points of both lines leave the box spanning (0,0) and (4,5). A min or max taken
// against NaN must therefore keep the bound it already has.
TEST(BoundingBox, NaNNeverReplacesABound) {
  const float nan = std::nanf("");
  const Path p{{Line{{0, 0}, {nan, nan}}, Line{{nan, nan}, {4, 5}}}};
  EXPECT_EQ(bounding_box(p), (Box{0, 0, 4, 5}));
}

// Every kind becomes four points. A Move repeats its point, and a Line puts its inner points at
// thirds, so (3,6) gives (1,2) and (2,4). A Quad is raised in degree: (0,0)+2/3*(3,3)=(2,2) and
// (6,0)+2/3*(-3,3)=(4,2). A Cubic is unchanged, and Close gives four zero points.
TEST(CubicForm, EachVariant) {
  EXPECT_EQ(cubic_form(Move{{3, 4}}), (Form{{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}));
  EXPECT_EQ(cubic_form(Line{{0, 0}, {3, 6}}), (Form{{{0, 0}, {1, 2}, {2, 4}, {3, 6}}}));
  EXPECT_EQ(cubic_form(Quad{{0, 0}, {3, 3}, {6, 0}}), (Form{{{0, 0}, {2, 2}, {4, 2}, {6, 0}}}));
  EXPECT_EQ(cubic_form(Cubic{{1, 2}, {3, 4}, {5, 6}, {7, 8}}), (Form{{{1, 2}, {3, 4}, {5, 6}, {7, 8}}}));
  EXPECT_EQ(cubic_form(Close{}), Form{});
}

// The expectations repeat the same float constants and operation order, so EXPECT_EQ checks exact
// bits. Computing in double or as a*(1-t)+b*t would fail here.
TEST(CubicForm, LineThirdsUseTheSinglePrecisionConstants) {
  // (b - a) * 0.33333334 + a and (b - a) * 0.6666667 + a, rounded in single precision.
  const Form f = cubic_form(Line{{0.1f, 7}, {1, -2}});
  EXPECT_EQ(f[1], (Vec2{(1 - 0.1f) * 0.33333334f + 0.1f, (-2 - 7.0f) * 0.33333334f + 7}));
  EXPECT_EQ(f[2], (Vec2{(1 - 0.1f) * 0.6666667f + 0.1f, (-2 - 7.0f) * 0.6666667f + 7}));
}

// d is the cubic handle length per unit radius, times r = 2. The path starts at angle zero at
// (7,5), then passes (5,7), (3,5) and (5,3), and ends closed back at (7,5).
TEST(CirclePath, FourClockwiseCubicsFromAngleZero) {
  const float d = 0.5522849f * 2;
  const Path expected{{
                          Cubic{{7, 5}, {7, 5 + d}, {5 + d, 7}, {5, 7}},
                          Cubic{{5, 7}, {5 - d, 7}, {3, 5 + d}, {3, 5}},
                          Cubic{{3, 5}, {3, 5 - d}, {5 - d, 3}, {5, 3}},
                          Cubic{{5, 3}, {5 + d, 3}, {7, 5 - d}, {7, 5}},
                      },
                      true};
  EXPECT_EQ(circle_path(5, 5, 2), expected);
}

// Traced: x 1, y 2, width 3 and height 4 give corners (1,2), (4,2), (4,6) and (1,6), walked in
// that order. A fourth line returns to the start, and the path is marked closed.
TEST(RectPath, FourLinesFromTopLeftClosed) {
  const Path expected{{Line{{1, 2}, {4, 2}}, Line{{4, 2}, {4, 6}}, Line{{4, 6}, {1, 6}}, Line{{1, 6}, {1, 2}}}, true};
  EXPECT_EQ(rect_path(1, 2, 3, 4), expected);
}

// Builds the expected lerp output: each segment is replaced by its cubic form and the closed flag
// is kept, since lerp only returns cubics.
Path cubics_of(const Path& p) {
  Path out{{}, p.closed};
  for (const Segment& s : p.segments) {
    const Form f = cubic_form(s);
    out.segments.push_back(Cubic{f[0], f[1], f[2], f[3]});
  }
  return out;
}

// At t = 0 the rectangle must come back exactly, as cubics. At t = 1 the result is compared within
// a few ULPs, because lerp at 1 need not reproduce the circle bit for bit.
TEST(PathLerp, RectangleIntoCircle) {
  const Path rect = rect_path(-10, -10, 20, 20);
  const Path circle = circle_path(0, 0, 10);
  EXPECT_EQ(lerp(rect, circle, 0), cubics_of(rect));

  const Path end = lerp(rect, circle, 1);
  const Path want = cubics_of(circle);
  ASSERT_EQ(end.segments.size(), 4u);
  EXPECT_TRUE(end.closed);
  for (std::size_t i = 0; i < 4; ++i) {
    const Form got = cubic_form(end.segments[i]), exp = cubic_form(want.segments[i]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(got[k].x, exp[k].x) << i << "/" << k;
      EXPECT_FLOAT_EQ(got[k].y, exp[k].y) << i << "/" << k;
    }
  }
}

// The one-line path is padded to three segments with degenerate cubics at its end point (6,0). At
// 0.5, the third line's cubic form (3,3),(3,2),(3,1),(3,0) averaged with (6,0) gives the expected
// points.
TEST(PathLerp, MissingTailGrowsFromTheShorterPathsEnd) {
  const Path line{{Line{{0, 0}, {6, 0}}}};
  const Path three{{Line{{0, 0}, {0, 3}}, Line{{0, 3}, {3, 3}}, Line{{3, 3}, {3, 0}}}};
  const Path start = lerp(line, three, 0);
  ASSERT_EQ(start.segments.size(), 3u);
  EXPECT_EQ(start.segments[1], (Segment{Cubic{{6, 0}, {6, 0}, {6, 0}, {6, 0}}}));
  EXPECT_EQ(start.segments[2], (Segment{Cubic{{6, 0}, {6, 0}, {6, 0}, {6, 0}}}));
  // Halfway, the grown segments are halfway between the line's end and their own points.
  EXPECT_EQ(lerp(line, three, 0.5f).segments[2], (Segment{Cubic{{4.5f, 1.5f}, {4.5f, 1}, {4.5f, 0.5f}, {4.5f, 0}}}));
}

// Even lerping a path with itself turns a Move into a four-fold cubic of its point and a Close
// into an all-zero cubic.
TEST(PathLerp, MovesBecomeCubicsAndCloseSitsAtTheOrigin) {
  const Path p{{Move{{2, 2}}, Line{{2, 2}, {5, 2}}, Close{}}, true};
  const Path same = lerp(p, p, 0.5f);
  ASSERT_EQ(same.segments.size(), 3u);
  EXPECT_EQ(same.segments[0], (Segment{Cubic{{2, 2}, {2, 2}, {2, 2}, {2, 2}}}));
  EXPECT_EQ(same.segments[2], (Segment{Cubic{}}));
  // A path ending in Close collapses a missing tail onto the origin.
  const Path longer{{Move{{2, 2}}, Line{{2, 2}, {5, 2}}, Close{}, Line{{8, 8}, {9, 9}}}};
  EXPECT_EQ(lerp(p, longer, 0).segments[3], (Segment{Cubic{}}));
}

// The result is closed only when both inputs are. Two empty paths give an empty default Path.
TEST(PathLerp, ClosedOnlyWhenBothAre) {
  const Path open{{Line{{0, 0}, {1, 1}}}, false};
  const Path closed{{Line{{0, 0}, {1, 1}}}, true};
  EXPECT_TRUE(lerp(closed, closed, 0.3f).closed);
  EXPECT_FALSE(lerp(open, closed, 0.3f).closed);
  EXPECT_FALSE(lerp(closed, open, 0.3f).closed);
  EXPECT_EQ(lerp(Path{}, Path{}, 0.5f), Path{});
}

}  // namespace
}  // namespace morvanta::core
