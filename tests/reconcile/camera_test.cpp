/*
 * Tests framed, which zooms and recentres a scene onto the boxes of the focused items within a
 * 1280 × 720 view. The helper frame calls framed and records any error. Cases check the zoom taken
 * from box size, padding and minimum size; the zoom never falling below 1; how each kind maps its
 * points and lengths; the box each kind gives; items under fixed prefixes staying untouched; error
 * messages for unknown names; and NaN inputs.
 */
#include "reconcile/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "glyph/measure.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::Focus;
using core::SceneShapes;
using core::Shape;
using testing::shape;

Shape rect(const char* name, float x, float y, float w, float h) {
  auto s = shape("rect", name, x, y);
  s.w = w;
  s.h = h;
  return s;
}

SceneShapes frame(SceneShapes shapes, Focus focus) {
  // The view size is fixed here. On error the failure is recorded and an empty scene is returned.
  auto out = framed(std::move(shapes), focus, 1280, 720);
  EXPECT_TRUE(out) << out.error();
  return out ? *out : SceneShapes{};
}

TEST(Framed, ZoomsOntoTheFocusedBox) {
  struct Case {
    float pad, min_size, zoom;
  };
  // With no padding, zoom = min(1280/100, 720/50) = min(12.8, 14.4) = 12.8. With min_size 400 both
  // extents become 400, so min(3.2, 1.8) = 1.8.
  for (const Case c : {Case{0, 0, 12.8f}, Case{20, 400, 1.8f}}) {
    const auto out = frame({rect("a", 300, 200, 100, 50)}, Focus{{"a"}, c.pad, c.min_size, {}});
    // A rect's x, y is the centre of its box, so it lands on the view centre (640, 360).
    EXPECT_EQ(out[0].x, 640);
    EXPECT_EQ(out[0].y, 360);
    EXPECT_EQ(out[0].w, 100 * c.zoom);
    EXPECT_EQ(out[0].h, 50 * c.zoom);
  }
}

// 1280/3000 is below 1, so the scale stays 1 and the scene only shifts: (1600, 210) − (1500, 200)
// + (640, 360) = (740, 370).
TEST(Framed, NeverZoomsOut) {
  const auto out = frame({rect("wide", 1500, 200, 3000, 10), rect("other", 1600, 210, 10, 10)},
                         Focus{{"wide"}, 0, 0, {}});
  EXPECT_EQ(out[0].w, 3000);
  EXPECT_EQ(out[1].x, 740);
  EXPECT_EQ(out[1].y, 370);
}

TEST(Framed, MapsPointsAndLengthsPerKind) {
  auto line = shape("line", "line", 100, 100);
  line.x2 = 110;
  line.y2 = 120;
  line.w = 2;
  line.edge_w = 3;
  auto arc = rect("arc", 100, 100, 10, 10);
  arc.kind = "arc";
  arc.x2 = 45;
  arc.y2 = 270;
  arc.r = 1;
  auto poly = shape("polygon", "poly", 0, 0);
  poly.points = {100, 100, 110, 100, 105};
  auto formula = shape("formula", "f", 100, 100);
  formula.r = 0.5f;
  formula.size = 10;
  auto svg = shape("svg", "s", 100, 100);
  svg.r = 0.25f;
  auto circle = shape("circle", "c", 100, 100);
  circle.r = 5;
  circle.along = std::vector<float>{100, 100, 110, 120};  // the way in, framed as the scene is
  // Box: x 100..110, y 100..120; z = min(1280 / 10, 720 / 20) = 36; centre (105, 110).
  const auto out = frame({line, arc, poly, formula, svg, circle}, Focus{{"line"}, 0, 0, {}});
  // Each point maps as centre + (p − box centre) × 36: x 100 → 640 − 180 = 460, y 100 → 360 − 360
  // = 0, x2 110 → 820, y2 120 → 720.
  EXPECT_EQ(out[0].x, 460);
  EXPECT_EQ(out[0].y, 0);
  EXPECT_EQ(out[0].x2, 820);
  EXPECT_EQ(out[0].y2, 720);
  EXPECT_EQ(out[0].w, 72) << "a line's width grows with the zoom";
  EXPECT_EQ(out[0].edge_w, 3) << "outline widths do not";
  EXPECT_EQ(out[1].x2, 45) << "arc angles stay";
  EXPECT_EQ(out[1].y2, 270);
  // The arc's width 10 and radius 1 scale as lengths: 360 and 36.
  EXPECT_EQ(out[1].w, 360);
  EXPECT_EQ(out[1].r, 36);
  EXPECT_EQ(out[2].points, (std::vector<float>{460, 0, 820, 0, 640})) << "a trailing value maps as x";
  EXPECT_EQ(out[3].r, 0.5f) << "reveal fractions stay";
  EXPECT_EQ(out[3].size, 360);
  EXPECT_EQ(out[4].r, 0.25f);
  // The circle's radius 5 scales to 180, and its along points map like positions.
  EXPECT_EQ(out[5].r, 180);
  EXPECT_EQ(out[5].along, (std::vector<float>{460, 0, 820, 720}));
}

