// Primitives, pivots and the resolution of every scene node kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "support.hpp"

namespace morvanta::core {
namespace {

// Where a placement puts a local point: pos + anchor + R(rotate) * (scale ⊙ (p - anchor)).
Vec2 place(const ConcreteTransform& tr, Vec2 p) {
  // Degrees to radians, using pi/180 in single precision.
  const float theta = tr.rotate * 0.017453292f;
  const float c = std::cos(theta), s = std::sin(theta);
  // The offset from the anchor is scaled per axis before rotating, so scaling happens along the
  // shape's own axes.
  const Vec2 v{(p.x - tr.anchor.x) * tr.scale.x, (p.y - tr.anchor.y) * tr.scale.y};
  // The rotated offset is added back at pos + anchor. With pos zero, the anchor point maps onto
  // itself, and the placement tests below rely on that.
  return {(tr.pos.x + tr.anchor.x) + c * v.x - s * v.y, (tr.pos.y + tr.anchor.y) + s * v.x + c * v.y};
}

// Small builders that keep the parameter rows short. Plain numbers convert into constant animated
// dimensions.
Geometry circle(float r) { return geometry::Circle{r}; }
Geometry rect(float w, float h) { return geometry::Rect{w, h}; }
Geometry path_geometry(Path p) { return geometry::Path{std::move(p)}; }
Geometry text() { return geometry::Text{std::string("hi"), 12.0f, true}; }
Geometry image() { return geometry::Image{std::make_shared<const Pixels>(), 8.0f, 6.0f}; }

// One parameter row: geometry, pivot and expected local anchor. name becomes the generated test's
// suffix.
struct AnchorCase {
  const char* name;
  Geometry geometry;
  Pivot pivot;
  Vec2 expected;
};
class Anchor : public testing::TestWithParam<AnchorCase> {};

TEST_P(Anchor, InLocalCoordinates) {
  const AnchorCase& c = GetParam();
  EXPECT_EQ(local_anchor(c.geometry, c.pivot, 0), c.expected);
  // A primitive's resolved placement carries the same anchor.
  EXPECT_EQ(resolve(Primitive(c.geometry).pivot(c.pivot), 0).transform.anchor, c.expected);
}

// Traced box from all points, control point included: x from 2 to 12 and y from 4 to 20. That
// makes the centre (7,12).
const Path kBoxed{{Line{{2, 4}, {10, 4}}, Quad{{10, 4}, {12, 20}, {2, 4}}}};

// Circles and rects are centred on the local origin, so pivots fall at ±radius or ±half size. A
// 100x50 rect's top is (0,-25). Paths use their bounding box. An empty path, text and image give
// (0,0) for any pivot.
INSTANTIATE_TEST_SUITE_P(
    Rows, Anchor,
    testing::Values(AnchorCase{"circle_center", circle(10), Pivot::Center, {0, 0}},
                    AnchorCase{"circle_top", circle(10), Pivot::Top, {0, -10}},
                    AnchorCase{"circle_bottom", circle(10), Pivot::Bottom, {0, 10}},
                    AnchorCase{"circle_left", circle(10), Pivot::Left, {-10, 0}},
                    AnchorCase{"circle_right", circle(10), Pivot::Right, {10, 0}},
                    AnchorCase{"rect_top", rect(100, 50), Pivot::Top, {0, -25}},
                    AnchorCase{"rect_bottom", rect(100, 50), Pivot::Bottom, {0, 25}},
                    AnchorCase{"rect_left", rect(100, 50), Pivot::Left, {-50, 0}},
                    AnchorCase{"rect_right", rect(100, 50), Pivot::Right, {50, 0}},
                    AnchorCase{"path_center", path_geometry(kBoxed), Pivot::Center, {7, 12}},
                    AnchorCase{"path_top", path_geometry(kBoxed), Pivot::Top, {7, 4}},
                    AnchorCase{"path_bottom", path_geometry(kBoxed), Pivot::Bottom, {7, 20}},
                    AnchorCase{"path_left", path_geometry(kBoxed), Pivot::Left, {2, 12}},
                    AnchorCase{"path_right", path_geometry(kBoxed), Pivot::Right, {12, 12}},
                    AnchorCase{"empty_path_top", path_geometry(Path{}), Pivot::Top, {0, 0}},
                    AnchorCase{"empty_path_right", path_geometry(Path{}), Pivot::Right, {0, 0}},
                    AnchorCase{"text_top", text(), Pivot::Top, {0, 0}},
                    AnchorCase{"image_left", image(), Pivot::Left, {0, 0}}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

// The width tweens 0→100, so it is 50 at t = 0.5, and the right pivot sits at half of that, 25.
TEST(Anchor, FollowsAnimatedDimensions) {
  const Geometry g = geometry::Rect{tween<float>(0.0f, 100.0f), 10.0f};
  EXPECT_EQ(local_anchor(g, Pivot::Right, 0.5f), (Vec2{25, 0}));
}

// Nothing here is animated, so any t gives the defaults: zero position, unit scale, zero anchor
// and rotation, full opacity, and white fill and stroke with zero width.
TEST(Primitive, NewHasDefaultTransformAndWhiteFill) {
  const ConcretePrimitive p = resolve(Primitive(circle(3)), 0.7f);
  EXPECT_EQ(p.geometry, ConcreteGeometry{concrete::Circle{3}});
  EXPECT_EQ(p.transform, (ConcreteTransform{{0, 0}, {1, 1}, {0, 0}, 0}));
  EXPECT_EQ(p.opacity, 1);
  EXPECT_EQ(p.style, (Style{{1, 1, 1, 1}, {1, 1, 1, 1}, 0}));
}

// Traced at t = 0.5: position (50,25) and rotation 45. The left pivot of the 20x10 rect stays
// (-10,0) in local units, even though the scale is (2,3).
TEST(Primitive, BuilderOperationsReplaceTheirFieldsAndReadOneT) {
  Primitive p(rect(20, 10));
  p.pos(tween<Vec2>(Vec2{0, 0}, Vec2{100, 50}))
      .style(Style{{1, 0, 0, 1}, {0, 0, 1, 1}, 2})
      .rotate(tween<float>(0.0f, 90.0f))
      .opacity(0.5f)
      .scale_xy(Vec2{2, 3})
      .pivot(Pivot::Left);
  const ConcretePrimitive r = resolve(p, 0.5f);
  EXPECT_EQ(r.transform, (ConcreteTransform{{50, 25}, {2, 3}, {-10, 0}, 45}));
  EXPECT_EQ(r.opacity, 0.5f);
  EXPECT_EQ(r.style, (Style{{1, 0, 0, 1}, {0, 0, 1, 1}, 2}));
}

// The top pivot puts the anchor at (0,-25). The top edge therefore maps to itself, while the
// bottom edge's offset of 50 doubles to 100 and lands at -25+100 = 75.
TEST(Placement, TopPivotKeepsTheTopEdgeWhileScaling) {
  Primitive p(rect(100, 50));
  p.pivot(Pivot::Top).scale_xy(Vec2{2, 2});
  const ConcreteTransform tr = resolve(p, 0).transform;
  EXPECT_EQ(place(tr, {0, -25}), (Vec2{0, -25}));
  EXPECT_EQ(place(tr, {0, 25}), (Vec2{0, 75}));
}

// The anchor is (10,0). Rotating the centre's offset (-10,0) by 90° gives (0,-10), added to
// (10,0). A tolerance is used because cos of 90° in float is not exactly zero.
TEST(Placement, RightPivotOfARotatedCircle) {
  Primitive p(circle(10));
  p.pivot(Pivot::Right).rotate(90.0f);
  const Vec2 origin = place(resolve(p, 0).transform, {0, 0});
  EXPECT_NEAR(origin.x, 10, 1e-5);
  EXPECT_NEAR(origin.y, -10, 1e-5);
}

// Every dimension is read at the same t: 0..10 gives 5 at 0.5, 2 at 0.2 and 10 at 1.
TEST(Geometry, ResolvesEveryDimensionAtT) {
  const auto grow = tween<float>(0.0f, 10.0f);
  const auto pixels = std::make_shared<const Pixels>(Pixels{{1, 2, 3, 4}, 1, 1});
  const Path line{{Line{{0, 0}, {4, 0}}}};
  EXPECT_EQ(resolve(Geometry{geometry::Circle{grow}}, 0.5f), ConcreteGeometry{concrete::Circle{5}});
  EXPECT_EQ(resolve(Geometry{geometry::Rect{grow, 3.0f}}, 0.2f), (ConcreteGeometry{concrete::Rect{2, 3}}));
  EXPECT_EQ(resolve(Geometry{geometry::Path{line}}, 0.2f), ConcreteGeometry{concrete::Path{line}});
  EXPECT_EQ(resolve(Geometry{geometry::Text{std::string("ab"), grow, true}}, 1),
            (ConcreteGeometry{concrete::Text{"ab", 10, true}}));
  const ConcreteGeometry img = resolve(Geometry{geometry::Image{pixels, grow, 4.0f}}, 0.5f);
  EXPECT_EQ(std::get<concrete::Image>(img).pixels.get(), pixels.get());  // shared, not copied
  EXPECT_EQ(img, (ConcreteGeometry{concrete::Image{pixels, 5, 4}}));
}

// Here half tweens 0..2, so it is 1 at t = 0.5. Nodes come back one per input, in input order. The
// connection resolves to a one-segment path. The pulse resolves to a dot near x = 5, midway along
// the connection, with radius 3.
TEST(Scene, ResolvesEveryNodeKindInOrder) {
  const auto half = tween<float>(0.0f, 2.0f);
  PathNode path_node;
  path_node.path = rect_path(0, 0, 1, 1);
  path_node.stroke_width = half;
  Connection connection{{}, Vec2{0, 0}, Vec2{10, 0}, 1.0f, Color{0, 1, 0, 1}, 0.0f, 1.0f};
  Scene scene;
  scene.nodes.push_back(Primitive(circle(4)));
  scene.nodes.push_back(Dot{1.0f, 2.0f, half, Color{1, 0, 0, 1}});
  scene.nodes.push_back(FillRect{1.0f, 2.0f, 3.0f, half, Color{0, 0, 1, 1}});
  scene.nodes.push_back(path_node);
  scene.nodes.push_back(Text{5.0f, 6.0f, std::string("txt"), 14.0f, Color{1, 1, 0, 1}, true});
  scene.nodes.push_back(connection);
  scene.nodes.push_back(Pulse{connection, 0.5f, 3.0f, Color{1, 1, 1, 1}});

  const std::vector<ConcreteNode> nodes = scene.resolve(0.5f);
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(std::get<ConcretePrimitive>(nodes[0]).geometry, ConcreteGeometry{concrete::Circle{4}});
  EXPECT_EQ(nodes[1], ConcreteNode{(ConcreteDot{{1, 0, 0, 1}, 1, 2, 1})});
  EXPECT_EQ(nodes[2], ConcreteNode{(ConcreteFillRect{{0, 0, 1, 1}, 1, 2, 3, 1})});
  // Stroke width comes from half at 0.5, i.e. 1. Fill and stroke keep the white defaults.
  EXPECT_EQ(nodes[3], ConcreteNode{(ConcretePath{rect_path(0, 0, 1, 1), {1, 1, 1, 1}, {1, 1, 1, 1}, 1})});
  EXPECT_EQ(nodes[4], ConcreteNode{(ConcreteText{"txt", {1, 1, 0, 1}, 5, 6, 14, true})});
  EXPECT_EQ(std::get<ConcretePath>(nodes[5]).path.segments.size(), 1u);
  const auto& dot = std::get<ConcreteDot>(nodes[6]);
  EXPECT_NEAR(dot.x, 5, 1e-4);
  EXPECT_EQ(dot.radius, 3);
}

// Any t gives the defaults here: empty path, white fill and stroke, and zero stroke width.
TEST(PathNode, NewDefaults) {
  EXPECT_EQ(resolve(PathNode{}, 0.3f), (ConcretePath{Path{}, {1, 1, 1, 1}, {1, 1, 1, 1}, 0}));
}

}  // namespace
}  // namespace morvanta::core
