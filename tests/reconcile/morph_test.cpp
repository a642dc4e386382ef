#include "reconcile/morph.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "reconcile/formula.hpp"
#include "reconcile/glyph_match.hpp"
#include "reconcile/outline_points.hpp"
#include "reconcile/primitives.hpp"
#include "reconcile/transition.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

const std::vector<core::Path>& glyphs_of(const std::string& latex) {
  const auto glyphs = formula_glyphs(latex);
  EXPECT_TRUE(glyphs) << glyphs.error();
  return (*glyphs)->paths;
}

// The glyph indices of the `occurrence`th place of `part` in `latex`.
std::vector<std::size_t> part_of(const std::string& latex, const std::string& part, std::size_t occurrence = 0) {
  const auto places = formula_parts(latex, part);
  EXPECT_TRUE(places) << places.error();
  EXPECT_GT(places->size(), occurrence) << part << " in " << latex;
  return places->size() > occurrence ? (*places)[occurrence].glyphs : std::vector<std::size_t>{};
}

bool paired(const GlyphPairs& pairs, std::size_t i, std::size_t j) {
  return std::find(pairs.begin(), pairs.end(), std::pair{i, j}) != pairs.end();
}

// Pairs of parts expected to travel, (earlier part, later part), each its first place.
struct MatchCase {
  std::string before, after;
  std::vector<std::pair<std::string, std::string>> travel;
  std::size_t pairs;
};

class GlyphMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(GlyphMatch, CarriesOverTheGlyphsBothFormulasShare) {
  const MatchCase& c = GetParam();
  const GlyphPairs pairs = match_glyphs(glyphs_of(c.before), glyphs_of(c.after), {});
  EXPECT_EQ(pairs.size(), c.pairs);
  for (const auto& [old_part, new_part] : c.travel) {
    const auto from = part_of(c.before, old_part), to = part_of(c.after, new_part);
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t k = 0; k < from.size(); ++k) {
      EXPECT_TRUE(paired(pairs, from[k], to[k])) << old_part << " -> " << new_part << " glyph " << k;
    }
  }
  for (std::size_t k = 1; k < pairs.size(); ++k) EXPECT_LT(pairs[k - 1].second, pairs[k].second);
}

INSTANTIATE_TEST_SUITE_P(
    FormulaPairs, GlyphMatch,
    ::testing::Values(
        // Reordered terms: everything travels, the swapped terms cross each other.
        MatchCase{"a + b = c", "b + a = c", {{"a", "a"}, {"b", "b"}, {"=", "="}, {"c", "c"}}, 5},
        // A term added: the old formula keeps its glyphs; "+ c^2" is new.
        MatchCase{"a^2 + b^2", "a^2 + b^2 + c^2", {{"a^2", "a^2"}, {"b^2", "b^2"}}, 5},
        // A fraction formed: the letters travel, the slash and the bar are not the same glyph.
        MatchCase{"a / b", R"(\frac{a}{b})", {{"a", "a"}, {"b", "b"}}, 2},
        // A term moved across the equals sign changes sign: b^2 travels, + and - do not pair.
        MatchCase{"a^2 + b^2 = c^2", "a^2 = c^2 - b^2", {{"a^2", "a^2"}, {"b^2", "b^2"}, {"c^2", "c^2"}}, 7}));

TEST(GlyphMatch, PairsGivenByHandComeFirstAndBadOnesAreSkipped) {
  const auto& before = glyphs_of("a + a");
  const auto first = part_of("a + a", "a", 0), second = part_of("a + a", "a", 1);
  const GlyphPairs pairs = match_glyphs(
      before, before,
      {{static_cast<std::uint32_t>(first[0]), static_cast<std::uint32_t>(second[0])},
       {static_cast<std::uint32_t>(second[0]), static_cast<std::uint32_t>(first[0])},
       {static_cast<std::uint32_t>(first[0]), 99}});
  EXPECT_EQ(pairs.size(), 3u);
  EXPECT_TRUE(paired(pairs, first[0], second[0]));
  EXPECT_TRUE(paired(pairs, second[0], first[0]));
}

