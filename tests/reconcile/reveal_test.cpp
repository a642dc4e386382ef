#include "reconcile/reveal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "reconcile/ease.hpp"

namespace morvanta::reconcile {
namespace {

using core::Line;
using core::Move;
using core::Path;
using core::Vec2;

// An open L: 10 right, then 10 down; then a second contour 20 to the right, 4 long.
Path two_strokes() {
  Path path;
  path.segments = {Move{{0, 0}}, Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}, Move{{30, 0}},
                   Line{{30, 0}, {34, 0}}};
  return path;
}

TEST(Flatten, MarksJumpsAndCountsDrawnLengthOnly) {
  Path path = two_strokes();
  // A line that starts away from the pen lifts it; Close returns to the contour start.
  path.segments.push_back(Line{{40, 0}, {40, 3}});
  path.segments.push_back(core::Close{});
  const Trace trace = flatten(path);
  const std::vector<Trace::Point> expected = {
      {{0, 0}, false, 0},   {{10, 0}, true, 10}, {{10, 10}, true, 20}, {{30, 0}, false, 20}, {{34, 0}, true, 24},
      {{40, 0}, false, 24}, {{40, 3}, true, 27}, {{30, 0}, true, 27 + std::sqrt(100.0f + 9.0f)},
  };
  EXPECT_EQ(trace.points, expected);
}

TEST(Flatten, CurvesBecomeEightPointsOnTheCurve) {
  Path path;
  path.segments = {core::Quad{{0, 0}, {5, 10}, {10, 0}}};
  const Trace trace = flatten(path);
  ASSERT_EQ(trace.points.size(), 9u);  // the pen-up start, then u = 1/8 .. 8/8
  EXPECT_FALSE(trace.points[0].pen_down);
  EXPECT_EQ(trace.points[4].at.x, 5);
  EXPECT_NEAR(trace.points[4].at.y, 5, 1e-5);  // the quadratic's own midpoint
  EXPECT_EQ(trace.points[8].at, (Vec2{10, 0}));
}

TEST(Flatten, WithAStepTinyCurvesTakeFewerChords) {
  Path path;
  path.segments = {core::Cubic{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, core::Cubic{{3, 0}, {30, 0}, {60, 0}, {90, 0}}};
  const Trace trace = flatten(path, 2);
  ASSERT_EQ(trace.points.size(), 1u + 2 + 8);  // the pen-up start, 2 chords of 1.5, then 8
  EXPECT_EQ(trace.points[2].at, (Vec2{3, 0}));
  EXPECT_EQ(flatten(path).points.size(), 1u + 8 + 8);
}

TEST(LeadingPart, StopsPartWayAlongTheStepThatPassesTheDistance) {
  const Trace trace = flatten(two_strokes());
  const struct {
    float distance;
    std::vector<core::Segment> segments;
  } cases[] = {
      {0, {Move{{0, 0}}}},
      {5, {Move{{0, 0}}, Line{{0, 0}, {5, 0}}}},
      {15, {Move{{0, 0}}, Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 5}}}},
      // The jump to the second contour is free.
      {22, {Move{{0, 0}}, Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}, Move{{30, 0}}, Line{{30, 0}, {32, 0}}}},
      {99, {Move{{0, 0}}, Line{{0, 0}, {10, 0}}, Line{{10, 0}, {10, 10}}, Move{{30, 0}}, Line{{30, 0}, {34, 0}}}},
  };
  for (const auto& c : cases) {
    const Path got = leading_part(trace, c.distance);
    EXPECT_EQ(got.segments, c.segments) << c.distance;
    EXPECT_FALSE(got.closed);
  }
}

core::ConcretePrimitive at(const core::Primitive& p, float t) { return core::resolve(p, t); }

TEST(Revealed, FadeModeShowsItemsInOrder) {
  const core::Style red{{1, 0, 0, 1}, {1, 1, 1, 1}, 0};
  const std::vector<RevealItem> items = {{two_strokes(), red, std::nullopt}, {two_strokes(), red, std::nullopt}};
  // R from 0 to 6 (r 0 -> 1 with two outlines), opacity 1 -> 0.5.
  const auto out = revealed(items, 0, 6, 1, 0.5f, 0, {0, 0, 1, 1}, Vec2{7, 8});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(at(out[0], 0).opacity, 0);
  // At t = 0.5 the eased amount is 3: item 0 has run 3/4 of its span, item 1 half.
  EXPECT_EQ(at(out[0], 0.5f).opacity, 0.75f * 0.75f);
  EXPECT_EQ(at(out[1], 0.5f).opacity, 0.5f * 0.75f);
  EXPECT_EQ(at(out[1], 1).opacity, 0.5f);
  EXPECT_EQ(at(out[1], 1).style, red);
  EXPECT_EQ(at(out[1], 1).transform.pos, (Vec2{7, 8}));
  EXPECT_EQ(*std::get<core::concrete::Path>(at(out[1], 0).geometry).path, two_strokes());
}

