// An item's own span and motion path for one transition.
#include <gtest/gtest.h>

#include <limits>
#include <variant>

#include "reconcile/primitives.hpp"
#include "reconcile/transition.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::ConcretePrimitive;
using core::Vec2;
using testing::shape;

// A circle moving from x 0 to x 100, radius 10 to 30, opacity 0 to 1.
std::pair<core::Shape, core::Shape> mover() {
  // "to" starts as a copy of "from", so only x, radius and opacity differ and the pair stays a
  // plain move of one circle.
  auto from = shape("circle", "c");
  from.r = 10;
  from.opacity = 0;
  auto to = from;
  to.x = 100;
  to.r = 30;
  to.opacity = 1;
  return {from, to};
}

// A build error fails the test. On an error, or on any count other than one, a default primitive
// is returned, so the caller's checks fail instead of reading a missing primitive.
ConcretePrimitive at(const core::Shape& from, const core::Shape& to, float t,
                     const std::vector<core::MotionRule>& rules = {}) {
  auto built = primitives(from, to, rules);
  EXPECT_TRUE(built) << built.error();
  if (!built || built->size() != 1) return {};
  return core::resolve(built->front(), t);
}

TEST(Span, EveryPropertyRunsInsideTheWindow) {
  auto [from, to] = mover();
  // Nothing moves before t 0.5. At t 0.75 the window is half done, (0.75 - 0.5) / 0.5 = 0.5, which
  // gives x 50, radius 20 and opacity 0.5.
  to.span = core::Span{0.5f, 1};
  // The "*" rule makes every property linear, so midpoints are exact halves; without rules the
  // default easing bends them, as the next test shows.
  const std::vector<core::MotionRule> linear{{"*", "linear", {}}};
  struct Case {
    float t, x, radius, opacity;
  };
  for (const Case& c : {Case{0, 0, 10, 0}, Case{0.25f, 0, 10, 0}, Case{0.75f, 50, 20, 0.5f}, Case{1, 100, 30, 1}}) {
    const ConcretePrimitive p = at(from, to, c.t, linear);
    EXPECT_EQ(p.transform.pos.x, c.x) << "t " << c.t;
    EXPECT_EQ(std::get<core::concrete::Circle>(p.geometry).radius, c.radius) << "t " << c.t;
    EXPECT_EQ(p.opacity, c.opacity) << "t " << c.t;
  }
}

TEST(Span, EasingAppliesWithinTheWindow) {
  auto [from, to] = mover();
  to.span = core::Span{0, 0.5f};
  // In the window 0..0.5, t 0.125 is a quarter of the way through, eased to 0.125 and so x 12.5. t
  // 0.25 is half the way, and the easing passes its midpoint at x 50. After the window ends, x
  // stays at 100.
  EXPECT_EQ(at(from, to, 0.125f).transform.pos.x, 12.5f);  // ease(0.25) = 0.125
  EXPECT_EQ(at(from, to, 0.25f).transform.pos.x, 50);
  EXPECT_EQ(at(from, to, 0.75f).transform.pos.x, 100);
}

TEST(Span, AWindowOfNoLengthSwitchesAtItsStart) {
  auto [from, to] = mover();
  // A window of no length holds the "from" values before its start and the "to" values from its
  // start on, including a window at 1.
  to.span = core::Span{0.4f, 0.4f};
  EXPECT_EQ(at(from, to, 0.39f).opacity, 0);
  EXPECT_EQ(at(from, to, 0.4f).opacity, 1);
  to.span = core::Span{1, 1};
  EXPECT_EQ(at(from, to, 0.99f).opacity, 0);
  EXPECT_EQ(at(from, to, 1).opacity, 1);
}

// A negative start, a start after the end, an end past 1, and a NaN start are each refused before
// anything is resolved; the message shows the span as given and names the item.
TEST(Span, OutOfOrderOrOutsideTheTransitionIsRefusedNamingTheItem) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    core::Span span;
    const char* shown;
  };
  for (const Case& c : {Case{{-0.25f, 0.5f}, "(-0.25, 0.5)"}, Case{{0.75f, 0.25f}, "(0.75, 0.25)"},
                        Case{{0, 1.5f}, "(0, 1.5)"}, Case{{nan, 1}, "(nan, 1)"}}) {
    auto [from, to] = mover();
    to.span = c.span;
    EXPECT_EQ(primitives(from, to, {}).error(),
              std::string("span ") + c.shown + " on item \"c\" — give 0 ≤ start ≤ end ≤ 1");
  }
}

TEST(OwnMotion, OverridesTheRulesForThatTransition) {
  auto [from, to] = mover();
  from.y = 0;
  to.y = 100;
  // The item's own "fall" wins over both the "*" rule and the rule naming "c", whose unknown path
  // is then not reported.
  to.motion = core::Motion{"fall", {}};
  const std::vector<core::MotionRule> rules{{"*", "linear", {}}, {"c", "zigzag", {}}};
  // Under "fall", x covers half its distance at half time while y covers only a quarter, 25 of
  // 100.
  EXPECT_EQ(at(from, to, 0.5f, rules).transform.pos, (Vec2{50, 25}));
  to.motion = core::Motion{"lift_carry_drop", {{"clearance", 10}}};
  // With clearance 10, at a third of the time x has not moved yet and y has risen 10 above its
  // start of 0.
  EXPECT_EQ(at(from, to, 1.0f / 3.0f, rules).transform.pos, (Vec2{0, -10}));
}

// From and to are the same item, so it stands still, yet its motion is still checked.
TEST(OwnMotion, BadPathsAndParametersNameTheItemEvenStandingStill) {
  auto still = shape("rect", "box");
  struct Case {
    core::Motion motion;
    const char* message;
  };
  const Case cases[] = {
      {{"zigzag", {}},
       "unknown motion path \"zigzag\" on item \"box\" — use \"straight\", \"linear\", \"fall\" or "
       "\"lift_carry_drop\""},
      {{"linear", {{"clearance", 4}}}, "motion path \"linear\" on item \"box\" takes no parameters, not \"clearance\""},
      {{"lift_carry_drop", {{"clearance", 4}, {"hight", 1}, {"b", 2}}},
       "motion path \"lift_carry_drop\" on item \"box\" takes only \"clearance\", not \"b\""},
  };
  for (const Case& c : cases) {
    auto to = still;
    to.motion = c.motion;
    // The parameter list names "hight" before "b", and the message reports "b".
    EXPECT_EQ(primitives(still, to, {}).error(), c.message);
  }
}

// "g" exists only in the earlier scene. Its span and its unknown motion are dropped, so there is
// no error and the fade-out runs over the whole transition: opacity 0.5 at t 0.5.
TEST(Extension, ALeavingItemDropsTheSpanOfTheTransitionBefore) {
  auto gone = shape("circle", "g");
  gone.r = 5;
  gone.span = core::Span{0.9f, 1};
  gone.motion = core::Motion{"zigzag", {}};
  auto scene = build_segment({gone}, {}, {});
  ASSERT_TRUE(scene) << scene.error();
  EXPECT_EQ(std::get<ConcretePrimitive>(scene->resolve(0.5f).front()).opacity, 0.5f);
}

}  // namespace
}  // namespace morvanta::reconcile
