#include "render/raster.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace morvanta::render {
namespace {

using core::Color;
using Rgba = std::array<int, 4>;

constexpr Color red{1, 0, 0, 1};
constexpr Color white{1, 1, 1, 1};
constexpr Color clear{0, 0, 0, 0};
constexpr Rgba black_px{0, 0, 0, 255};
constexpr Rgba red_px{255, 0, 0, 255};
constexpr Rgba white_px{255, 255, 255, 255};

Rgba at(const Bitmap& b, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * b.width + x) * 4;
  return {b.data[i], b.data[i + 1], b.data[i + 2], b.data[i + 3]};
}

Bitmap draw(std::vector<RenderCommand> commands, float width = 100, float height = 100, float scale = 1) {
  auto bitmap = rasterize_commands(commands, width, height, scale);
  EXPECT_TRUE(bitmap.has_value());
  return bitmap.value_or(Bitmap{});
}

core::Path polyline(std::vector<core::Vec2> points, bool closed) {
  core::Path path{{}, closed};
  for (std::size_t i = 1; i < points.size(); ++i) path.segments.push_back(core::Line{points[i - 1], points[i]});
  return path;
}

command::Image image(std::vector<std::uint8_t> rgba, std::uint32_t w, std::uint32_t h, Affine m, float opacity) {
  return command::Image{std::make_shared<const core::Pixels>(core::Pixels{std::move(rgba), w, h}), m, opacity};
}

TEST(Rasterize, EmptyFrameIsOpaqueBlack) {
  const Bitmap b = draw({}, 1280, 720);
  ASSERT_EQ(b.width, 1280u);
  ASSERT_EQ(b.height, 720u);
  ASSERT_EQ(b.data.size(), 1280u * 720 * 4);
  for (std::size_t i = 0; i < b.data.size(); i += 4) ASSERT_EQ(at(b, (i / 4) % 1280, (i / 4) / 1280), black_px) << i;
}

TEST(Rasterize, PixelSizeRoundsHalvesAwayAndIsAtLeastOne) {
  struct Case {
    float width, height, scale;
    std::uint32_t w, h;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{0.4f, 0.4f, 1, 1, 1}, Case{100.5f, 1, 1, 101, 1}, Case{99.5f, 1, 1, 100, 1},
                       Case{10, 10, 1.25f, 13, 13}, Case{nan, -5, 1, 1, 1}, Case{10, 10, 0, 1, 1}}) {
    SCOPED_TRACE(c.width);
    const Bitmap b = draw({}, c.width, c.height, c.scale);
    EXPECT_EQ(b.width, c.w);
    EXPECT_EQ(b.height, c.h);
    EXPECT_EQ(b.data.size(), std::size_t{c.w} * c.h * 4);
  }
  // Above 1 the picture is drawn larger, below 1 (or NaN) at scale 1.
  const RenderFrame frame{"f", {command::FillRect{red, 10, 10, 10, 10}}, 40, 30, 0};
  for (const auto& [s, size] : {std::pair{2.0f, 80u}, {0.5f, 40u}, {nan, 40u}}) {
    const auto b = rasterize_scaled(frame, s);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->width, size);
    EXPECT_EQ(at(*b, 15 * size / 40, 15 * size / 40), red_px);
  }
  EXPECT_EQ(rasterize(frame)->width, 40u);
}

TEST(Rasterize, RefusedSizesFail) {
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& [w, h] : {std::pair{inf, 10.0f}, {10.0f, 1e6f}, {40000.0f, 1.0f}}) {
    EXPECT_EQ(rasterize_commands({}, w, h, 1).error(), "viewport is at least 1x1");
    EXPECT_EQ(check_viewport(pixel_extent(w, 1), pixel_extent(h, 1)).error(), "viewport is at least 1x1");
  }
  EXPECT_TRUE(check_viewport(1920, 1080));
}

