#include "reconcile/sized_outlines.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "reconcile/outline_points.hpp"

namespace morvanta::reconcile {
namespace {

// The cache is watched through how often it reads the outlines: a block made again reads
// them all again.
TEST(SizedOutlineCache, KeepsOneBlockPerContentAndSizeWhileAnyOfItsOutlinesIsHeld) {
  const std::vector<core::Path> paths = {core::rect_path(0, 0, 2, 1), core::circle_path(0, 0, 1)};
  int reads = 0;
  const auto outline = [&](std::size_t i) -> const core::Path& {
    ++reads;
    return paths[i];
  };
  SizedOutlineCache cache;
  auto first = cache.get("f", 3, paths.size(), outline);
  ASSERT_EQ(first->size(), 2u);
  EXPECT_EQ((*first)[1].at(0.5f), scaled(paths[1], 3));
  EXPECT_EQ(reads, 2);

  // A transition keeps single outlines, not the block it got them from.
  core::Animated<core::Path> held = (*first)[0];
  first.reset();
  EXPECT_EQ(cache.get("f", 3, paths.size(), outline)->size(), 2u);
  EXPECT_EQ(reads, 2) << "an outline still held keeps its block shared";

  EXPECT_EQ((*cache.get("f", 3.5f, paths.size(), outline))[0].at(0), scaled(paths[0], 3.5f));
  EXPECT_EQ(reads, 4) << "another size is another block";
  cache.get("g", 3, paths.size(), outline);
  EXPECT_EQ(reads, 6) << "another content is another block";

  cache.forget("f");
  const auto again = cache.get("f", 3, paths.size(), outline);
  EXPECT_EQ(reads, 8) << "forgotten content is scaled again";
  EXPECT_EQ(held.at(0), scaled(paths[0], 3)) << "holders keep their outlines";

  held = core::Path{};
  cache.get("g", 3, paths.size(), outline);
  EXPECT_EQ(reads, 10) << "a block nothing holds is not kept";
}

}  // namespace
}  // namespace morvanta::reconcile
