// Arc length: segment lengths, prefixes and points at a fraction of the length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support.hpp"

namespace morvanta::core {
namespace {



const Path kL{{Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 30}}}};

TEST(SegmentLength, ChordsOfTheCubicForm) {
  EXPECT_NEAR(segment_length(Line{{0, 0}, {3, 4}}), 5, kChordTolerance);
  EXPECT_EQ(segment_length(Move{{3, 4}}), 0);
  EXPECT_EQ(segment_length(Close{}), 0);
  // Twenty chords of a quarter circle fall a little short of its arc, 5 * pi.
  const float quarter = segment_length(circle_path(0, 0, 10).segments[0]);
  EXPECT_LT(quarter, 15.71f);
  EXPECT_GT(quarter, 15.69f);
}

TEST(Prefix, CutsThroughTheSegmentHoldingTheTarget) {
  // Total 40, target 15: the second side, halfway.
  expect_path_near(prefix(rect_path(0, 0, 10, 10), 0.375f), Path{{Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 5}}}});
  // Target 5 lies inside the first segment.
  expect_path_near(prefix(kL, 0.125f), Path{{Line{{0, 0}, {5, 0}}}});
  // A curve is cut with a chord from its start to B(u).
  const Path cut = prefix(Path{{Quad{{0, 0}, {5, 10}, {10, 0}}}}, 0.5f);
  ASSERT_EQ(cut.segments.size(), 1u);
  expect_vec_near(std::get<Line>(cut.segments[0]).to, Vec2{5, 5});
}

TEST(Prefix, KeepsALeadingMove) {
  const Path p{{Move{{0, 0}}, Line{{0, 0}, {10, 0}}}};
  expect_path_near(prefix(p, 0.25f), Path{{Move{{0, 0}}, Line{{0, 0}, {2.5f, 0}}}});
  // Even when the target lands in the Move itself: the smallest positive fraction of a
  // short path rounds the target to 0, which the zero-length Move already reaches.
  const Path short_line{{Move{{1, 2}}, Line{{1, 2}, {1.25f, 2}}}};
  EXPECT_EQ(prefix(short_line, std::numeric_limits<float>::denorm_min()),
            (Path{{Move{{1, 2}}, Line{{1, 2}, {1, 2}}}}));
}

TEST(Prefix, EndsAndDegeneratePaths) {
  const Path rect = rect_path(0, 0, 10, 10);
  const Path only_moves{{Move{{1, 1}}, Move{{2, 2}}}, true};
  EXPECT_EQ(prefix(rect, 0), Path{});
  EXPECT_EQ(prefix(rect, -1), Path{});
  EXPECT_EQ(prefix(rect, std::nanf("")), Path{});
  EXPECT_EQ(prefix(Path{{}, true}, 0.5f), Path{});
  EXPECT_EQ(prefix(only_moves, 0.5f), Path{});
  EXPECT_EQ(prefix(rect, 1), rect);  // closed flag kept
  EXPECT_EQ(prefix(rect, 7), rect);
  EXPECT_FALSE(prefix(rect, 0.99f).closed);
}

TEST(PointAt, AlongPolylines) {
  expect_vec_near(point_at(kL, 0.125f), Vec2{5, 0});
  expect_vec_near(point_at(kL, 0.625f), Vec2{10, 15});
  expect_vec_near(point_at(kL, 1), Vec2{10, 30});
  expect_vec_near(point_at(kL, 3), Vec2{10, 30});
  EXPECT_EQ(point_at(kL, 0), (Vec2{0, 0}));
  EXPECT_EQ(point_at(kL, -2), (Vec2{0, 0}));
  EXPECT_EQ(point_at(kL, std::nanf("")), (Vec2{0, 0}));
}

TEST(PointAt, StartsAndDegeneratePaths) {
  EXPECT_EQ(point_at(Path{}, 0.5f), (Vec2{0, 0}));
  EXPECT_EQ(point_at(Path{{Move{{4, 4}}, Line{{4, 4}, {8, 4}}}}, 0), (Vec2{4, 4}));
  EXPECT_EQ(point_at(Path{{Move{{3, 7}}, Move{{9, 9}}}}, 0.5f), (Vec2{3, 7}));
  expect_vec_near(point_at(Path{{Line{{6, 6}, {6, 6}}}}, 0.5f), Vec2{6, 6});
}

TEST(PointAt, ACloseAtTheEndDoesNotPullTheEndToTheOrigin) {
  expect_vec_near(point_at(rect_path(2, 2, 10, 10), 1), Vec2{2, 2});
  const Path closed{{Move{{5, 5}}, Line{{5, 5}, {15, 5}}, Close{}}};
  expect_vec_near(point_at(closed, 1), Vec2{15, 5});
}

}  // namespace
}  // namespace morvanta::core