TEST(Rasterize, IntoARecycledCanvasEqualsAFreshOne) {
  // The video export draws each frame into the canvas of an earlier one: larger, smaller,
  // left by a refused size, or of the same size, where only what the earlier frame drew is
  // cleared and only what this one draws is converted.
  const std::vector<RenderCommand> commands{command::FillRect{red, 5, 5, 20, 10},
                                            command::Path{polyline({{0, 0}, {30, 20}, {0, 20}}, true), white, red, 2}};
  const Bitmap fresh = draw(commands, 37, 23);
  const std::vector<RenderCommand> earlier{command::FillRect{white, 0, 0, 100, 100}};
  for (const auto& [w, h] : {std::pair{100.0f, 80.0f}, {3.0f, 2.0f}, {40000.0f, 1.0f}, {37.0f, 23.0f}}) {
    Canvas recycled;
    (void)rasterize_into(earlier, w, h, 1, recycled);
    ASSERT_TRUE(rasterize_into(commands, 37, 23, 1, recycled));
    EXPECT_EQ(recycled.bitmap, fresh) << w;
  }
}

TEST(Rasterize, FramesInOneCanvasLeaveNothingBehind) {
  // Frames of a moving scene drawn one after another into the same canvas, each compared
  // with a fresh drawing: every kind of command, translucent colours that leave pixels to
  // unpremultiply, a sharp thick miter reaching far past its points, rotated images,
  // shapes leaving the frame, far-off and non-finite coordinates, and an empty frame.
  const std::vector<std::uint8_t> checker{255, 0, 0, 255, 0, 0, 0, 0, 0, 128, 0, 128, 255, 255, 255, 255};
  const auto frame_at = [&](int k) {
    const float d = 9.5f * k;
    std::vector<RenderCommand> commands{
        command::Dot{{0, 1, 0, 0.5f}, {10 + d, 15}, 6},
        command::FillRect{{0, 0, 1, 0.7f}, 70 - d, 30 + d / 3, 25, 9},
        // Alone at the right: its tip reaches 10 units above its highest point.
        command::Path{polyline({{150 + d / 3, 70}, {162 + d / 3, 30}, {174 + d / 3, 70}}, false), clear, white, 6},
        command::Path{core::circle_path(120 - 2 * d, 40, 15), {1, 0.5f, 0, 0.6f}, red, 1},
        command::Text{"n=" + std::to_string(k), {1, 1, 1, 0.8f}, 20 + d, 70, 12, k % 2 == 0},
        image(checker, 2, 2, {12, 5, -5, 12, 60 + d, 5}, 0.8f),
    };
    if (k == 2) commands.push_back(command::Path{polyline({{1e9f, 0}, {-1e9f, 50}}, true), red, red, 1});
    if (k == 3) commands.push_back(command::Dot{red, {NAN, 4}, 3});
    if (k == 5) commands.clear();
    return commands;
  };
  Canvas canvas;
  for (int k = 0; k < 8; ++k) {
    const auto commands = frame_at(k);
    ASSERT_TRUE(rasterize_into(commands, 200, 80, 1.5f, canvas));
    EXPECT_EQ(canvas.bitmap, draw(commands, 200, 80, 1.5f)) << "frame " << k;
  }
}

TEST(RenderPath, FillThenStrokeWithUnusableColoursAsBlack) {
  const auto square = polyline({{20, 20}, {80, 20}, {80, 80}, {20, 80}}, true);
  const Bitmap fill_only = draw({command::Path{square, red, white, 0}});
  EXPECT_EQ(at(fill_only, 50, 50), red_px);
  EXPECT_EQ(at(fill_only, 20, 50), red_px);  // no outline over the edge pixel column

  // An out-of-range stroke draws opaque black, straddling the edge; an out-of-range fill too.
  const Bitmap outlined = draw({command::FillRect{white, 0, 0, 100, 100}, command::Path{square, red, {2, 0, 0, 1}, 4}});
  EXPECT_EQ(at(outlined, 50, 50), red_px);
  EXPECT_EQ(at(outlined, 19, 50), black_px);
  EXPECT_EQ(at(outlined, 20, 50), black_px);
  const Bitmap nan_fill =
      draw({command::FillRect{white, 0, 0, 100, 100}, command::Path{square, {NAN, 0, 0, 1}, white, 0}});
  EXPECT_EQ(at(nan_fill, 50, 50), black_px);
}