TEST(FormulaParts, RunLeftToRightInsideTheFormulaByOccurrence) {
  const std::string latex = "x + x^2 + x";
  const auto places = formula_parts(latex, "x");
  ASSERT_TRUE(places) << places.error();
  ASSERT_EQ(places->size(), 3u);
  const auto size = formula_size(latex, 1);
  for (std::size_t k = 0; k < places->size(); ++k) {
    const core::Box& box = (*places)[k].box;
    EXPECT_GE(box.min_x, -size->x / 2);
    EXPECT_LE(box.max_x, size->x / 2);
    EXPECT_GE(box.min_y, -size->y / 2);
    EXPECT_LE(box.max_y, size->y / 2);
    if (k > 0) {
      EXPECT_GT(box.min_x, (*places)[k - 1].box.max_x);
    }
    ASSERT_EQ((*places)[k].glyphs.size(), 1u);
    EXPECT_EQ(box, *core::bounding_box(glyphs_of(latex)[(*places)[k].glyphs[0]]));
  }
  const auto squared = formula_parts(latex, "x^2");
  ASSERT_TRUE(squared);
  ASSERT_EQ(squared->size(), 1u);
  EXPECT_EQ((*squared)[0].glyphs[0], (*places)[1].glyphs[0]);
  EXPECT_TRUE(formula_parts(latex, "y")->empty());
  EXPECT_FALSE(formula_parts(latex, R"(\frac{)"));
}

// Where a glyph primitive draws its outline at t: the outline's box moved by the position.
core::Box drawn_box(const core::Primitive& primitive, float t) {
  const auto resolved = core::resolve(primitive, t);
  const core::Box box = *core::bounding_box(*std::get<core::concrete::Path>(resolved.geometry).path);
  const core::Vec2 p = resolved.transform.pos;
  return {box.min_x + p.x, box.min_y + p.y, box.max_x + p.x, box.max_y + p.y};
}

core::Box placed(const core::Shape& shape, const core::Path& glyph) {
  const core::Box b = *core::bounding_box(glyph);
  const float s = shape.size;
  return {shape.x + b.min_x * s, shape.y + b.min_y * s, shape.x + b.max_x * s, shape.y + b.max_y * s};
}

void expect_near(const core::Box& a, const core::Box& b) {
  EXPECT_NEAR(a.min_x, b.min_x, 1e-3);
  EXPECT_NEAR(a.min_y, b.min_y, 1e-3);
  EXPECT_NEAR(a.max_x, b.max_x, 1e-3);
  EXPECT_NEAR(a.max_y, b.max_y, 1e-3);
}

// A formula item at (100, 200), size 3, whose LaTeX changes from `before` to `after` with the
// morph key set on the later scene.
std::pair<core::Shape, core::Shape> morphing(const std::string& before, const std::string& after) {
  auto from = testing::shape("formula", "f", 100, 200);
  from.text = before;
  from.size = 3;
  from.r = 1;
  auto to = from;
  to.text = after;
  to.morph = core::Morph{};
  return {from, to};
}

TEST(Morph, MatchedGlyphsTravelWholeAndTheOthersFadeByHalves) {
  auto [from, to] = morphing("a + b", "b + c");
  to.x = 400;
  const auto built = primitives(from, to, {});
  ASSERT_TRUE(built) << built.error();
  const auto& old_glyphs = glyphs_of(from.text);
  const auto& new_glyphs = glyphs_of(to.text);
  // "a" fades out, "c" fades in, then "b" and "+" travel (in the later formula's order).
  ASSERT_EQ(built->size(), 4u);
  const core::Primitive& leaving = (*built)[0];
  const core::Primitive& entering = (*built)[1];
  EXPECT_EQ(core::resolve(leaving, 0).opacity, 1);
  EXPECT_EQ(core::resolve(leaving, 0.5f).opacity, 0);
  EXPECT_EQ(core::resolve(entering, 0.5f).opacity, 0);
  EXPECT_EQ(core::resolve(entering, 1).opacity, 1);
  const std::size_t old_b = part_of(from.text, "b")[0], new_b = part_of(to.text, "b")[0];
  const core::Primitive& b = (*built)[2];
  expect_near(drawn_box(b, 0), placed(from, old_glyphs[old_b]));
  expect_near(drawn_box(b, 1), placed(to, new_glyphs[new_b]));
  const auto mid = core::resolve(b, 0.5f);
  EXPECT_TRUE(same_shape(*std::get<core::concrete::Path>(mid.geometry).path, scaled(old_glyphs[old_b], 3)));
  EXPECT_EQ(mid.opacity, 1);

  // Without the key the earlier formula is shown as it was: one primitive per glyph.
  to.morph.reset();
  const auto plain = primitives(from, to, {});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->size(), old_glyphs.size());
}

