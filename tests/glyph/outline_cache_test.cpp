#include "glyph/outline_cache.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "glyph/runs.hpp"
#include "on_threads.hpp"

namespace morvanta::glyph {
namespace {

// The outlines a fresh shaping of `text` gives, read straight from shaped_runs.
TextOutlines from_runs(std::string_view text, float size) {
  TextOutlines expected;
  const auto runs = shaped_runs(text, core::Color{0.2f, 0.4f, 0.6f, 0.5f}, size);
  if (!runs) return expected;
  for (const ShapedRun& run : *runs) {
    RunOutlines& kept = expected.runs.emplace_back();
    kept.width = run.width;
    for (const core::PathNode& node : run.glyphs) kept.glyphs.push_back(core::resolve(node, 0).path);
  }
  expected.width = total_width(*runs);
  return expected;
}

TEST(TextOutlines, EqualFreshShapingAndAreSharedOnRepeat) {
  // Mixed fonts, spaces that join runs, a leading space, sizes that differ in their last bit.
  const struct {
    std::string text;
    float size;
  } cases[] = {{"n=12", 20},
               {"n=12", std::nextafter(20.0f, 30.0f)},
               {"a \xE4\xB8\xAD", 64},
               {" \xE4\xB8\xAD \xE6\x96\x87", 33.5f},
               {"A", 0},
               {"\xF0\x9F\x98\x80 x", 12}};
  for (const auto& c : cases) {
    const auto first = text_outlines(c.text, c.size);
    EXPECT_EQ(*first, from_runs(c.text, c.size)) << c.text << " at " << c.size;
    EXPECT_EQ(text_outlines(c.text, c.size), first) << "not shared: " << c.text;
  }
  EXPECT_NE(*text_outlines("n=12", 20), *text_outlines("n=12", std::nextafter(20.0f, 30.0f)));
  // A size that is not a number still finds its entry again (its points never equal).
  EXPECT_EQ(text_outlines("A", std::nanf("")), text_outlines("A", std::nanf("")));
}

TEST(TextOutlines, EmptyTextHasNoRuns) {
  const auto empty = text_outlines("", 20);
  EXPECT_TRUE(empty->runs.empty());
  EXPECT_EQ(empty->width, 0);
}

TEST(TextOutlines, ThreadsSharingLabelsAllSeeTheSameOutlines) {
  const TextOutlines expected = from_runs("n=7 \xE4\xB8\xAD", 20);
  const auto results = testing_support::results_on_threads(4, 200, [&] {
    // Every round also brings a text of its own, so inserts race with lookups.
    thread_local int round = 0;
    text_outlines("t" + std::to_string(round++), 20);
    return *text_outlines("n=7 \xE4\xB8\xAD", 20);
  });
  for (const TextOutlines& got : results) EXPECT_EQ(got, expected);
}

TEST(TextOutlines, StayWithinTheBudget) {
  // A text whose outlines outweigh a shard is shaped afresh each time, never kept.
  const std::string huge(5000, 'W');
  const auto once = text_outlines(huge, 10);
  const auto again = text_outlines(huge, 10);
  EXPECT_NE(once, again);
  EXPECT_EQ(*once, *again);

  // Far more distinct small texts than the budget holds: the earliest are forgotten, and
  // what comes back for them is still right.
  const auto early = text_outlines("early bird", 17);
  for (int i = 0; i < 10000; ++i) text_outlines("filler " + std::to_string(i), 17);
  const auto later = text_outlines("early bird", 17);
  EXPECT_NE(later, early);
  EXPECT_EQ(*later, *early);
}

}  // namespace
}  // namespace morvanta::glyph