TEST(RenderPath, OpenFillClosesButOpenStrokeDoesNot) {
  // A right angle (20,20) → (80,20) → (80,80): the fill takes the triangle, the outline only
  // the two drawn legs, not the diagonal back to the start.
  const auto corner = polyline({{20, 20}, {80, 20}, {80, 80}}, false);
  const Bitmap filled = draw({command::Path{corner, red, white, 4}});
  EXPECT_EQ(at(filled, 70, 30), red_px);
  EXPECT_EQ(at(filled, 30, 70), black_px);
  EXPECT_EQ(at(filled, 50, 20), white_px);
  EXPECT_EQ(at(filled, 80, 50), white_px);
  const Bitmap stroked = draw({command::Path{corner, clear, white, 4}});
  EXPECT_EQ(at(stroked, 50, 50), black_px);  // on the diagonal
  EXPECT_EQ(at(stroked, 70, 30), black_px);  // the transparent fill leaves no trace

  // Closed by the flag, the stroke takes the diagonal too; an explicit Close suppresses the flag.
  EXPECT_EQ(at(draw({command::Path{polyline({{20, 20}, {80, 20}, {80, 80}}, true), clear, white, 4}}), 50, 50),
            white_px);
}

TEST(RenderPath, PenContinuesAcrossGapsAndFromFirstSegmentOnly) {
  // The second line's own start (60, 50) is ignored: the outline runs (50,10) → (60,90).
  core::Path gap{{core::Line{{10, 10}, {50, 10}}, core::Line{{60, 50}, {60, 90}}}, false};
  const Bitmap b = draw({command::Path{gap, clear, white, 4}});
  EXPECT_EQ(at(b, 30, 10), white_px);
  EXPECT_EQ(at(b, 55, 50), white_px);
  EXPECT_EQ(at(b, 60, 55), black_px);

  // A quadratic through its control point's pull: the curve (10,90) ctrl (50,10) to (90,90)
  // peaks at y 50 in the middle.
  core::Path arch{{core::Quad{{10, 90}, {50, 10}, {90, 90}}}, false};
  const Bitmap q = draw({command::Path{arch, clear, white, 4}});
  EXPECT_EQ(at(q, 50, 50), white_px);
  EXPECT_EQ(at(q, 50, 40), black_px);
}

TEST(RenderPath, AbsurdStrokeWidthsCoverWhatWideOnesDo) {
  // Far past the frame, any wider stroke covers the same pixels; drawn as given, 1e12 would
  // cost cairo seconds and gigabytes for its pen. The marker drawn after must still show.
  const RenderCommand marker = command::FillRect{red, 90, 90, 10, 10};
  for (const auto& path : {polyline({{10, 10}, {40, 30}}, false), polyline({{10, 10}, {40, 30}, {20, 60}}, false)}) {
    const Bitmap wide = draw({command::Path{path, clear, white, 3000}, marker});
    EXPECT_EQ(draw({command::Path{path, clear, white, 1e12f}, marker}), wide);
    EXPECT_EQ(draw({command::Path{path, clear, white, 3e38f}, marker}), wide);
    EXPECT_EQ(at(wide, 95, 95), red_px);
  }
}