bool overlap(const core::Box& a, const core::Box& b) {
  return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

// A formula change whose travelling glyphs swap sides, with parts paired by hand (each first
// place), and how many pairs of glyphs cross at least.
struct CrossingCase {
  std::string before, after;
  std::vector<std::pair<std::string, std::string>> by_hand;
  int crossings;
};

class Crossings : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(Crossings, GlyphsThatSwapSidesBowApartAndLandExactly) {
  const CrossingCase& c = GetParam();
  auto [from, to] = morphing(c.before, c.after);
  for (const auto& [old_part, new_part] : c.by_hand) {
    const auto olds = part_of(c.before, old_part), news = part_of(c.after, new_part);
    for (std::size_t k = 0; k < olds.size() && k < news.size(); ++k)
      to.morph->pairs.emplace_back(static_cast<std::uint32_t>(olds[k]), static_cast<std::uint32_t>(news[k]));
  }
  const auto built = primitives(from, to, {});
  ASSERT_TRUE(built) << built.error();
  const auto& old_glyphs = glyphs_of(from.text);
  const auto& new_glyphs = glyphs_of(to.text);
  const GlyphPairs pairs = match_glyphs(old_glyphs, new_glyphs, to.morph->pairs);
  ASSERT_GE(built->size(), pairs.size());
  const std::size_t first = built->size() - pairs.size();  // the travelling glyphs come last
  const auto mid_x = [](const core::Box& b) { return b.min_x + b.max_x; };
  int crossing = 0;
  std::vector<bool> crossed(pairs.size(), false);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const core::Primitive& glyph = (*built)[first + k];
    expect_near(drawn_box(glyph, 0), placed(from, old_glyphs[pairs[k].first]));
    expect_near(drawn_box(glyph, 1), placed(to, new_glyphs[pairs[k].second]));
    for (std::size_t l = k + 1; l < pairs.size(); ++l) {
      const core::Primitive& other = (*built)[first + l];
      const bool swaps = (mid_x(drawn_box(glyph, 0)) < mid_x(drawn_box(other, 0))) !=
                         (mid_x(drawn_box(glyph, 1)) < mid_x(drawn_box(other, 1)));
      if (!swaps) continue;
      ++crossing;
      crossed[k] = crossed[l] = true;
      for (const float t : {0.2f, 0.35f, 0.5f, 0.65f, 0.8f}) {
        EXPECT_FALSE(overlap(drawn_box(glyph, t), drawn_box(other, t))) << "glyphs " << k << " and " << l << " at " << t;
      }
    }
  }
  EXPECT_GE(crossing, c.crossings);

  // A glyph that crosses nothing and lands where it set off stays put on the way (to the whole
  // unit that glyphs ride in while in flight).
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const core::Box was = placed(from, old_glyphs[pairs[k].first]), lands = placed(to, new_glyphs[pairs[k].second]);
    if (crossed[k] || std::fabs(was.min_x - lands.min_x) + std::fabs(was.min_y - lands.min_y) > 1e-3f) continue;
    const core::Box still = drawn_box((*built)[first + k], 0.5f);
    EXPECT_NEAR(still.min_x, was.min_x, 0.5f) << "glyph " << k;
    EXPECT_NEAR(still.min_y, was.min_y, 0.5f) << "glyph " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FormulaChanges, Crossings,
    ::testing::Values(
        // b and 2 pass c and 2 across the equals sign; a^2 stays.
        CrossingCase{"a^2 + b^2 = c^2", "a^2 = c^2 - b^2", {}, 4},
        // The middle of a reversal is passed from both sides at once.
        CrossingCase{"a + b + c", "c + b + a", {{"a", "a"}, {"c", "c"}}, 3},
        // Every glyph passes every other: five levels at the middle of the flight.
        CrossingCase{"a + b = c", "c = b + a", {{"a", "a"}, {"c", "c"}, {"+", "+"}, {"=", "="}}, 10}));

// How far each travelling glyph of a morph is off the straight line between its ends halfway,
// downwards, by the glyph index of the earlier formula.
std::vector<float> bows(const std::string& before, const std::string& after) {
  auto [from, to] = morphing(before, after);
  const auto built = primitives(from, to, {});
  EXPECT_TRUE(built) << built.error();
  const GlyphPairs pairs = match_glyphs(glyphs_of(before), glyphs_of(after), {});
  std::vector<float> out(glyphs_of(before).size(), NAN);
  if (!built || built->size() < pairs.size()) return out;
  const std::size_t first = built->size() - pairs.size();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const core::Primitive& glyph = (*built)[first + k];
    out[pairs[k].first] = drawn_box(glyph, 0.5f).min_y - (drawn_box(glyph, 0).min_y + drawn_box(glyph, 1).min_y) / 2;
  }
  return out;
}