TEST(Framed, BoxesPerKind) {
  auto poly = shape("polygon", "p", 0, 0);
  poly.points = {10, 20, 50, 60};
  auto empty_poly = shape("curve", "q", 70, 80);
  auto circle = shape("circle", "c", 100, 100);
  circle.r = 25;
  auto text = shape("text", "t", 300, 400);
  text.text = "label";
  text.size = 20;
  struct Case {
    Shape shape;
    float cx, cy, extent_w, extent_h;
  };
  const glyph::TextSize label = glyph::measure_text("label", 20);
  const Case cases[] = {
      {poly, 30, 40, 40, 40},
      {empty_poly, 70, 80, 0, 0},
      {circle, 100, 100, 50, 50},
      {text, 300, 400, label.width, label.height},
  };
  for (const Case& c : cases) {
    // A marker at the box centre lands on the frame centre; a second marker one unit to the
    // right and down shows the zoom.
    const Shape marker = shape("rect", "m", c.cx + 1, c.cy + 1);
    // min_size 1 matches the floor of 1 applied to the extents in the expected zoom below.
    const auto out = frame({c.shape, marker}, Focus{{c.shape.item}, 0, 1, {}});
    // Each extent is floored at 1 so a zero-size box gives a finite ratio, then the smaller ratio
    // is taken and held at least at 1. For the 50 × 50 circle, min(25.6, 14.4) = 14.4.
    const float zx = 1280 / std::fmax(c.extent_w, 1.0f), zy = 720 / std::fmax(c.extent_h, 1.0f);
    const float z = std::fmax(std::fmin(zx, zy), 1.0f);
    EXPECT_FLOAT_EQ(out[1].x, 640 + z) << c.shape.kind;
    EXPECT_FLOAT_EQ(out[1].y, 360 + z) << c.shape.kind;
  }
}

TEST(Framed, NamesFixedAndMissingItems) {
  const SceneShapes scene{rect("a", 300, 200, 100, 50), rect("hud", 1, 2, 3, 4), rect("hud_title", 5, 6, 7, 8),
                          rect("hudson", 9, 10, 11, 12), rect("b", 0, 0, 10, 10)};
  // The unknown name is ignored because "a" exists. The "hud" prefix fixes hud, hud_title and
  // hudson alike, while b is not fixed and moves.
  const auto out = frame(scene, Focus{{"a", "ghost"}, 0, 0, {"hud"}});
  // a is 100 × 50, so the zoom is 12.8 and its width becomes 1280.
  EXPECT_EQ(out[0].w, 1280);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(out[i], scene[i]) << scene[i].item;
  EXPECT_NE(out[4], scene[4]);
  EXPECT_EQ(frame(scene, Focus{{"a"}, 0, 0, {""}}), scene) << "an empty prefix fixes everything";
  // An empty focus list and a missing focus both leave the scene exactly as given.
  EXPECT_EQ(frame(scene, Focus{{}, 0, 0, {}}), scene);
  EXPECT_EQ(*framed(scene, std::nullopt, 1280, 720), scene);

  // The error appears only when none of the named items exists. It lists every name, joined by ",
  // ", exactly as written, quotes and spaces included.
  EXPECT_EQ(framed(scene, Focus{{"ghost"}, 0, 0, {}}, 1280, 720).error(),
            "focus(ghost) — no shape by that name in this scene");
  EXPECT_EQ(framed({}, Focus{{"x\"y", "b c"}, 0, 0, {""}}, 1280, 720).error(),
            "focus(x\"y, b c) — no shape by that name in this scene");
}

TEST(Framed, NanValuesDoNotSpoilTheBox) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto broken = rect("a", nan, 200, 100, 50);
  // a's NaN x is left out of the box, so the box is b's alone: b lands at the centre with zoom
  // 12.8.
  const auto out = frame({broken, rect("b", 300, 200, 100, 50)}, Focus{{"a", "b"}, 0, 0, {}});
  EXPECT_EQ(out[1].x, 640);
  EXPECT_EQ(out[1].w, 1280);
  // A NaN zoom leaves the scale at 1.
  const auto flat = frame({rect("a", 10, 10, 100, 50)}, Focus{{"a"}, nan, nan, {}});
  EXPECT_EQ(flat[0].x, 640);
  EXPECT_EQ(flat[0].w, 100);
}

}  // namespace
}  // namespace morvanta::reconcile
