#include "render/pen_stroke.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "render/raster.hpp"

namespace morvanta::render {
namespace {

using core::Color;

constexpr Color clear{0, 0, 0, 0};

// n points of a damped wave from (x, y), one every step pixels across, swinging height up and
// down; with flat = true the middle third lies on a straight line, whose chords cairo folds.
std::vector<core::Vec2> wave(float x, float y, int n, float step, float height, bool straight = false) {
  std::vector<core::Vec2> points;
  for (int i = 0; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    const float swing = height * std::exp(-2 * u) * std::sin(25 * u);
    points.push_back({x + step * static_cast<float>(i), y - swing});
    // A slope of one in two from a point on whole pixels: exactly in line in cairo's fixed point.
    if (straight && u > 0.33f && u < 0.66f) points.back() = {points[i - 1].x + step, points[i - 1].y + step / 2};
  }
  return points;
}

// What a pen has drawn of the polyline through points at `drawn` chords (a fraction ends on
// a part of a chord), followed by the two corners of its item's box as the engine draws a
// shape's, or without them as it traces a glyph.
core::Path drawn_to(const std::vector<core::Vec2>& points, float drawn, bool corners = true) {
  core::Path path;
  path.segments.push_back(core::Move{points[0]});
  const auto whole = static_cast<std::size_t>(drawn);
  for (std::size_t i = 1; i <= whole && i < points.size(); ++i) path.segments.push_back(core::Line{points[i - 1], points[i]});
  const float part = drawn - static_cast<float>(whole);
  if (part > 0 && whole + 1 < points.size()) {
    const core::Vec2 a = points[whole], b = points[whole + 1];
    path.segments.push_back(core::Line{a, {a.x + (b.x - a.x) * part, a.y + (b.y - a.y) * part}});
  }
  if (corners) {
    path.segments.push_back(core::Move{{0, 0}});
    path.segments.push_back(core::Move{{320, 200}});
  }
  return path;
}

// Steps down and across: every chord level or upright, which cairo strokes as boxes.
std::vector<core::Vec2> stairs(float x, float y, int n) {
  std::vector<core::Vec2> points{{x, y}};
  for (int i = 1; i < n; ++i) {
    const core::Vec2 last = points.back();
    points.push_back(i % 2 ? core::Vec2{last.x + 1.75f, last.y} : core::Vec2{last.x, last.y + 0.5f});
  }
  return points;
}

struct Case {
  std::string name;
  std::vector<core::Vec2> points;
  Color colour;
  float width;
  float scale = 1;
  bool corners = true;  // without them the pen's box starts small and grows with the stroke
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A curve drawn on over frames of one canvas, a little more each frame, then running back as
// an eased reverse does, over translucent paint that makes every rounding show: each frame
// against a fresh drawing.
class DrawnOn : public testing::TestWithParam<Case> {};

TEST_P(DrawnOn, EveryFrameHasTheBytesOfAFreshStroke) {
  const Case& c = GetParam();
  const float chords = static_cast<float>(c.points.size() - 1);
  std::vector<float> steps;
  for (float f = 0.02f; f < 1.0f; f += 0.013f + f * f * 0.05f) steps.push_back(f);
  for (float f = 0.97f; f > 0.05f; f -= 0.031f) steps.push_back(f);
  Canvas canvas;
  for (const float f : steps) {
    const std::vector<RenderCommand> commands{
        command::FillRect{{0.2f, 0.5f, 0.9f, 0.7f}, 20, 20, 260, 150},
        command::Path{drawn_to(c.points, f * chords, c.corners), clear, c.colour, c.width},
    };
    ASSERT_TRUE(rasterize_into(commands, 320, 200, c.scale, canvas));
    ASSERT_EQ(canvas.bitmap, rasterize_commands(commands, 320, 200, c.scale).value()) << "at " << f;
  }
  EXPECT_GT(canvas.pens.bytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, DrawnOn,
    testing::Values(Case{"opaque", wave(10, 100, 500, 0.6f, 70), {1, 1, 0, 1}, 3},
                    Case{"translucent", wave(10, 100, 500, 0.6f, 70), {1, 0.5f, 0.25f, 0.6f}, 3},
                    Case{"straight_stretch", wave(10, 100, 500, 0.5f, 70, true), {1, 1, 1, 1}, 2},
                    Case{"steep", wave(10, 100, 300, 1.0f, 400), {0.3f, 0.7f, 0.1f, 1}, 4},
                    Case{"scaled", wave(10, 60, 400, 0.5f, 50), {0.9f, 0.3f, 0.6f, 1}, 2.5f, 1.5f},
                    Case{"rectilinear", stairs(10.5f, 20.25f, 300), {0.6f, 0.8f, 1, 1}, 3},
                    Case{"off_the_frame", wave(-60, 30, 400, 1.2f, 80), {1, 1, 1, 1}, 5},
                    Case{"bare", wave(37.3f, 110, 400, 0.6f, 60), {1, 0.5f, 0.25f, 0.6f}, 2, 1, false},
                    Case{"bare_scaled", wave(21.6f, 70, 300, 0.5f, 40), {1, 1, 0.5f, 1}, 2, 1.5f, false},
                    Case{"bare_off_the_frame", wave(-30, 100, 400, 1.0f, 150), {1, 1, 1, 1}, 3, 1, false}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Pens, CurvesDrawnOnTogetherKeepAPenEachWhileThereAreEnough) {
  // One more curve than there are pens: it is stroked as usual, the others from their pens.
  std::vector<std::vector<core::Vec2>> curves;
  for (std::size_t i = 0; i <= Pens::most; ++i)
    curves.push_back(wave(10 + 7 * static_cast<float>(i), 60 + 20 * static_cast<float>(i), 300, 0.9f, 40));
  Canvas canvas;
  for (float f = 0.1f; f < 0.9f; f += 0.05f) {
    std::vector<RenderCommand> commands;
    for (std::size_t i = 0; i < curves.size(); ++i)
      commands.push_back(command::Path{drawn_to(curves[i], f * 299), clear, {1, 0.2f * static_cast<float>(i), 0, 1}, 3});
    ASSERT_TRUE(rasterize_into(commands, 320, 200, 1, canvas));
    ASSERT_EQ(canvas.bitmap, rasterize_commands(commands, 320, 200, 1).value()) << "at " << f;
  }
  EXPECT_EQ(canvas.pens.bytes(), Pens::most * 320 * 200);
}

TEST(PenStroke, LetsGoOfItsCoverageWhenNothingIsDrawnOn) {
  const std::vector<core::Vec2> points = wave(10, 100, 400, 0.7f, 70);
  Canvas canvas;
  for (const float drawn : {100.0f, 140.0f, 180.0f}) {
    const std::vector<RenderCommand> commands{command::Path{drawn_to(points, drawn), clear, {1, 1, 1, 1}, 3}};
    ASSERT_TRUE(rasterize_into(commands, 320, 200, 1, canvas));
  }
  EXPECT_EQ(canvas.pens.bytes(), std::size_t{320} * 200);
  for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(rasterize_into({}, 320, 200, 1, canvas));
  EXPECT_EQ(canvas.pens.bytes(), 0u);
}

}  // namespace
}  // namespace morvanta::render