TEST(Crossings, TermsBowWholeAndTheOneThatTravelsFarBowsMost) {
  // b^2 goes over c^2, each as one, and c^2, which moves less far, dips less than b^2 rises.
  const std::string before = "a^2 + b^2 = c^2";
  const std::vector<float> bow = bows(before, "a^2 = c^2 - b^2");
  const auto b2 = part_of(before, "b^2"), c2 = part_of(before, "c^2");
  for (const auto* term : {&b2, &c2}) {
    for (const std::size_t i : *term) EXPECT_NEAR(bow[i], bow[term->front()], 1.0f) << "glyph " << i;
  }
  EXPECT_LT(bow[b2[0]], -1.0f);
  EXPECT_GT(bow[c2[0]], 0.0f);
  EXPECT_LT(bow[c2[0]], -bow[b2[0]]);
}

TEST(Crossings, AGlyphHeadingBelowAnotherPassesUnderIt) {
  // The a of ax^2 goes right past x^2 into a denominator: under it, never over it.
  const std::string before = "ax^2 + bx + c = 0";
  const std::vector<float> bow = bows(before, "x^2 + \\frac{b}{a}x + \\frac{c}{a} = 0");
  const std::size_t a = part_of(before, "a")[0];
  ASSERT_FALSE(std::isnan(bow[a]));
  EXPECT_GE(bow[a], 0.0f);
  for (const std::size_t i : part_of(before, "x^2")) EXPECT_LE(bow[i], 0.5f) << "glyph " << i;
}

TEST(Crossings, AFractionTurnedOverStepsAsideAndTheBarStaysPut) {
  const std::string before = "\\frac{a}{b}", after = "\\frac{b}{a}";
  auto [from, to] = morphing(before, after);
  const auto built = primitives(from, to, {});
  ASSERT_TRUE(built) << built.error();
  const GlyphPairs pairs = match_glyphs(glyphs_of(before), glyphs_of(after), {});
  ASSERT_EQ(pairs.size(), 3u);
  const std::size_t first = built->size() - pairs.size();
  const auto pair_of = [&](const std::string& part) {
    const std::size_t glyph = part_of(before, part)[0];
    return static_cast<std::size_t>(std::ranges::find(pairs, glyph, &GlyphPairs::value_type::first) - pairs.begin());
  };
  const std::size_t ka = pair_of("a"), kb = pair_of("b");
  ASSERT_LT(ka, pairs.size());
  ASSERT_LT(kb, pairs.size());
  const core::Primitive &a = (*built)[first + ka], &b = (*built)[first + kb];
  for (const float t : {0.35f, 0.5f, 0.65f})
    EXPECT_FALSE(overlap(drawn_box(a, t), drawn_box(b, t))) << "at " << t;
  EXPECT_LT(drawn_box(a, 0.5f).min_x, drawn_box(b, 0.5f).min_x);
  // The bar is passed through, not gone round: it keeps to its straight way.
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const core::Primitive& glyph = (*built)[first + k];
    if (&glyph == &a || &glyph == &b) continue;
    const core::Box start = drawn_box(glyph, 0), end = drawn_box(glyph, 1), middle = drawn_box(glyph, 0.5f);
    EXPECT_NEAR(middle.min_x, (start.min_x + end.min_x) / 2, 0.5f);
    EXPECT_NEAR(middle.min_y, (start.min_y + end.min_y) / 2, 0.5f);
  }
}

TEST(Morph, AnEnteringFormulaCanTakeGlyphsFromAnotherItem) {
  auto line = testing::shape("formula", "line1", 300, 100);
  line.text = "x^2 + 2x";
  line.size = 2;
  line.r = 1;
  auto next = line;
  next.item = "line2";
  next.text = "x^2";
  next.y = 300;
  next.morph = core::Morph{"line1", {}};
  const auto scene = build_segment({line}, {line, next}, {});
  ASSERT_TRUE(scene) << scene.error();
  const std::size_t own = glyphs_of(line.text).size();
  ASSERT_EQ(scene->nodes.size(), own + 2);  // line1 stays whole; x^2 flies down as a copy
  const auto& copy = std::get<core::Primitive>(scene->nodes.back());
  const std::size_t two = part_of(line.text, "x^2")[1];
  expect_near(drawn_box(copy, 0), placed(line, glyphs_of(line.text)[two]));

  next.morph = core::Morph{"nothing", {}};
  const auto missing = build_segment({line}, {line, next}, {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            R"(item "line2" morphs from "nothing", which the scene before does not have — name a formula item of the scene before)");
}

}  // namespace
}  // namespace morvanta::reconcile
