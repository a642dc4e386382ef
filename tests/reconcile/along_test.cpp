// Items travelling through given points: the `along` key.
#include "reconcile/along.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "reconcile/primitives.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::Vec2;
using testing::shape;

// Builds the primitives for the change from `from` to `to` with no options, then reads the first
// primitive's resolved position at time t. On failure the error is printed, and the zero vector
// lets the caller continue.
Vec2 position(const core::Shape& from, const core::Shape& to, float t) {
  auto built = primitives(from, to, {});
  EXPECT_TRUE(built) << built.error();
  return built ? core::resolve(built->front(), t).transform.pos : Vec2{};
}

// From (0, 0) right to (100, 0), then down to the later place (100, 100): 200 long.
std::pair<core::Shape, core::Shape> corner() {
  auto from = shape("circle", "dot");
  auto to = shape("circle", "dot", 100, 100);
  // The along list holds x, y pairs of points visited between the start and the end place.
  to.along = std::vector<float>{100, 0};
  return {from, to};
}

TEST(Along, TheItemIsOnThePathAtTheEasedFractionOfItsLength) {
  const auto [from, to] = corner();
  struct Case {
    float t;
    Vec2 at;
  };
  // ease(0.25) = 0.125 and ease(0.75) = 0.875 of 200.
  for (const Case& c : {Case{0, {0, 0}}, Case{0.25f, {25, 0}}, Case{0.5f, {100, 0}}, Case{0.75f, {100, 75}},
                        Case{1, {100, 100}}}) {
    EXPECT_EQ(position(from, to, c.t), c.at) << "t " << c.t;
  }
}

TEST(Along, ALoopLeavesAndComesBackToTheSamePlace) {
  auto from = shape("circle", "dot");
  auto to = from;
  // The path runs (0,0) → (100,0) → (100,100) → (0,100) → (0,0), 400 long, and eased 0.5 reaches
  // (100, 100) at 200.
  to.along = std::vector<float>{100, 0, 100, 100, 0, 100};
  EXPECT_EQ(position(from, to, 0.5f), (Vec2{100, 100}));
  EXPECT_EQ(position(from, to, 1), (Vec2{0, 0}));
}

TEST(Along, ATextFollowsThePointsWithItsBaselineBelowThem) {
  auto from = shape("text", "t");
  from.size = 20;
  auto to = from;
  to.x = 100;
  to.along = std::vector<float>{50, -50};
  // The path runs (0,0) → (50,−50) → (100,0), two equal legs, so halfway is the along point. The
  // baseline sits 7 below it, at y = −43.
  EXPECT_EQ(position(from, to, 0.5f), (Vec2{50, -43}));  // 0.35 × 20 below the point
}

TEST(Along, BadListsAndAlongWithMotionAreRefusedNamingTheItem) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::vector<float> along;
    bool motion;
    const char* message;
  };
  // Each case expects the exact message with the item's name quoted: an odd count of values, a
  // non-finite value, and along together with a motion.
  for (const Case& c : {Case{{1, 2, 3}, false, "along on item \"dot\" has 3 values — give x, y pairs"},
                        Case{{1, inf}, false, "along on item \"dot\" holds a value that is not finite — give "
                                              "finite x, y pairs"},
                        Case{{1, 2}, true, "item \"dot\" has both along and motion — give one path for the event"}}) {
    auto [from, to] = corner();
    to.along = c.along;
    // Any Motion, even a linear one with no parameters, counts as a second path.
    if (c.motion) to.motion = core::Motion{"linear", {}};
    const auto built = primitives(from, to, {});
    ASSERT_FALSE(built);
    EXPECT_EQ(built.error(), c.message);
  }
}

}  // namespace
}  // namespace morvanta::reconcile
