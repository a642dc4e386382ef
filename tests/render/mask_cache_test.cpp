#include "render/mask_cache.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace morvanta::render {
namespace {

core::Path square(float x, float y, float side) { return core::rect_path(x, y, side, side); }

// Large enough that no outline below meets its edge, where masks are not used.
struct Frame {
  SurfacePtr surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 512, 512)};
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

TEST(MaskCache, MasksHandedOutStayAliveThroughARestartOfTheStore) {
  Frame frame;
  const auto store = std::make_shared<MaskStore>();
  MaskCache masks(store);
  // 400 × 400 squares take 160 KB each: the store fills up and starts afresh within the
  // frame, and the canvas, still holding the masks it dropped, takes no more.
  std::vector<MaskCache::Mask> handed;
  for (int i = 0; i < 60; ++i) {
    const float x = 2 + static_cast<float>(i) / 64;
    const core::Path path = square(x, 2, 400);
    masks.find(frame.cr, path, box_of(x, 2, 400));
    if (const auto mask = masks.find(frame.cr, path, box_of(x, 2, 400))) handed.push_back(*mask);
  }
  EXPECT_GT(handed.size(), 40u);
  EXPECT_LT(handed.size(), 60u);
  EXPECT_EQ(store->generation(), 1u);
  for (const auto& mask : handed) {
    ASSERT_GE(cairo_image_surface_get_width(mask.surface), 402);
    const int stride = cairo_image_surface_get_stride(mask.surface);
    EXPECT_EQ(cairo_image_surface_get_data(mask.surface)[200 * stride + 200], 255);
  }
  // The next frame lets go of what the store dropped, still knowing what it has seen.
  masks.start_frame();
  EXPECT_TRUE(masks.find(frame.cr, square(2, 2, 400), box_of(2, 2, 400)));
}

TEST(MaskCache, CanvasesSharingAStoreShareItsMasks) {
  Frame frame;
  const auto store = std::make_shared<MaskStore>();
  MaskCache a(store), b(store), alone;
  const core::Path path = square(10.25f, 10.5f, 8);
  const core::Box box = box_of(10.25f, 10.5f, 8);
  EXPECT_FALSE(a.find(frame.cr, path, box));
  // Seen before on the other canvas: kept on the second sighting, and served to the first.
  const auto made = b.find(frame.cr, path, box);
  ASSERT_TRUE(made);
  const auto served = a.find(frame.cr, path, box);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->surface, made->surface);
  EXPECT_FALSE(alone.find(frame.cr, path, box));
}

// The bytes of a mask, row by row without the stride's padding.
std::vector<std::uint8_t> bytes_of(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::vector<std::uint8_t> bytes;
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* from = cairo_image_surface_get_data(surface) + row * stride;
    bytes.insert(bytes.end(), from, from + w);
  }
  return bytes;
}

TEST(MaskCache, ConcurrentCanvasesGetTheMasksOneCanvasWouldMake) {
  // Outlines at 40 sub-pixel places, met by four canvases at once, each canvas on its
  // own thread, three times over.
  constexpr int places = 40, threads = 4;
  const auto place = [](int i) { return 2 + static_cast<float>(i) / 16; };
  const auto store = std::make_shared<MaskStore>();
  std::vector<std::vector<std::vector<std::uint8_t>>> got(threads, std::vector<std::vector<std::uint8_t>>(places));
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      Frame frame;
      MaskCache masks(store);
      for (int round = 0; round < 3; ++round)
        for (int i = 0; i < places; ++i)
          if (const auto mask = masks.find(frame.cr, square(place(i), 1, 12), box_of(place(i), 1, 12)))
            got[t][i] = bytes_of(mask->surface);
    });
  for (std::thread& worker : workers) worker.join();
  Frame frame;
  MaskCache one;
  for (int i = 0; i < places; ++i) {
    one.find(frame.cr, square(place(i), 1, 12), box_of(place(i), 1, 12));
    const auto mask = one.find(frame.cr, square(place(i), 1, 12), box_of(place(i), 1, 12));
    ASSERT_TRUE(mask);
    for (int t = 0; t < threads; ++t) EXPECT_EQ(got[t][i], bytes_of(mask->surface)) << t << " " << i;
  }
}

}  // namespace
}  // namespace morvanta::render