// A long video holds every event's primitives: those that show nothing all through are left out.
TEST(Revealed, LeavesOutPrimitivesThatShowNothingThroughTheTransition) {
  struct Case {
    float r0, r1, width;
    std::size_t primitives;
  };
  // One outline, whole once the amount reaches 4; fills show past 0.65 of the run (amount 2.6).
  const Case cases[] = {
      {0, 0, 2, 0},  // not begun at either end
      {5, 5, 2, 1},  // whole at both ends: the fill alone
      {0, 5, 2, 2},  // traced, then filled
      {0, 2, 2, 1},  // traced halfway, the fill not begun: the trace alone
      {5, 0, 2, 2},  // unrevealed: the same two backwards
      {0, 0, 0, 0},  // fading: not begun
      {0, 1, 0, 1},
  };
  const core::Style red{{1, 0, 0, 1}, {1, 1, 1, 1}, 0};
  for (const Case& c : cases) {
    const auto out = revealed({{two_strokes(), red, std::nullopt}}, c.r0, c.r1, 1, 1, c.width, {0, 0, 1, 1}, Vec2{});
    EXPECT_EQ(out.size(), c.primitives) << c.r0 << " -> " << c.r1 << ", width " << c.width;
  }
  // The fill left alone is the whole outline all through.
  const auto whole = revealed({{two_strokes(), red, std::nullopt}}, 5, 5, 1, 1, 2, {0, 0, 1, 1}, Vec2{});
  EXPECT_EQ(at(whole[0], 0.3f).opacity, 1);
  EXPECT_EQ(*std::get<core::concrete::Path>(at(whole[0], 0.3f).geometry).path, two_strokes());
  // Halfway traced: the trace, drawn 2 / 4 of its 24 long.
  const auto half = revealed({{two_strokes(), red, std::nullopt}}, 0, 2, 1, 1, 2, {0, 0, 1, 1}, Vec2{});
  EXPECT_EQ(at(half[0], 1).style.stroke_width, 2);
  EXPECT_EQ(std::get<core::concrete::Path>(at(half[0], 1).geometry).path->segments.back(),
            (core::Segment{Line{{10, 0}, {10, 2}}}));
}

TEST(Revealed, DrawModeTracesThenHandsOverToTheFill) {
  const core::Style red{{1, 0, 0, 1}, {1, 1, 1, 1}, 0};
  const core::Color ink{0, 0, 1, 1};
  // One outline from R 0 to 5: fully traced once the eased amount reaches 4.
  const auto out = revealed({{two_strokes(), red, std::nullopt}}, 0, 5, 1, 1, 2, ink, Vec2{});
  ASSERT_EQ(out.size(), 2u);
  const auto& fill = out[0];
  const auto& trace = out[1];
  EXPECT_EQ(at(trace, 0.5f).style, (core::Style{{0, 0, 0, 0}, ink, 2}));
  // t = 0.5: progress 2.5 / 4 = 0.625 of length 24 is 15, the fill has not started.
  EXPECT_EQ(std::get<core::concrete::Path>(at(trace, 0.5f).geometry).path->segments.back(),
            (core::Segment{Line{{10, 0}, {10, 5}}}));
  EXPECT_EQ(at(fill, 0.5f).opacity, 0);
  EXPECT_EQ(at(trace, 0.5f).opacity, 1);
  EXPECT_EQ(at(fill, 1).opacity, 1);
  EXPECT_EQ(at(trace, 1).opacity, 0);
  // Over the last 35 % of the run the trace fades as the fill comes in.
  const float t = 0.62f;
  const float p = (5 * ease(t)) * 0.25f;
  ASSERT_GT(p, 0.65f);
  ASSERT_LT(p, 1.0f);
  EXPECT_EQ(at(fill, t).opacity, (p - 0.65f) / 0.35f);
  EXPECT_EQ(at(trace, t).opacity, (1.0f - p) / 0.35f);
}

}  // namespace
}  // namespace morvanta::reconcile