TEST(Rasterize, DegenerateCommandsDrawNothingAndSpoilNothingAfter) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RenderCommand marker = command::FillRect{red, 90, 90, 10, 10};
  const std::vector<RenderCommand> degenerate{
      command::FillRect{white, 0, 0, -5, 50},
      command::FillRect{white, 0, 0, nan, 50},
      command::Dot{white, {50, 50}, 0},
      command::Dot{white, {50, 50}, -3},
      command::Path{polyline({{0, 0}, {nan, 50}, {100, 100}}, true), white, white, 2},
      command::Path{core::Path{}, white, white, 2},
      image({255, 255, 255}, 1, 1, {}, 1),                            // data too short
      image({255, 255, 255, 255}, 1, 1, {0, 0, 0, 0, 0, 0}, 1),       // singular matrix
      image({255, 255, 255, 255}, 1, 1, {nan, 0, 0, 1, 0, 0}, 1),     // non-finite matrix
      image({255, 255, 255, 255}, 1, 1, {100, 0, 0, 100, 0, 0}, -1),  // invisible
      command::Image{nullptr, {}, 1},
  };
  for (const auto& command : degenerate) {
    SCOPED_TRACE(command.index());
    const Bitmap b = draw({command, marker});
    EXPECT_EQ(at(b, 50, 50), black_px);
    EXPECT_EQ(at(b, 95, 95), red_px);
  }
}

TEST(Rasterize, DotsRectsAndImagesLandWhereTheySay) {
  const Bitmap b = draw({
      command::Dot{red, {25, 25}, 10},
      command::FillRect{white, 60, 10, 20, 20},
      // 2 × 1 image: a red and a blue pixel stretched over (0, 60)–(100, 100), opacity clamped.
      image({255, 0, 0, 255, 0, 0, 255, 255}, 2, 1, {50, 0, 0, 40, 0, 60}, 1.7f),
  });
  EXPECT_EQ(at(b, 25, 25), red_px);
  EXPECT_EQ(at(b, 25, 36), black_px);
  EXPECT_EQ(at(b, 70, 20), white_px);
  EXPECT_EQ(at(b, 59, 20), black_px);
  EXPECT_EQ(at(b, 5, 80), red_px);
  EXPECT_EQ(at(b, 95, 80), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(b, 50, 59), black_px);

  // Width and height 0 with four bytes: a 1 × 1 image.
  const Bitmap one = draw({image({0, 255, 0, 255}, 0, 0, {100, 0, 0, 100, 0, 0}, 1)});
  EXPECT_EQ(at(one, 50, 50), (Rgba{0, 255, 0, 255}));
}

TEST(Rasterize, TranslucentPaintBlendsOverOpaqueBlack) {
  const Bitmap b = draw({command::FillRect{{1, 1, 1, 0.5f}, 0, 0, 100, 100}});
  const Rgba p = at(b, 50, 50);
  EXPECT_EQ(p[3], 255);
  EXPECT_NEAR(p[0], 128, 1);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
}

TEST(Rasterize, ScaleEnlargesCoordinatesAndStrokes) {
  // A 2-unit stroke at scale 3 covers 6 pixels around x = 30.
  const Bitmap b = draw({command::Path{polyline({{10, 5}, {10, 15}}, false), clear, white, 2}}, 20, 20, 3);
  EXPECT_EQ(b.width, 60u);
  EXPECT_EQ(at(b, 27, 30), white_px);
  EXPECT_EQ(at(b, 32, 30), white_px);
  EXPECT_EQ(at(b, 26, 30), black_px);
  EXPECT_EQ(at(b, 33, 30), black_px);
}

// Lit pixels inside and outside a box of the bitmap.
std::pair<int, int> lit_inside_outside(const Bitmap& b, int x0, int y0, int x1, int y1) {
  int inside = 0, outside = 0;
  for (int y = 0; y < static_cast<int>(b.height); ++y)
    for (int x = 0; x < static_cast<int>(b.width); ++x)
      if (at(b, x, y) != black_px) ++(x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside);
  return {inside, outside};
}

TEST(Rasterize, TextIsDrawnAtTheScaledOriginAndSize) {
  // "H" of size 20 centred on (50, 40): ink above the baseline, within one em.
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    const Bitmap b = draw({command::Text{"H", white, 50, 40, 20, true}}, 100, 60, scale);
    const auto s = static_cast<int>(scale);
    const auto [inside, outside] = lit_inside_outside(b, 40 * s, 24 * s, 60 * s, 41 * s);
    EXPECT_GT(inside, 20 * s * s);
    EXPECT_EQ(outside, 0);
  }
}

}  // namespace
}  // namespace morvanta::render
