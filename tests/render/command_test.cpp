/*
 * Tests render_commands, which turns resolved scene nodes into drawing commands, and
 * transform_path, which places an outline. Primitives are placed by their transform: position,
 * scale, anchor and a clockwise rotation in degrees, with opacity folded into colour alpha.
 * Frame-space nodes pass through unchanged. A PlacedOutlines cache passed between calls lets a
 * node reuse an outline placed in the previous call only when its geometry and placement match
 * exactly, and the commands must equal those made without a cache.
 */
#include "render/command.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace morvanta::render {
namespace {

using core::Color;
using core::ConcreteNode;
using core::ConcretePrimitive;
using core::ConcreteTransform;
using core::Vec2;

// Builds a primitive with an identity-like default placement, full opacity and the default style
// unless the caller gives others.
ConcretePrimitive primitive(core::ConcreteGeometry geometry, ConcreteTransform placement = {}, float opacity = 1,
                            core::Style style = {}) {
  return ConcretePrimitive{std::move(geometry), placement, opacity, style};
}

// Expects exactly one command for the single node and returns the first.
RenderCommand only_command(ConcreteNode node) {
  const std::vector<ConcreteNode> nodes{std::move(node)};
  auto commands = render_commands(nodes);
  EXPECT_EQ(commands.size(), 1u);
  return commands.front();
}

// Collects the end points of Line segments only; moves, curves and closes are skipped, so for a
// rect these are its four corners.
std::vector<Vec2> line_ends(const core::Path& path) {
  std::vector<Vec2> ends;
  for (const auto& segment : path.segments)
    if (const auto* line = std::get_if<core::Line>(&segment)) ends.push_back(line->to);
  return ends;
}

// A 100 by 40 rect centred at (200, 100) has half sizes 50 and 20, so its first corner is (250,
// 80). Turned 90 degrees clockwise with y pointing down, the offset (50, -20) becomes (20, 50),
// which gives (220, 150).
TEST(RenderCommands, RectCornersArePlacedAndRotatedClockwise) {
  struct Case {
    float rotate;
    std::vector<Vec2> corners;  // ends of the four lines, in path order
  };
  const Case cases[] = {
      {0, {{250, 80}, {250, 120}, {150, 120}, {150, 80}}},
      {90, {{220, 150}, {180, 150}, {180, 50}, {220, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotate);
    const auto command =
        only_command(primitive(core::concrete::Rect{100, 40}, ConcreteTransform{{200, 100}, {1, 1}, {0, 0}, c.rotate}));
    const auto& path = std::get<command::Path>(command);
    EXPECT_TRUE(path.path->closed);
    const auto ends = line_ends(*path.path);
    ASSERT_EQ(ends.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(ends[i].x, c.corners[i].x, 1e-3) << i;
      EXPECT_NEAR(ends[i].y, c.corners[i].y, 1e-3) << i;
    }
  }
}

TEST(RenderCommands, OpacityMultipliesAlphaOnlyAndStrokeFollowsMeanScale) {
  const core::Style style{{1, 0, 0, 0.8f}, {0, 1, 0, 1}, 3};
  // Scale (2, 0) flattens the circle onto y 60. Opacity 0.5 halves only the alpha, so a fill alpha
  // of 0.8 becomes 0.4 and a stroke alpha of 1 becomes 0.5, while the red, green and blue values
  // stay.
  const auto command = only_command(primitive(core::concrete::Circle{10}, {{50, 60}, {2, 0}, {0, 0}, 0}, 0.5f, style));
  const auto& path = std::get<command::Path>(command);
  EXPECT_EQ(path.fill, (Color{1, 0, 0, 0.4f}));
  EXPECT_EQ(path.stroke, (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(path.stroke_width, 3.0f);  // (2 + 0) / 2
  // Squashed flat: every placed point lies on the line y = 60.
  for (const auto& segment : path.path->segments)
    for (Vec2 p : core::points(segment)) EXPECT_EQ(p.y, 60.0f);
}

TEST(RenderCommands, TextKeepsPlacedOriginAndAFloorOnItsSize) {
  struct Case {
    Vec2 scale;
    float size;
  };
  // Font size 20 is multiplied by the mean scale: (2, 4) gives 60, and (-1, -1) gives 20, so
  // negative scales count by their size. Scale (0, 0) hits the floor of 20 × 0.01. In every case
  // the command keeps the fill with its alpha halved and the origin (30, 40); the 45-degree
  // rotation does not appear in it.
  for (const Case c : {Case{{0, 0}, 20 * 0.01f}, Case{{2, 4}, 60.0f}, Case{{-1, -1}, 20.0f}}) {
    const core::Style style{{0.5f, 0.5f, 1, 1}, {1, 0, 0, 1}, 2};
    const auto command =
        only_command(primitive(core::concrete::Text{"hi", 20, true}, {{30, 40}, c.scale, {0, 0}, 45}, 0.5f, style));
    const auto& text = std::get<command::Text>(command);
    EXPECT_EQ(text, (command::Text{"hi", {0.5f, 0.5f, 1, 0.5f}, 30, 40, c.size, true}));
  }
}

TEST(RenderCommands, ImageMatrixStretchesPixelsOverTheBox) {
  auto pixels = std::make_shared<const core::Pixels>(core::Pixels{std::vector<std::uint8_t>(200 * 100 * 4), 200, 100});
  const auto command =
      only_command(primitive(core::concrete::Image{pixels, 50, 25}, {{100, 100}, {1, 1}, {0, 0}, 0}, 0.7f));
  const auto& image = std::get<command::Image>(command);
  // 200 by 100 pixels are stretched over a 50 by 25 box, giving 0.25 per pixel on each axis. The
  // box is centred on (100, 100), so its top-left corner, and the matrix offset, is (75, 87.5).
  EXPECT_EQ(image.transform, (Affine{0.25f, 0, 0, 0.25f, 75, 87.5f}));
  EXPECT_EQ(image.opacity, 0.7f);
  EXPECT_EQ(image.pixels, pixels);

  // Zero-width pixels divide by 1; a quarter turn maps u onto +y.
  auto empty = std::make_shared<const core::Pixels>(core::Pixels{{0, 0, 0, 0}, 0, 0});
  // With 0 by 0 pixels the 4 by 2 box gives factors 4 and 2. Turning by 90 degrees moves them onto
  // the ky and kx terms, so kx is -2 and ky is 4.
  const auto turned = only_command(primitive(core::concrete::Image{empty, 4, 2}, {{10, 10}, {1, 1}, {0, 0}, 90}));
  const Affine m = std::get<command::Image>(turned).transform;
  EXPECT_NEAR(m.sx, 0, 1e-6);
  EXPECT_NEAR(m.ky, 4, 1e-6);
  EXPECT_NEAR(m.kx, -2, 1e-6);
  EXPECT_NEAR(m.sy, 0, 1e-6);
  EXPECT_NEAR(m.tx, 11, 1e-5);  // (-2, -1) turned clockwise is (1, -2)
  EXPECT_NEAR(m.ty, 8, 1e-5);
}

// Dots, fill rects, paths and text already in frame space become the matching commands field for
// field, in the order given.
TEST(RenderCommands, FrameSpaceNodesAreCopiedInOrder) {
  const core::Path path{{core::Line{{0, 0}, {5, 5}}}, false};
  const std::vector<ConcreteNode> nodes{
      core::ConcreteDot{{1, 0, 0, 1}, 3, 4, 5},
      core::ConcreteFillRect{{0, 1, 0, 1}, 1, 2, 3, 4},
      core::ConcretePath{path, {0, 0, 1, 1}, {1, 1, 1, 1}, 2},
      core::ConcreteText{"x", {1, 1, 1, 1}, 7, 8, 9, true},
  };
  const std::vector<RenderCommand> expected{
      command::Dot{{1, 0, 0, 1}, {3, 4}, 5},
      command::FillRect{{0, 1, 0, 1}, 1, 2, 3, 4},
      command::Path{path, {0, 0, 1, 1}, {1, 1, 1, 1}, 2},
      command::Text{"x", {1, 1, 1, 1}, 7, 8, 9, true},
  };
  EXPECT_EQ(render_commands(nodes), expected);
  EXPECT_TRUE(render_commands({}).empty());
}

// An outline placed for an earlier frame serves a node only while its geometry and placement
// are what they were: the least change is placed afresh, as a still places it.
TEST(RenderCommands, EarlierOutlinesServeOnlyTheSameGeometryAndPlacement) {
  // "glyph" is a shared outline; "bent" is the same outline with one control point moved by the
  // smallest step a float allows.
  const core::SharedPath glyph =
      core::Path{{core::Move{{0, 0}}, core::Cubic{{0, 0}, {4, 9}, {8, 9}, {12, 0}}, core::Close{}}, true};
  core::Path bent = *glyph;
  std::get<core::Cubic>(bent.segments[1]).ctrl1.x = std::nextafter(4.0f, 5.0f);
  // Moves a value to the next float above it, the smallest change that can break an exact match.
  const auto up = [](float v) { return std::nextafter(v, INFINITY); };
  const ConcreteTransform at{{100, 50}, {1.5f, 1.5f}, {6, 4}, 10};
  const auto node = [](core::ConcreteGeometry geometry, ConcreteTransform placement) {
    return ConcreteNode{primitive(std::move(geometry), placement, 1, {{1, 1, 1, 1}, {1, 0, 0, 1}, 1})};
  };
  const std::vector<ConcreteNode> first{node(core::concrete::Path{glyph}, at), node(core::concrete::Circle{7}, at)};
  struct Case {
    const char* change;
    std::vector<ConcreteNode> next;
    std::vector<bool> shared;
  };
  const std::vector<Case> cases{
      {"none", first, {true, true}},
      {"an equal outline of its own", {node(core::concrete::Path{core::Path(*glyph)}, at), first[1]}, {true, true}},
      {"a control point", {node(core::concrete::Path{bent}, at), first[1]}, {false, true}},
      {"position", {node(core::concrete::Path{glyph}, {{up(100), 50}, at.scale, at.anchor, at.rotate}), first[1]},
       {false, true}},
      {"scale", {first[0], node(core::concrete::Circle{7}, {at.pos, {1.5f, up(1.5f)}, at.anchor, at.rotate})},
       {true, false}},
      {"anchor", {node(core::concrete::Path{glyph}, {at.pos, at.scale, {6, up(4)}, at.rotate}), first[1]},
       {false, true}},
      {"rotation", {node(core::concrete::Path{glyph}, {at.pos, at.scale, at.anchor, up(10)}), first[1]},
       {false, true}},
      {"radius", {first[0], node(core::concrete::Circle{up(7)}, at)}, {true, false}},
      {"the first node gone", {first[1]}, {false}},
  };
  for (const Case& c : cases) {
    // A fresh cache for each case, so every case starts from the placements of "first" alone.
    PlacedOutlines earlier;
    const auto before = render_commands(first, &earlier);
    const auto after = render_commands(c.next, &earlier);
    // Reusing an outline must never change the commands, only where their paths come from.
    EXPECT_EQ(after, render_commands(c.next)) << c.change;
    for (std::size_t i = 0; i < c.shared.size(); ++i) {
      const auto& path = std::get<command::Path>(after[i]).path;
      // An equal outline held separately still counts as the same, so matching goes by content
      // rather than by pointer; removing the first node means the circle, now first, is not
      // matched to it.
      EXPECT_EQ(path.shares(std::get<command::Path>(before[i]).path), c.shared[i]) << c.change << ", node " << i;
      // A fresh placement is kept for the frame after.
      EXPECT_TRUE(path.shares(std::get<command::Path>(render_commands(c.next, &earlier)[i]).path)) << c.change;
    }
  }
}

TEST(TransformPath, KeepsSegmentKindsAndFlag) {
  const core::Path path{{core::Move{{1, 1}}, core::Quad{{1, 1}, {2, 0}, {3, 1}},
                         core::Cubic{{3, 1}, {4, 2}, {5, 2}, {6, 1}}, core::Close{}},
                        true};
  // Pivot at (1, 1): scale 2 about it, then move the pivot to (11, 21).
  const auto placed = transform_path(path, {{10, 20}, {2, 2}, {1, 1}, 0});
  const core::Path expected{{core::Move{{11, 21}}, core::Quad{{11, 21}, {13, 19}, {15, 21}},
                             core::Cubic{{15, 21}, {17, 23}, {19, 23}, {21, 21}}, core::Close{}},
                            true};
  EXPECT_EQ(placed, expected);
  // An empty outline stays empty and keeps its closed flag under the default transform.
  EXPECT_EQ(transform_path(core::Path{{}, true}, {}), (core::Path{{}, true}));
}

}  // namespace
}  // namespace morvanta::render
