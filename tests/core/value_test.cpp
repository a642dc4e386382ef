// Animated values: constants, functions, sharing, and tween over the Lerp rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support.hpp"

namespace morvanta::core {
namespace {

struct FloatTweenCase {
  float t, expected;
};
class FloatTween : public testing::TestWithParam<FloatTweenCase> {};

// No clamping: t outside 0..1 extrapolates, so -0.5 gives -5 and 1.5 gives 15.
TEST_P(FloatTween, IsLinearAndUnclamped) {
  const Animated<float> v = tween<float>(0.0f, 10.0f);
  EXPECT_EQ(v.at(GetParam().t), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Rows, FloatTween,
                         testing::Values(FloatTweenCase{0, 0}, FloatTweenCase{0.5f, 5}, FloatTweenCase{1, 10},
                                         FloatTweenCase{1.5f, 15}, FloatTweenCase{-0.5f, -5}));

// The comparison is exact, so any change to the lerp formula's operation order fails here.
TEST(Lerp, FloatRuleIsDifferenceProductSum) {
  // a * (1 - t) + b * t gives 35.7977294921875 here; the fixed order gives the value below.
  EXPECT_EQ(lerp(-73.12715148925781f, 69.48674774169922f, 0.7637746334075928f), 35.79772186279297f);
}

TEST(Tween, Vec2Constants) { EXPECT_EQ((tween<Vec2>(Vec2{0, 0}, Vec2{10, 20}).at(0.25f)), (Vec2{2.5f, 5})); }

// Each colour channel and the width interpolate separately. Traced: the stroke at half is
// (0.5,0.25,0.125,0.5), and width 2→4 gives 3.
TEST(Tween, StyleChannelsMoveIndependently) {
  const Style from{{1, 0, 0, 1}, {0, 0, 0, 0}, 2};
  const Style to{{0, 0, 1, 1}, {1, 0.5f, 0.25f, 1}, 4};
  const Style mid = tween<Style>(from, to).at(0.5f);
  EXPECT_EQ(mid.fill, (Color{0.5f, 0, 0.5f, 1}));  // no colour-space conversion
  EXPECT_EQ(mid.stroke, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
  EXPECT_EQ(mid.stroke_width, 3);
}

// At t = 2, channels extrapolate past 1 and are kept as they are.
TEST(Tween, ColorIsNotClamped) {
  EXPECT_EQ((tween<Color>(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}).at(2)), (Color{2, 2, 2, 2}));
}

TEST(Tween, ReadsBothEndsAtTheSameT) {
  const auto from = Animated<float>::from_fn([](float t) { return t * 10; });
  const Animated<float> v = tween<float>(from, 100.0f);
  // Halfway between from(0.5) = 5 and to(0.5) = 100, not between from(0) and to(1).
  EXPECT_EQ(v.at(0.5f), 52.5f);
}

// The path tween goes through path lerp, so the lines come back as cubics, with end points halfway
// at y = 5.
TEST(Tween, MorphsPaths) {
  const Path a{{Line{{0, 0}, {10, 0}}}, true};
  const Path b{{Line{{0, 10}, {10, 10}}}, true};
  const Path mid = tween<Path>(a, b).at(0.5f);
  ASSERT_EQ(mid.segments.size(), 1u);
  const auto& c = std::get<Cubic>(mid.segments[0]);
  EXPECT_EQ(c.from, (Vec2{0, 5}));
  EXPECT_EQ(c.to, (Vec2{10, 5}));
  EXPECT_TRUE(mid.closed);
}

// A default-constructed Animated yields the value type's default at any t.
TEST(Animated, DefaultIsTheValueTypesDefault) {
  EXPECT_EQ(Animated<float>().at(3), 0);
  EXPECT_EQ(Animated<std::string>().at(3), "");
  EXPECT_EQ(Animated<Path>().at(3), Path{});
}

// at() hands out a value the caller may change without touching the stored constant.
TEST(Animated, ConstantPathAndStringAreFreshCopies) {
  const Animated<Path> path{rect_path(0, 0, 10, 10)};
  Path first = path.at(0);
  first.segments.clear();
  first.closed = false;
  EXPECT_EQ(path.at(0), rect_path(0, 0, 10, 10));

  const Animated<std::string> text{std::string("abc")};
  std::string s = text.at(1);
  s += "def";
  EXPECT_EQ(text.at(1), "abc");
}

// After token.reset, only the lambda's capture holds the int, so the count is 1. Copying v does
// not raise it, which shows the copy shares the one function. The int is freed once the last
// handle leaves scope.
TEST(Animated, CopiesShareOneFunctionReleasedWithTheLast) {
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  {
    auto v = Animated<float>::from_fn([token](float t) { return static_cast<float>(*token) + t; });
    token.reset();
    EXPECT_EQ(watch.use_count(), 1);
    {
      const Animated<float> copy = v;  // the handle, not the function
      EXPECT_EQ(watch.use_count(), 1);
      EXPECT_EQ(copy.at(1), 8);
    }
    EXPECT_EQ(v.at(2), 9);
  }
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace morvanta::core
