/*
 * Checks primitives(), which turns an item's earlier and later shapes plus motion rules into
 * animated primitives. Each test resolves the single result at a progress t and compares its
 * transform, opacity, geometry and style. drawn does the build-then-resolve step, and drawn_path
 * extracts path geometry from it. The cases cover per-property tweening, plain-rect versus rounded
 * morphs, line strokes, polygons whose vertex count changes, text placement, the order in which
 * errors are reported, and the sizing of pictures into a box.
 */
#include "reconcile/primitives.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "reconcile/geometry.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::ConcretePrimitive;
using core::Vec2;
namespace concrete = core::concrete;
using testing::shape;

// The item's single primitive resolved at t.
ConcretePrimitive drawn(const core::Shape& from, const core::Shape& to, float t,
                        const std::vector<core::MotionRule>& rules = {}) {
  // built holds either the primitive list or an error message, which the EXPECT streams when it
  // fails.
  auto built = primitives(from, to, rules);
  EXPECT_TRUE(built) << built.error();
  if (!built || built->size() != 1) {
    ADD_FAILURE() << "expected one primitive";
    // The test has already failed at this point; a default primitive lets the caller's checks run
    // on.
    return {};
  }
  return core::resolve(built->front(), t);
}

core::Path drawn_path(const core::Shape& from, const core::Shape& to, float t) {
  const ConcretePrimitive primitive = drawn(from, to, t);
  const auto* path = std::get_if<concrete::Path>(&primitive.geometry);
  EXPECT_TRUE(path) << "expected path geometry";
  // concrete::Path holds its path through a pointer, so it is dereferenced. An empty Path is
  // returned for any other geometry kind.
  return path ? *path->path : core::Path{};
}

TEST(Primitives, TweensEveryProperty) {
  auto from = shape("circle", "c", 0, 0);
  from.r = 10;
  from.opacity = 0;
  from.rotate = 0;
  from.scale_x = 1;
  from.scale_y = 2;
  auto to = from;
  to.x = 100;
  to.r = 30;
  to.opacity = 1;
  to.rotate = 90;
  to.scale_x = 3;
  to.color = "#0000ff";
  to.edge = "white";
  to.edge_w = 4;
  to.pivot = "top";
  // Under linear motion at t 0.25: x 0→100 gives 25, scale_x 1→3 gives 1.5, rotate 0→90 gives
  // 22.5, and r 10→30 gives 15. Red to blue gives (0.75, 0, 0.25), and edge_w 0→4 gives 1.
  const ConcretePrimitive mid = drawn(from, to, 0.25f, {{"*", "linear", {}}});
  EXPECT_EQ(mid.transform.pos, (Vec2{25, 0}));
  EXPECT_EQ(mid.transform.scale, (Vec2{1.5f, 2}));
  EXPECT_EQ(mid.transform.rotate, 22.5f);
  EXPECT_EQ(mid.opacity, 0.25f);
  EXPECT_EQ(mid.geometry, core::ConcreteGeometry(concrete::Circle{15}));
  // The "top" pivot on a circle of radius 15 at this t puts the anchor at −15 in y.
  EXPECT_EQ(mid.transform.anchor, (Vec2{0, -15})) << "the later shape's pivot applies throughout";
  EXPECT_EQ(mid.style, (core::Style{{0.75f, 0, 0.25f, 1}, {1, 1, 1, 1}, 1}));
}

TEST(Primitives, GeometryPerKind) {
  auto rect = shape("rect", "r");
  rect.w = 40;
  rect.h = 20;
  auto wider = rect;
  wider.w = 80;
  // Widths 40 and 80 meet at 60, and the geometry stays a plain Rect.
  EXPECT_EQ(drawn(rect, wider, 0.5f).geometry, core::ConcreteGeometry(concrete::Rect{60, 20}));
  // A corner radius on one side makes both ends nine-segment paths.
  auto rounded = wider;
  rounded.r = 5;
  const core::Path morph = drawn_path(rect, rounded, 0.5f);
  EXPECT_EQ(morph.segments.size(), 9u);
  EXPECT_TRUE(morph.closed);

  auto line = shape("line", "l", 10, 10);
  line.x2 = 30;
  line.y2 = 10;
  auto line_to = line;
  line_to.y2 = 50;
  // Line ends are relative to (x, y). The end moves from (30,10) to (30,50), so at half it is
  // (30,30), which is (20,20) from the start (10,10).
  const core::Path stroke = drawn_path(line, line_to, 0.5f);
  ASSERT_EQ(stroke.segments.size(), 1u);
  EXPECT_EQ(std::get<core::Cubic>(stroke.segments[0]).to, (Vec2{20, 20}));
  EXPECT_FALSE(stroke.closed);
}

