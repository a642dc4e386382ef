#include "render/redraw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "render/raster.hpp"

namespace morvanta::render {
namespace {

using core::Color;

core::Path ring(float cx, float cy, float r) {
  core::Path outer = core::circle_path(cx, cy, r);
  const core::Path inner = core::circle_path(cx + 0.3f, cy, r / 2);
  outer.segments.insert(outer.segments.end(), inner.segments.rbegin(), inner.segments.rend());
  return outer;
}

command::Image gradient(float x, float y) {
  std::vector<std::uint8_t> rgba;
  for (int v = 0; v < 30; ++v)
    for (int u = 0; u < 40; ++u) rgba.insert(rgba.end(), {static_cast<std::uint8_t>(u * 6), 90, static_cast<std::uint8_t>(v * 8), 255});
  return {std::make_shared<const core::Pixels>(core::Pixels{std::move(rgba), 40, 30}), {0.9f, 0, 0, 0.9f, x, y}, 1};
}

// Frame k of a scene that mostly stands still: rows of small opaque and translucent glyphs
// and labels (one translucent), an image and a ring gliding across them, a trace growing, a glyph fading in, and
// now and then an item more or less in the middle of the list.
std::vector<RenderCommand> frame_at(int k) {
  std::vector<RenderCommand> commands{gradient(10 + 13.7f * k, 40 + 2.3f * k)};
  for (int i = 0; i < 96; ++i) {
    const float x = 8 + (i % 24) * 11.3f, y = 10 + (i / 24) * 27.1f;
    const Color colour{0.3f + 0.005f * i, 0.8f, 0.5f, i % 3 == 0 ? 0.6f : 1.0f};
    // Outlines that only fill come through kept masks, the others are converted each time.
    commands.push_back(command::Path{ring(x, y, 2.5f + 0.7f * (i % 5)), colour, {1, 1, 1, 0.8f}, i % 2 * 0.7f});
    if (i == 30) commands.push_back(command::Path{ring(x + 9, y + 9, 5), {1, 1, 1, 0.1f * k}, {}, 0});
    if (i == 50 && k % 3 == 1) commands.push_back(command::Dot{{1, 0.2f, 0.2f, 1}, {x, y + 14}, 3});
  }
  for (int i = 0; i < 12; ++i)
    commands.push_back(command::Text{"n" + std::to_string(i), {0.9f, 0.9f, 0.9f, 1}, 10 + 22.5f * i, 118, 9, i % 2 == 1});
  commands.push_back(command::Text{"wavy", {1, 0.6f, 0.2f, 0.7f}, 150, 100, 15, false, core::Face::Sans});
  core::Path trace = core::circle_path(200, 70, 25);
  trace.segments.resize(std::min<std::size_t>(trace.segments.size(), 1 + static_cast<std::size_t>(k)));
  trace.closed = false;
  commands.push_back(command::Path{trace, {}, {1, 1, 0, 0.9f}, 2});
  commands.push_back(command::Path{ring(250 - 17.3f * k, 55 + 3.1f * k, 11), {0.2f, 0.4f, 1, 1}, {1, 1, 1, 1}, 1.5f});
  if (k == 5) commands.clear();
  return commands;
}

TEST(Redraw, DrawingOnlyWhatChangedEqualsAFreshFrame) {
  // Each frame goes into the canvas of the one before it, or of the one two before (as the video's
  // workers recycle canvases), and must read byte for byte as a frame drawn whole.
  for (const float scale : {1.0f, 1.5f}) {
    for (const int stride : {1, 2}) {
      Canvas canvases[2];
      for (int k = 0; k < 12; ++k) {
        Canvas& canvas = canvases[k % stride];
        const auto commands = frame_at(k);
        ASSERT_TRUE(rasterize_into(commands, 280, 130, scale, canvas));
        ASSERT_EQ(canvas.bitmap, rasterize_commands(commands, 280, 130, scale).value())
            << "scale " << scale << ", stride " << stride << ", frame " << k;
      }
    }
  }
}

TEST(Redraw, ChangedRectanglesCoverWhatChangedAndNothingWhenNothingDid) {
  Shown shown{frame_at(3), {}, 1, 280, 130, true};
  for (const RenderCommand& c : shown.commands) shown.reaches.push_back(reach(c, 1, 280, 130).value());
  std::vector<std::optional<PixelRect>> reaches;

  const auto same = changed_rects(shown, shown.commands, reaches);
  ASSERT_TRUE(same);
  EXPECT_TRUE(same->empty());

  // The image moves: its old and new places are drawn again, in rectangles apart.
  std::vector<RenderCommand> moved = shown.commands;
  moved[0] = gradient(60, 50);
  const auto rects = changed_rects(shown, moved, reaches);
  ASSERT_TRUE(rects);
  const auto covered = [&](const PixelRect& r) {
    return std::any_of(rects->begin(), rects->end(), [&](const PixelRect& c) {
      return c.x0 <= r.x0 && c.y0 <= r.y0 && r.x1 <= c.x1 && r.y1 <= c.y1;
    });
  };
  EXPECT_TRUE(covered(*reaches[0]));
  EXPECT_TRUE(covered(shown.reaches[0]));
  for (std::size_t i = 0; i < rects->size(); ++i)
    for (std::size_t j = i + 1; j < rects->size(); ++j) EXPECT_FALSE((*rects)[i].overlaps((*rects)[j]));

  // An outline too far out for cairo's fixed point cannot be bounded: the frame is drawn whole.
  moved.push_back(command::Path{core::circle_path(2e6f, 10, 5), {1, 1, 1, 1}, {}, 0});
  EXPECT_FALSE(reach(moved.back(), 1, 280, 130));
  EXPECT_FALSE(changed_rects(shown, moved, reaches));
}

}  // namespace
}  // namespace morvanta::render
