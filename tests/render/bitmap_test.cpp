#include "render/bitmap.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace morvanta::render {
namespace {

// A bitmap whose data holds native-endian ARGB words as cairo stores them.
Bitmap argb(std::uint32_t width, const std::vector<std::uint32_t>& words) {
  Bitmap b{std::vector<std::uint8_t>(words.size() * 4), width, static_cast<std::uint32_t>(words.size() / width)};
  std::memcpy(b.data.data(), words.data(), b.data.size());
  return b;
}

TEST(ArgbToRgba, ReordersOpaqueAndUnpremultipliesTheRest) {
  // Width 5: four pixels take the vector path, the fifth the scalar tail. Row 0 is opaque
  // (reorder only); row 1 has a translucent pixel in each part; row 2 only in the tail.
  Bitmap b = argb(5, {
                         0xff102030, 0xffffffff, 0xff000000, 0xff010203, 0xff040506,  //
                         0x80402010, 0x00000000, 0xff0a0b0c, 0xff0d0e0f, 0x40ff8001,  //
                         0xff112233, 0xff445566, 0xff778899, 0xffaabbcc, 0x00123456,
                     });
  argb_to_rgba(b);
  const std::vector<std::uint8_t> expected{
      0x10, 0x20, 0x30, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0xff, 1, 2, 3, 0xff, 4, 5, 6, 0xff,
      // 0x40 / (128/255) = 127.5 → 128; 0x20 → 63.75 → 64; 0x10 → 31.9 → 32; a 0 → all zero
      128, 64, 32, 0x80, 0, 0, 0, 0, 0x0a, 0x0b, 0x0c, 0xff, 0x0d, 0x0e, 0x0f, 0xff,
      // 0xff over a 64: clamped to 255; 0x80 / (64/255) = 510 → 255; 1 → 3.98 → 4
      255, 255, 4, 0x40,
      0x11, 0x22, 0x33, 0xff, 0x44, 0x55, 0x66, 0xff, 0x77, 0x88, 0x99, 0xff, 0xaa, 0xbb, 0xcc, 0xff, 0, 0, 0, 0,
  };
  EXPECT_EQ(b.width, 5u);
  EXPECT_EQ(b.height, 3u);
  EXPECT_EQ(b.data, expected);
}

}  // namespace
}  // namespace morvanta::render
