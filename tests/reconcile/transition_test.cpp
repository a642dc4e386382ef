/*
 * Tests build_segment, which pairs the items of two scenes by name and resolves them at a time t
 * into drawn nodes. Every item is a circle whose radius identifies it, so drawn reduces each
 * resolved node to radius, x and opacity. The tests compare whole lists, which checks the drawing
 * order as well as the values. Cases cover moving, entering and leaving items, ordering by layer
 * and then name, repeated names, layer changes, and the failure of any one item.
 */
#include "reconcile/transition.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::ConcretePrimitive;
using core::SceneShapes;
using testing::shape;

// Every test item is a circle whose radius tells which item it is.
core::Shape item(const char* name, float radius, std::int32_t layer = 0, float x = 0) {
  // Only the radius, the layer and x differ between items, so pairs made from the same name and
  // radius match in every other field.
  auto s = shape("circle", name, x, 0);
  s.r = radius;
  s.layer = layer;
  return s;
}

// Compared whole with the defaulted ==, and printed by << when an expectation fails.
struct Drawn {
  float radius, x, opacity;
  friend bool operator==(const Drawn&, const Drawn&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << "{r " << d.radius << ", x " << d.x << ", opacity " << d.opacity << "}";
  }
};

// No motion rules are passed. std::get throws if any node is not a circle primitive, which fails
// the test rather than comparing the wrong thing.
std::vector<Drawn> drawn(const SceneShapes& previous, const SceneShapes& next, float t) {
  auto scene = build_segment(previous, next, {});
  EXPECT_TRUE(scene) << scene.error();
  std::vector<Drawn> out;
  if (!scene) return out;
  for (const core::ConcreteNode& node : scene->resolve(t)) {
    const auto& primitive = std::get<ConcretePrimitive>(node);
    out.push_back({std::get<core::concrete::Circle>(primitive.geometry).radius, primitive.transform.pos.x,
                   primitive.opacity});
  }
  return out;
}

TEST(BuildSegment, ItemsMoveEnterAndLeave) {
  const SceneShapes before{item("b", 2, 0, 0), item("a", 1, 0, 50)};
  const SceneShapes after{item("c", 3, 0, 90), item("b", 2, 0, 100)};
  // At t 0.5, "a" exists only before and fades out in place (x 50, opacity 0.5), "b" is halfway
  // from 0 to 100 at full opacity, and "c" exists only after and fades in at 90. All share layer
  // 0, so they are drawn in name order a, b, c.
  EXPECT_EQ(drawn(before, after, 0.5f), (std::vector<Drawn>{{1, 50, 0.5f}, {2, 50, 1}, {3, 90, 0.5f}}));
  EXPECT_EQ(drawn(before, after, 1), (std::vector<Drawn>{{1, 50, 0}, {2, 100, 1}, {3, 90, 1}}));
  // A later scene that is empty: everything fades out in place.
  EXPECT_EQ(drawn(before, {}, 1), (std::vector<Drawn>{{1, 50, 0}, {2, 0, 0}}));
}

TEST(BuildSegment, OrderIsLayerThenByteWiseName) {
  const SceneShapes scene{item("z", 1, 1), item("a", 2, 2), item("a2", 3, -1), item("B", 4, 1),
                          item("\xc3\xa9", 5, 1), item("", 6, 1)};
  const auto order = drawn(scene, scene, 0);
  std::vector<float> radii;
  for (const Drawn& d : order) radii.push_back(d.radius);
  // Layer -1 holds "a2" (3). Layer 1 holds, by byte value, "" (6), "B" (4), "z" (1), then the name
  // whose first byte is above 0x7f (5). Layer 2 holds "a" (2). Upper case thus sorts before lower
  // case, with no locale applied.
  EXPECT_EQ(radii, (std::vector<float>{3, 6, 4, 1, 5, 2}));
}

TEST(BuildSegment, AnItemIsDrawnOnceEvenWhenItsLayerChanges) {
  // Drawn at its last position in the order, so a translucent item's opacity is not doubled.
  const SceneShapes before{item("m", 1, 0), item("x", 2, 1)};
  const SceneShapes after{item("m", 1, 2), item("x", 2, 1)};
  // "m" moves from layer 0 to 2 while "x" stays on 1; in both directions "m" is drawn after "x",
  // taking the later of its two positions.
  EXPECT_EQ(drawn(before, after, 0), (std::vector<Drawn>{{2, 0, 1}, {1, 0, 1}}));
  EXPECT_EQ(drawn(after, before, 0), (std::vector<Drawn>{{2, 0, 1}, {1, 0, 1}}));
}

TEST(BuildSegment, RepeatedNamesDrawTheLastShapeOnce) {
  const SceneShapes scene{item("d", 1, 0, 10), item("d", 2, 5, 20), item("d", 3, 0, 30)};
  // The last shape named "d" wins, even over the middle one on the higher layer 5, and it is
  // paired with itself, so it stays put at x 30.
  EXPECT_EQ(drawn(scene, scene, 0.5f), (std::vector<Drawn>{{3, 30, 1}}));
}

TEST(BuildSegment, EnteringTextShowsItsOwnCharacters) {
  auto text = shape("text", "t");
  text.text = "hello";
  text.size = 10;
  auto scene = build_segment({}, {text}, {});
  ASSERT_TRUE(scene);
  const auto nodes = scene->resolve(0);
  ASSERT_EQ(nodes.size(), 1u);
  const auto& primitive = std::get<ConcretePrimitive>(nodes[0]);
  EXPECT_EQ(std::get<core::concrete::Text>(primitive.geometry).content, "hello");
  // Entering text is drawn from its first instant with its own content, fully transparent at t 0.
  EXPECT_EQ(primitive.opacity, 0);
}

TEST(BuildSegment, AnyFailingItemFailsTheTransition) {
  auto changed = shape("rect", "q");
  const SceneShapes before{item("a", 1), changed};
  // "before" already holds its own copy of the rect, so changing the kind here affects only the
  // later scene.
  changed.kind = "circle";
  const SceneShapes after{item("a", 1), changed};
  EXPECT_EQ(build_segment(before, after, {}).error(),
            "item \"q\" changed kind from \"rect\" to \"circle\" — an Item keeps one shape kind");
  // An entering item is checked too, though it stands still.
  auto bad = item("n", 1);
  bad.color = "mauve";
  // An item entering from nothing still has its colour parsed, and that item's error becomes the
  // error of the whole segment.
  EXPECT_EQ(build_segment({}, {bad}, {}).error(), "unknown color \"mauve\" — use a name or #rrggbb");
}

}  // namespace
}  // namespace morvanta::reconcile
