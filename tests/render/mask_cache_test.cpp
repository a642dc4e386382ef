#include "render/mask_cache.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace morvanta::render {
namespace {

core::Path square(float x, float y, float side) { return core::rect_path(x, y, side, side); }

struct Frame {
  SurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64)};
  cairo_t* cr = cairo_create(surface.get());
  ~Frame() { cairo_destroy(cr); }
};

core::Box box_of(float x, float y, float side) { return {x, y, x + side, y + side}; }

TEST(MaskCache, KeepsAnOutlineSeenTwiceAtTheSameSubpixelPlace) {
  Frame frame;
  MaskCache masks;
  const core::Path a = square(10.25f, 10.5f, 8);
  EXPECT_FALSE(masks.find(frame.cr, a, box_of(10.25f, 10.5f, 8)));
  const auto kept = masks.find(frame.cr, a, box_of(10.25f, 10.5f, 8));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->x, 9);
  EXPECT_EQ(kept->y, 9);
  // Moved by whole pixels it is the same mask; by a fraction it is another outline.
  const auto shifted = masks.find(frame.cr, square(30.25f, 20.5f, 8), box_of(30.25f, 20.5f, 8));
  ASSERT_TRUE(shifted);
  EXPECT_EQ(shifted->surface, kept->surface);
  EXPECT_EQ(shifted->x, 29);
  EXPECT_FALSE(masks.find(frame.cr, square(30.5f, 20.5f, 8), box_of(30.5f, 20.5f, 8)));
}

TEST(MaskCache, MasksHandedOutStayAliveUntilTheNextFrame) {
  Frame frame;
  MaskCache masks;
  // 400 × 400 squares take 160 KB each: the cache fills up within the frame.
  std::vector<MaskCache::Mask> handed;
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i) / 64;
    const core::Path path = square(x, 0, 400);
    masks.find(frame.cr, path, box_of(x, 0, 400));
    if (const auto mask = masks.find(frame.cr, path, box_of(x, 0, 400))) handed.push_back(*mask);
  }
  EXPECT_GT(handed.size(), 10u);
  EXPECT_LT(handed.size(), 40u);
  for (const auto& mask : handed) EXPECT_GE(cairo_image_surface_get_width(mask.surface), 402);
  // The next frame starts afresh, still knowing what it has seen.
  masks.start_frame();
  EXPECT_TRUE(masks.find(frame.cr, square(0, 0, 400), box_of(0, 0, 400)));
}

}  // namespace
}  // namespace morvanta::render
