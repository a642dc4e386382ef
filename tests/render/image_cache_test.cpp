#include "render/image_cache.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace morvanta::render {
namespace {

core::SharedPixels one_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return std::make_shared<const core::Pixels>(core::Pixels{{r, g, b, a}, 1, 1});
}

std::uint32_t word(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return *reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
}

TEST(ImageCache, ConvertsOnceWhileTheSamePixelsComeBack) {
  ImageCache cache;
  const auto pixels = one_pixel(0x10, 0x20, 0x30, 0x80);
  cairo_surface_t* first = cache.surface(pixels, 1, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(word(first), 0x80102030u);  // premultiplied RGBA bytes to an ARGB word
  EXPECT_EQ(cache.surface(pixels, 1, 1), first);
  // An equal copy is another image: its own surface, the same words.
  const auto copy = std::make_shared<const core::Pixels>(*pixels);
  cairo_surface_t* other = cache.surface(copy, 1, 1);
  EXPECT_NE(other, first);
  EXPECT_EQ(word(other), word(first));
}

TEST(ImageCache, ReleasedOrEvictedImagesAreConvertedAfresh) {
  ImageCache cache;
  auto red = one_pixel(255, 0, 0, 255);
  cache.surface(red, 1, 1);
  red.reset();
  // Whatever address the next image gets, it shows its own colour.
  for (int i = 0; i < 4; ++i) {
    const auto green = one_pixel(0, 255, 0, 255);
    EXPECT_EQ(word(cache.surface(green, 1, 1)), 0xff00ff00u);
  }
  // Past the capacity the oldest goes, and comes back converted again, still right.
  std::vector<core::SharedPixels> kept;
  for (std::size_t i = 0; i <= ImageCache::capacity; ++i) kept.push_back(one_pixel(0, 0, std::uint8_t(i), 255));
  for (const auto& p : kept) cache.surface(p, 1, 1);
  EXPECT_EQ(word(cache.surface(kept.front(), 1, 1)), 0xff000000u);
  EXPECT_EQ(word(cache.surface(kept.back(), 1, 1)), 0xff000000u | ImageCache::capacity);
}

}  // namespace
}  // namespace morvanta::render
