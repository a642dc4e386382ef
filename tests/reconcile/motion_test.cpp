/*
 * Checks the glob matcher that picks motion rules, and the positions that motion_path yields
 * between two points at set progress values. The matches helper decodes both strings from UTF-8,
 * so "?" is tested against whole code points rather than bytes. The at helper builds a path, then
 * samples it at t. The cases cover the shape of each named path, which rule wins when several
 * match, the wording of unknown-path errors, and a move too small to reach the rules at all.
 */
#include "reconcile/motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/quoted.hpp"

namespace morvanta::reconcile {
namespace {

using core::MotionRule;
using core::Vec2;

// Both strings are decoded before matching, which is what lets the multibyte cases below count "?"
// as one character.
bool matches(std::string_view pattern, std::string_view name) {
  return pattern_matches(core::decode_utf8(pattern), core::decode_utf8(name));
}

TEST(PatternMatches, GlobOverCharacters) {
  struct Case {
    std::string_view pattern, name;
    bool match;
  };
  const Case cases[] = {
      {"a?c", "abc", true},   {"a?c", "aXc", true},       {"a?c", "ac", false},
      {"a?c", "abbc", false}, {"a*c", "ac", true},        {"a*c", "abbc", true},
      {"a*c", "abcd", false}, {"box*", "box2", true},     {"box*", "ball", false},
      {"*", "", true},        {"**", "", true},           {"", "", true},
      {"", "a", false},       {"?", "", false},           {"*a*b", "xaybzb", true},
      {"*ab", "aab", true},   {"a*b*c", "abxbyc", true},  {"a*b*c", "abxbyd", false},
      {"Box", "box", false},  {"*\\*", "a\\*", true},     {"a*", "*", false},
      // "?" is one character, not one byte.
      {"caf?", "caf\xc3\xa9", true},
      {"?", "\xf0\x9f\x98\x80", true},
      {"??", "\xf0\x9f\x98\x80", false},
      {"\xc3\xa9*", "\xc3\xa9t\xc3\xa9", true},
  };
  // Streaming pattern and name makes a failing case identify itself among the table rows.
  for (const Case& c : cases) EXPECT_EQ(matches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  // A "*" in the pattern facing a "*" in the name is compared literally first.
  EXPECT_TRUE(matches("*", "*"));
  EXPECT_TRUE(matches("a*", "a*"));
}

// The name holds no 'b', so the answer is false. Five stars over 5000 characters allow a huge
// number of ways to split the name, so this case checks running time as well as the result.
TEST(PatternMatches, LongNamesDoNotBlowUp) {
  const std::u32string name(5000, U'a');
  const std::u32string pattern = U"*a*a*a*a*a*b";
  EXPECT_FALSE(pattern_matches(pattern, name));
}

// On a build error the EXPECT_TRUE reports the message, and a default Vec2 is returned so the
// caller's comparison still runs.
Vec2 at(const std::vector<MotionRule>& rules, std::string_view name, Vec2 a, Vec2 b, float t) {
  auto path = motion_path(rules, name, a, b);
  EXPECT_TRUE(path) << path.error();
  return path ? path->at(t) : Vec2{};
}

TEST(MotionPath, PathsAtKnownProgress) {
  const Vec2 a{0, 0}, b{100, 100};
  // A single "*" rule applies the named path to any item name.
  const auto rule = [](const char* path) { return std::vector<MotionRule>{{"*", path, {}}}; };
  struct Case {
    const char* path;
    float t;
    Vec2 expected;
  };
  // From (0,0) to (100,100) at t 0.5, "fall" has x at 50 but y only at 25. At t 0.25, "straight"
  // gives 12.5 while "linear" gives 25, so "straight" does not move in proportion to t.
  const Case cases[] = {
      {"fall", 0.5f, {50, 25}},      {"straight", 0.5f, {50, 50}},  {"linear", 0.5f, {50, 50}},
      {"straight", 0.25f, {12.5f, 12.5f}}, {"linear", 0.25f, {25, 25}}, {"fall", 1, {100, 100}},
  };
  for (const Case& c : cases) EXPECT_EQ(at(rule(c.path), "dot", a, b, c.t), c.expected) << c.path << " " << c.t;
  // With no rules, the result equals the "straight" case at the same t.
  EXPECT_EQ(at({}, "dot", a, b, 0.25f), (Vec2{12.5f, 12.5f})) << "no rules: straight";
}

TEST(MotionPath, LiftCarryDrop) {
  const Vec2 a{0, 100}, b{200, 50};
  const std::vector<MotionRule> plain{{"*", "lift_carry_drop", {}}};
  EXPECT_EQ(at(plain, "x", a, b, 0), a);
  // At one third, x has not moved and y is 10, which is 40 less than the smaller y of 50. With
  // clearance 0 below, the lift stops at 50 itself.
  EXPECT_EQ(at(plain, "x", a, b, 1.0f / 3.0f), (Vec2{0, 10}));
  // Over the middle third only x changes, carried at the lifted height of 10.
  EXPECT_EQ(at(plain, "x", a, b, 2.0f / 3.0f), (Vec2{200, 10}));
  // u in the last third reaches 0.99999994, not 1.
  EXPECT_EQ(at(plain, "x", a, b, 1), (Vec2{200, 49.999996f}));
  // An unrecognised parameter such as "ignored" does not cause an error.
  const std::vector<MotionRule> flat{{"*", "lift_carry_drop", {{"clearance", 0}, {"ignored", 9}}}};
  EXPECT_EQ(at(flat, "x", a, b, 1.0f / 3.0f), (Vec2{0, 50}));
  // The carry height comes from the other point when one is NaN.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With a.y NaN, the carry height is still 10, taken from b.y of 50.
  EXPECT_EQ(at(plain, "x", {0, nan}, {200, 50}, 2.0f / 3.0f), (Vec2{200, 10}));
}

TEST(MotionPath, FirstMatchingRuleWins) {
  const std::vector<MotionRule> rules{{"box*", "linear", {}}, {"*", "fall", {}}};
  const Vec2 a{0, 0}, b{100, 100};
  EXPECT_EQ(at(rules, "box2", a, b, 0.5f), (Vec2{50, 50}));
  EXPECT_EQ(at(rules, "boxed", a, b, 0.5f), (Vec2{50, 50}));
  EXPECT_EQ(at(rules, "ball", a, b, 0.5f), (Vec2{50, 25}));
}

TEST(MotionPath, UnknownPathOnlyForMovingItems) {
  // "d?t" matches "dot", so "zigzag" is reported for it. "other" falls through to the second rule,
  // whose quote the message escapes as \".
  const std::vector<MotionRule> rules{{"d?t", "zigzag", {}}, {"*", "also\"bad", {}}};
  const std::string message =
      "unknown motion path \"zigzag\" — use \"straight\", \"linear\", \"fall\" or \"lift_carry_drop\"";
  // A shift of 0.0001 in either axis counts as moving and reaches the rules, while the 0.00009
  // shift below counts as standing still.
  EXPECT_EQ(motion_path(rules, "dot", {0, 0}, {0.0001f, 0}).error(), message);
  EXPECT_EQ(motion_path(rules, "dot", {0, 0}, {0, -0.0001f}).error(), message);
  EXPECT_EQ(motion_path(rules, "other", {0, 0}, {1, 0}).error(),
            "unknown motion path \"also\\\"bad\" — use \"straight\", \"linear\", \"fall\" or \"lift_carry_drop\"");
  // Standing still never consults the rules.
  const auto still = motion_path(rules, "dot", {5, 7}, {5.00009f, 7});
  // ASSERT stops the test here, since dereferencing still would be invalid if it held an error.
  ASSERT_TRUE(still);
  EXPECT_EQ(still->at(0.5f), (Vec2{5, 7}));
  EXPECT_EQ(still->at(1), (Vec2{5, 7}));
}

}  // namespace
}  // namespace morvanta::reconcile
