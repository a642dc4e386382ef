#include "render/stroke_cache.hpp"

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

// A damped wave of n points from (x, y), one every step pixels.
core::Path wave(float x, float y, int n, float step) {
  core::Path path;
  core::Vec2 last{x, y};
  for (int i = 1; i < n; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(n - 1);
    const core::Vec2 next{x + step * static_cast<float>(i), y - 60 * std::exp(-2 * u) * std::sin(25 * u)};
    path.segments.push_back(core::Line{last, next});
    last = next;
  }
  return path;
}

core::Path star(float cx, float cy, int points) {
  core::Path path{{}, true};
  core::Vec2 last{cx + 80, cy};
  for (int i = 1; i < 2 * points; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / static_cast<float>(points);
    const float r = i % 2 ? 30.0f : 80.0f;
    const core::Vec2 next{cx + r * std::cos(a), cy + r * std::sin(a)};
    path.segments.push_back(core::Line{last, next});
    last = next;
  }
  return path;
}

core::Path stairs(float x, float y, int steps) {
  core::Path path;
  core::Vec2 last{x, y};
  for (int i = 0; i < steps; ++i) {
    const core::Vec2 across{last.x + 9.25f, last.y}, down{last.x + 9.25f, last.y + 6.5f};
    path.segments.push_back(core::Line{last, across});
    path.segments.push_back(core::Line{across, down});
    last = down;
  }
  return path;
}

core::Path loops(float x, float y, int n) {
  core::Path path;
  core::Vec2 last{x, y};
  for (int i = 0; i < n; ++i) {
    const core::Vec2 to{last.x + 14, last.y + (i % 2 ? 5.0f : -5.0f)};
    path.segments.push_back(core::Cubic{last, {last.x + 20, last.y - 30}, {last.x - 6, last.y + 30}, to});
    last = to;
  }
  return path;
}

struct Case {
  std::string name;
  core::Path path;
  Color colour;
  float width;
  float scale = 1;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Strokes drawn in frame after frame of one canvas, from their kept coverage from the second
// on, over translucent paint that makes every rounding show, against a fresh drawing.
class KeptStroke : public testing::TestWithParam<Case> {};

TEST_P(KeptStroke, DrawsTheBytesStrokingDoes) {
  const Case& c = GetParam();
  const std::vector<RenderCommand> commands{
      command::FillRect{{0.2f, 0.5f, 0.9f, 0.7f}, 20, 20, 260, 150},
      command::Path{c.path, clear, c.colour, c.width},
  };
  const Bitmap fresh = rasterize_commands(commands, 320, 200, c.scale).value();
  Canvas canvas;
  for (int frame = 0; frame < 4; ++frame) {
    canvas.shown = {};  // drawn whole, not kept from the frame before as it stands unchanged
    ASSERT_TRUE(rasterize_into(commands, 320, 200, c.scale, canvas));
    EXPECT_EQ(canvas.bitmap, fresh) << "frame " << frame;
  }
  EXPECT_GT(canvas.strokes.bytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, KeptStroke,
    testing::Values(Case{"opaque", wave(10, 100, 400, 0.7f), {1, 1, 0, 1}, 3},
                    Case{"translucent", wave(10, 100, 400, 0.7f), {1, 0.5f, 0.25f, 0.6f}, 3},
                    // Cairo counts alpha from 0xff00 / 0xffff up as opaque.
                    Case{"all_but_opaque", wave(10, 100, 400, 0.7f), {0.3f, 0.7f, 0.1f, 0.998f}, 2},
                    Case{"just_translucent", wave(10, 100, 400, 0.7f), {0.3f, 0.7f, 0.1f, 0.995f}, 2},
                    Case{"scaled", wave(10, 60, 300, 0.6f), {0.9f, 0.3f, 0.6f, 1}, 2.5f, 1.5f},
                    Case{"off_the_frame", wave(-100, 20, 300, 1.5f), {1, 1, 1, 1}, 4},
                    Case{"sharp_miters", star(160, 100, 12), {0, 1, 0.5f, 1}, 6},
                    Case{"rectilinear", stairs(15.5f, 10, 20), {1, 0.2f, 0.2f, 1}, 3},
                    Case{"curved", loops(20, 100, 18), {0.6f, 0.8f, 1, 1}, 1.5f}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(StrokeCache, KeepsNoMoreThanItsCapacityAndLetsGoOfWhatIsNoLongerDrawn) {
  // Forty wide strokes across a 1280 × 720 frame, a quarter of a megabyte each: more than fit.
  std::vector<RenderCommand> commands;
  for (int i = 0; i < 40; ++i)
    commands.push_back(command::Path{wave(0, 40 + 16 * static_cast<float>(i), 600, 2.1f), clear, {1, 1, 1, 1}, 20});
  const Bitmap fresh = rasterize_commands(commands, 1280, 720, 1).value();
  Canvas canvas;
  for (int frame = 0; frame < 3; ++frame) {
    canvas.shown = {};  // drawn whole, not kept from the frame before as it stands unchanged
    ASSERT_TRUE(rasterize_into(commands, 1280, 720, 1, canvas));
    EXPECT_EQ(canvas.bitmap, fresh) << "frame " << frame;
    EXPECT_LE(canvas.strokes.bytes(), StrokeCache::capacity_bytes);
  }
  EXPECT_GT(canvas.strokes.bytes(), StrokeCache::capacity_bytes / 2);
  for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(rasterize_into({}, 1280, 720, 1, canvas));
  EXPECT_EQ(canvas.strokes.bytes(), 0u);
}

TEST(StrokeCache, AStrokeThatChangesEveryFrameIsStrokedAfresh) {
  // A pen drawing a curve on: each frame strokes a longer part of it.
  const core::Path whole = wave(10, 100, 400, 0.7f);
  Canvas canvas;
  for (std::size_t n = 100; n < 400; n += 60) {
    core::Path part;
    part.segments.assign(whole.segments.begin(), whole.segments.begin() + static_cast<std::ptrdiff_t>(n));
    const std::vector<RenderCommand> commands{command::Path{part, clear, {1, 1, 0, 1}, 3}};
    ASSERT_TRUE(rasterize_into(commands, 320, 200, 1, canvas));
    EXPECT_EQ(canvas.bitmap, rasterize_commands(commands, 320, 200, 1).value()) << n;
  }
  EXPECT_EQ(canvas.strokes.bytes(), 0u);
}

}  // namespace
}  // namespace morvanta::render