TEST(Primitives, PolygonWithChangedVertexCountShowsTheLaterOutline) {
  auto from = shape("polygon", "p");
  from.points = {0, 0, 10, 0, 10, 10};
  auto to = from;
  to.points = {0, 0, 20, 0, 20, 20, 0, 20};
  // At t 0 the outline is already the later polygon's: its first edge runs to (20,0), not to
  // (10,0).
  const core::Path start = drawn_path(from, to, 0);
  EXPECT_EQ(start.segments.size(), 4u);
  EXPECT_EQ(start.segments[1], core::Segment(core::Line{{0, 0}, {20, 0}}));
}

TEST(Primitives, TextKeepsTheEarlierCharactersAndCentresOnY) {
  auto from = shape("text", "t", 50, 100);
  from.text = "old";
  from.size = 20;
  auto to = from;
  to.text = "new";
  to.size = 40;
  // At t 1 the characters are still the earlier "old" while the size is the later 40. Position y
  // is offset by 0.35 × size: 100 + 7 at size 20 and 100 + 14 at size 40.
  const ConcretePrimitive end = drawn(from, to, 1);
  EXPECT_EQ(end.geometry, core::ConcreteGeometry(concrete::Text{"old", 40, true}));
  EXPECT_EQ(drawn(from, to, 0).transform.pos, (Vec2{50, 107}));
  EXPECT_EQ(end.transform.pos, (Vec2{50, 114}));
}

TEST(Primitives, FailuresInStepOrder) {
  auto rect = shape("rect", "box");
  auto circle = shape("circle", "box");
  // A change of kind is reported before anything else is checked.
  EXPECT_EQ(primitives(rect, circle, {}).error(),
            "item \"box\" changed kind from \"rect\" to \"circle\" — an Item keeps one shape kind");

  // Motion before style before pivot; the earlier style before the later one.
  const std::vector<core::MotionRule> zigzag{{"*", "zigzag", {}}};
  auto from = shape("rect", "box");
  auto to = from;
  to.x = 10;
  from.color = "bad1";
  to.color = "bad2";
  to.pivot = "middle";
  // Only the first 27 characters are compared, which cover the quoted name up to its closing
  // quote.
  EXPECT_EQ(primitives(from, to, zigzag).error().substr(0, 27), "unknown motion path \"zigzag");
  EXPECT_EQ(primitives(from, to, {}).error(), "unknown color \"bad1\" — use a name or #rrggbb");
  from.color = "red";
  EXPECT_EQ(primitives(from, to, {}).error(), "unknown color \"bad2\" — use a name or #rrggbb");
  to.color = "red";
  EXPECT_EQ(primitives(from, to, {}).error(),
            "unknown pivot \"middle\" — use center, top, bottom, left or right");
}

TEST(FittedBox, FitsInsideAndKeepsAspect) {
  struct Case {
    std::uint32_t pw, ph;
    float w, h;
    Vec2 size;
  };
  // The picture is scaled by the smaller of box/picture over the sides that are given; a
  // non-positive side is free. Examples: 100 × 100 gives min(0.5, 1), so 100 × 50. A width of −1
  // leaves only 10/100, so 20 × 10.
  const Case cases[] = {
      {200, 100, 0, 0, {200, 100}},     // no box: natural size
      {200, 100, 100, 100, {100, 50}},  // width decides
      {200, 100, 400, 100, {200, 100}},  // height decides
      {200, 100, 50, 0, {50, 25}},      // free height
      {200, 100, -1, 10, {20, 10}},     // free width
      {0, 0, 0, 0, {1, 1}},             // empty picture counts as 1 x 1
      {0, 0, 10, 10, {10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitted_box(c.pw, c.ph, c.w, c.h), c.size) << c.pw << "x" << c.ph << " in " << c.w << "x" << c.h;
  }
  // A NaN side is treated as free, so the factor comes from the other side: 4/1 = 4, then 4/2 = 2.
  EXPECT_EQ(fit_factor(2, 1, std::numeric_limits<float>::quiet_NaN(), 4), 4.0f);
  EXPECT_EQ(fit_factor(2, 1, 4, std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

}  // namespace
}  // namespace morvanta::reconcile
