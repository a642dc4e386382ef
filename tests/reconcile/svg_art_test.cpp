/*
 * Tests the loading of SVG drawings into normalised outlines and labels, and their placement as
 * the primitives of an "svg" item. Each test writes its drawing into a scratch folder through
 * Drawings, wrapped by svg in a 400 by 300 root. It then reads the drawing back with svg_art, or
 * builds primitives for an item whose text field holds the file path. Failures are checked by
 * message prefix only, so that the parser's or the system's wording after the prefix may vary.
 */
#include "reconcile/svg_art.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "core/quoted.hpp"
#include "core/scene.hpp"
#include "glyph/measure.hpp"
#include "reconcile/primitives.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

namespace fs = std::filesystem;

// SVG files written into a scratch folder of this test process, removed at the end.
class Drawings {
 public:
  // The process id in the folder name keeps test processes that run at the same time from writing
  // into each other's folder.
  Drawings() : dir_(fs::temp_directory_path() / ("morvanta-svg-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  // Removes the folder with every drawing written into it, so nothing is left behind once the test
  // ends.
  ~Drawings() { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& body) const {
    const std::string path = (dir_ / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is handed to svg_art.
    std::ofstream(path) << body;
    return path;
  }

 private:
  fs::path dir_;
};

std::string svg(const std::string& body) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300">)" + body + "</svg>";
}

// The 200 by 100 rect is divided by its larger side, 200, giving size (1, 0.5), and centred on its
// middle (150, 100), giving the box -0.5..0.5 by -0.25..0.25. The label at (150, 100) therefore
// lands at (0, 0), and font-size 20 becomes 20 / 200 = 0.1.
TEST(SvgArt, CentresAndDividesByTheLargerSide) {
  const Drawings files;
  const auto art = svg_art(files.write(
      "rect.svg", svg(R"(<rect x="50" y="50" width="200" height="100" fill="#ff0000"/>)"
                      R"(<text x="150" y="100" font-size="20" text-anchor="end">a</text>)")));
  ASSERT_TRUE(art) << art.error();
  EXPECT_EQ((*art)->size, (core::Vec2{1, 0.5f}));
  ASSERT_EQ((*art)->paths.size(), 1u);
  EXPECT_EQ(core::bounding_box((*art)->paths[0].first), (core::Box{-0.5f, -0.25f, 0.5f, 0.25f}));
  EXPECT_EQ((*art)->paths[0].second, (core::Color{1, 0, 0, 1}));
  EXPECT_EQ((*art)->labels, (std::vector<SvgLabel>{{"a", {0, 0}, std::nullopt, 0.1f, false, true}}));
}

// The rects are written out of order; together they span x 0 to 310, so after centring and
// dividing, the leftmost edge is at -0.5.
TEST(SvgArt, SortsOutlinesByTheirLeftEdge) {
  const Drawings files;
  const auto art = svg_art(files.write("order.svg", svg(R"(<rect x="300" y="0" width="10" height="10"/>)"
                                                       R"(<rect x="0" y="0" width="10" height="10"/>)"
                                                       R"(<rect x="100" y="0" width="10" height="10"/>)")));
  ASSERT_TRUE(art) << art.error();
  std::vector<float> lefts;
  for (const auto& [path, colour] : (*art)->paths) lefts.push_back(core::bounding_box(path)->min_x);
  EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.end()));
  EXPECT_EQ(lefts.front(), -0.5f);
}

// Covers four failures: a drawing with only text, one using tspan, one the parser rejects for its
// DOCTYPE, and a file that does not exist; each message starts with the quoted path.
TEST(SvgArt, WordsEveryFailureForTheUser) {
  const Drawings files;
  const std::string text_only = files.write("text.svg", svg("<text x=\"1\" y=\"2\">hi</text>"));
  const std::string spans = files.write("tspan.svg", svg("<rect width=\"5\" height=\"5\"/><text><tspan>a</tspan></text>"));
  const std::string doctype = files.write(
      "doctype.svg", "<!DOCTYPE svg>" + svg("<rect width=\"5\" height=\"5\"/>"));
  // An empty file named "x" is written and ".svg" is added to its name, so the path lies in the
  // scratch folder but names no file.
  const std::string missing = files.write("x", "") + ".svg";
  const struct {
    std::string path;
    std::string prefix;
  } cases[] = {
      {text_only, core::quoted(text_only) + " has nothing visible in it"},
      {spans, core::quoted(spans) + ": this SVG lays out text in a way Morvanta cannot read (tspan or textPath)"},
      {doctype, "could not read the SVG " + core::quoted(doctype) + ": Svg(\""},
      {missing, "could not read the SVG " + core::quoted(missing) + ": No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    const auto art = svg_art(c.path);
    ASSERT_FALSE(art) << c.path;
    EXPECT_EQ(art.error().substr(0, c.prefix.size()), c.prefix);
  }
}

TEST(SvgItem, KeepsOwnColoursAndPlacesLabelsByTheirAnchor) {
  const Drawings files;
  // 300 x 300 units: k = 1 for a 300 x 300 box; the label ends at x 100 from the centre.
  const std::string path =
      files.write("labels.svg", svg(R"(<rect x="0" y="0" width="300" height="300" fill="#00ff00"/>)"
                                    R"x(<linearGradient id="g"/><rect x="0" y="0" width="10" height="10" fill="url(#g)"/>)x"
                                    R"(<text x="250" y="150" font-size="30" text-anchor="end">abc</text>)"));
  auto item = testing::shape("svg", "d", 640, 360);
  item.text = path;
  // With the item's colour cleared, the outline filled by a url reference falls back to white,
  // which is checked below.
  item.color = "";
  item.w = item.h = 300;
  item.r = 1;
  // From and to are the same item, so it stands still; resolving at t 1 shows the faded-in
  // outlines at full strength.
  const auto built = primitives(item, item, {});
  ASSERT_TRUE(built) << built.error();
  ASSERT_EQ(built->size(), 3u);  // two outlines faded in, one label
  const auto green = core::resolve((*built)[0], 1);
  // The green rect keeps its own fill, with a white stroke of width 0.
  EXPECT_EQ(green.style, (core::Style{{0, 1, 0, 1}, {1, 1, 1, 1}, 0}));
  const auto plain = core::resolve((*built)[1], 1);
  EXPECT_EQ(plain.style.fill, (core::Color{1, 1, 1, 1}));  // no colour of its own: the item's white
  const auto label = core::resolve((*built)[2], 1);
  const auto& text = std::get<core::concrete::Text>(label.geometry);
  EXPECT_EQ(text.content, "abc");
  EXPECT_FLOAT_EQ(text.size, 30);
  // The label is not centred because text-anchor is end, so its x is its left edge: the anchor
  // point at 640 + 100 minus the measured width of "abc".
  EXPECT_FALSE(text.centered);
  EXPECT_NEAR(label.transform.pos.x, 640 + 100 - glyph::measure_text("abc", text.size).width, 1e-3);
  // The label's y of 150 is the drawing's vertical centre, so it lands on the item's own y of 360.
  EXPECT_NEAR(label.transform.pos.y, 360, 1e-3);
}

}  // namespace
}  // namespace morvanta::reconcile
