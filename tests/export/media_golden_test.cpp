// Reference pictures of media items: a drawing revealed by fading and by tracing, with its
// labels, and a formula traced by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "export/export.hpp"
#include "reconcile/formula.hpp"
#include "reconcile/image.hpp"

namespace morvanta::exporting {
namespace {

namespace fs = std::filesystem;

// Both folders come from compile-time definitions.
const std::string golden_dir = MORVANTA_MEDIA_GOLDEN_DIR;
const std::string output_dir = MORVANTA_MEDIA_OUTPUT_DIR;

// A single shape named "m" centred at (160,90) in the 320x180 frame, opaque and unscaled. r
// differs between the two ends of each transition in these tests.
core::Shape media(std::string kind, std::string text, float r) {
  core::Shape s;
  s.item = "m";
  s.kind = std::move(kind);
  s.text = std::move(text);
  s.x = 160;
  s.y = 90;
  s.r = r;
  s.opacity = 1;
  s.scale_x = s.scale_y = 1;
  return s;
}

// A failed decode is recorded as a test failure and returns empty pixels, so the size assertions
// that follow stop the comparison.
core::Pixels png_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  auto pixels = reconcile::decode_png(bytes);
  EXPECT_TRUE(pixels) << path << ": " << pixels.error();
  return pixels ? *pixels : core::Pixels{};
}

// The frame at `seconds` of a one-second transition between the two scenes, against <name>.png.
// On a difference the actual frame, the expected one and a diff (changed pixels white) are
// written next to the test binary. MORVANTA_UPDATE_GOLDEN=1 rewrites the reference.
void expect_golden(const std::string& name, core::SceneShapes from, core::SceneShapes to, float seconds) {
  const std::string actual = output_dir + "/" + name + ".actual.png";
  const std::string golden = golden_dir + "/" + name + ".png";
  const auto written = render_png({std::move(from), std::move(to)}, {}, {}, {1.0f}, seconds, actual, 320, 180, 1);
  ASSERT_TRUE(written) << written.error().message;
  // Only the variable's presence is checked. When present, the new frame overwrites the reference
  // before the comparison, so the run then passes.
  if (std::getenv("MORVANTA_UPDATE_GOLDEN")) fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
  const core::Pixels got = png_file(actual);
  const core::Pixels want = png_file(golden);
  ASSERT_EQ(got.width, want.width) << name;
  ASSERT_EQ(got.height, want.height) << name;
  int worst = 0, differing = 0;
  render::Bitmap diff{std::vector<std::uint8_t>(got.data.size(), 0), got.width, got.height};
  // Four bytes per pixel. A pixel's difference is its largest channel difference, and any nonzero
  // difference paints its diff pixel white with full alpha.
  for (std::size_t i = 0; i < got.data.size(); i += 4) {
    int pixel = 0;
    for (std::size_t c = 0; c < 4; ++c) pixel = std::max(pixel, std::abs(int(got.data[i + c]) - int(want.data[i + c])));
    worst = std::max(worst, pixel);
    differing += pixel > 0;
    for (std::size_t c = 0; c < 3; ++c) diff.data[i + c] = pixel > 0 ? 255 : 0;
    diff.data[i + 3] = 255;
  }
  // The expected copy and the diff are written only when some pixel differs.
  if (differing > 0) {
    fs::copy_file(golden, output_dir + "/" + name + ".expected.png", fs::copy_options::overwrite_existing);
    (void)write_file(output_dir + "/" + name + ".diff.png", *encode_png(diff));
  }
  // Same build, same pictures: no tolerance.
  EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst << "; see " << actual;
}

// Wraps one shape into a scene of one at each end.
void expect_golden(const std::string& name, core::Shape from, core::Shape to, float seconds) {
  expect_golden(name, core::SceneShapes{std::move(from)}, core::SceneShapes{std::move(to)}, seconds);
}

TEST(MediaGolden, DrawingRevealedByFading) {
  const std::string drawing = golden_dir + "/drawing.svg";
  auto from = media("svg", drawing, 0), to = media("svg", drawing, 1);
  from.w = to.w = 300;
  expect_golden("fade_0.5", from, to, 0.5f);
}

TEST(MediaGolden, DrawingTracedThenFilledWithItsLabels) {
  const std::string drawing = golden_dir + "/drawing.svg";
  auto from = media("svg", drawing, 0), to = media("svg", drawing, 1);
  from.w = to.w = 300;
  from.size = to.size = 2;  // the pen's width
  // to_string(0.3f) is "0.300000", and its first three characters give draw_0.3.
  for (const float t : {0.3f, 0.6f, 0.9f}) expect_golden("draw_" + std::to_string(t).substr(0, 3), from, to, t);
}

TEST(MediaGolden, FormulaTracedInItsColour) {
  auto from = media("formula", R"(\frac{n(n+1)}{2})", 0), to = media("formula", R"(\frac{n(n+1)}{2})", 1);
  from.color = to.color = "yellow";
  from.size = to.size = 5;
  from.w = to.w = 2;
  expect_golden("formula_0.6", from, to, 0.6f);
}

TEST(MediaGolden, FormulaMorphsStepByStep) {
  auto from = media("formula", "a^2 + b^2 = c^2", 1), to = media("formula", "a^2 = c^2 - b^2", 1);
  from.size = to.size = 3;
  from.color = to.color = "white";
  // Only the end shape carries a morph.
  to.morph = core::Morph{};
  for (const float t : {0.25f, 0.5f, 0.75f}) {
    // Four characters keep the second decimal: 0.25, 0.50 and 0.75.
    expect_golden("morph_" + std::to_string(t).substr(0, 4), from, to, t);
  }
}

TEST(MediaGolden, BoxAroundAPartOfAFormula) {
  auto formula = media("formula", "x^2 + 2x + 1", 1);
  formula.size = 3;
  // Exactly one occurrence of "2x" must be found in the formula.
  const auto places = reconcile::formula_parts(formula.text, "2x");
  ASSERT_TRUE(places && places->size() == 1);
  const core::Box b = (*places)[0].box;
  core::Shape box = media("rect", "", 1);
  box.item = "n";
  // The part's box is in formula units around the formula's position, so centre and size scale by
  // formula.size. The added 8 leaves 4 units of margin on each side.
  box.x = formula.x + (b.min_x + b.max_x) / 2 * formula.size;
  box.y = formula.y + (b.min_y + b.max_y) / 2 * formula.size;
  box.w = (b.max_x - b.min_x) * formula.size + 8;
  box.h = (b.max_y - b.min_y) * formula.size + 8;
  box.color = "none";
  box.edge = "yellow";
  box.edge_w = 1.5f;
  formula.color = "white";
  expect_golden("part_box", {formula, box}, {formula, box}, 0.5f);
}

TEST(MediaGolden, FormulaInTheColoursItsLatexAsks) {
  // The same shape is used at both ends, so the frame at 0.5 shows the formula with own_colors set
  // and nothing in transition.
  auto shape = media("formula", R"({\color{orange} x}^2 + \textcolor[HTML]{59BF73}{2x} + \colorbox{teal}{$1$} = \boxed{y})", 1);
  shape.size = 3;
  shape.color = "white";
  shape.own_colors = true;
  expect_golden("coloured", shape, shape, 0.5f);
}

}  // namespace
}  // namespace morvanta::exporting
