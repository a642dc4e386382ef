#include "render/image_cache.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace morvanta::render {
namespace {

core::SharedPixels one_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::make_shared<const core::Pixels>(core::Pixels{{r, g, b, a}, 1, 1});
}

std::uint32_t word(ImageCache::Found found) {
  cairo_surface_flush(found.surface);
  const auto seen = *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(found.surface));
  EXPECT_EQ(seen, found.image->words[0]);  // the surface shows the shared words
  return seen;
}

TEST(ImageCache, ConvertsOnceWhileTheSamePixelsComeBack) {
  ImageCache cache;
  const auto pixels = one_pixel(0x10, 0x20, 0x30, 0x80);
  const ImageCache::Found first = cache.find(pixels, 1, 1);
  ASSERT_NE(first.surface, nullptr);
  EXPECT_EQ(word(first), 0x80102030u);  // premultiplied RGBA bytes to an ARGB word
  EXPECT_FALSE(first.image->opaque);
  EXPECT_EQ(cache.find(pixels, 1, 1).surface, first.surface);
  // An equal copy is another image: its own surface, the same words.
  const auto copy = std::make_shared<const core::Pixels>(*pixels);
  const ImageCache::Found other = cache.find(copy, 1, 1);
  EXPECT_NE(other.image, first.image);
  EXPECT_EQ(word(other), word(first));
  EXPECT_TRUE(cache.find(one_pixel(1, 2, 3, 255), 1, 1).image->opaque);
}

TEST(ImageCache, ReleasedOrEvictedImagesAreConvertedAfresh) {
  ImageCache cache;
  auto red = one_pixel(255, 0, 0, 255);
  cache.find(red, 1, 1);
  red.reset();
  // Whatever address the next image gets, it shows its own colour.
  for (int i = 0; i < 4; ++i) {
    const auto green = one_pixel(0, 255, 0, 255);
    EXPECT_EQ(word(cache.find(green, 1, 1)), 0xff00ff00u);
  }
  // Past the capacity the oldest goes, and comes back converted again, still right.
  std::vector<core::SharedPixels> kept;
  for (std::size_t i = 0; i <= ImageCache::capacity; ++i) kept.push_back(one_pixel(0, 0, std::uint8_t(i), 255));
  for (const auto& p : kept) cache.find(p, 1, 1);
  EXPECT_EQ(word(cache.find(kept.front(), 1, 1)), 0xff000000u);
  EXPECT_EQ(word(cache.find(kept.back(), 1, 1)), 0xff000000u | ImageCache::capacity);
}

TEST(ImageCache, CanvasesOnThreadsShareOneConversion) {
  const auto pixels =
      std::make_shared<const core::Pixels>(core::Pixels{std::vector<std::uint8_t>(64 * 64 * 4, 7), 64, 64});
  ImageCache caches[4];
  const ArgbImage* seen[4] = {};
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { seen[i] = caches[i].find(pixels, 64, 64).image; });
  }
  for (const ArgbImage* image : seen) EXPECT_EQ(image, seen[0]);
  EXPECT_EQ(seen[0]->words[64 * 64 - 1], 0x07070707u);
  // Another size of the same pixels is another conversion.
  EXPECT_NE(caches[0].find(pixels, 32, 128).image, seen[0]);
}

}  // namespace
}  // namespace morvanta::render
