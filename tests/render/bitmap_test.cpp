#include "render/bitmap.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace morvanta::render {
namespace {

// Native-endian ARGB words as cairo stores them.
std::vector<std::uint8_t> words(const std::vector<std::uint32_t>& argb) {
  std::vector<std::uint8_t> bytes(argb.size() * 4);
  std::memcpy(bytes.data(), argb.data(), bytes.size());
  return bytes;
}

TEST(ToBitmap, ReordersOpaqueAndUnpremultipliesTheRest) {
  // Row 0 is opaque (fast path), row 1 mixes every case.
  const auto argb = words({
      0xff102030, 0xffffffff, 0xff000000,  //
      0x80402010, 0x00000000, 0x40ff8001,  // a 128, a 0, colour above alpha clamps
      0,          0,          0,           // stride padding, never read
  });
  Bitmap b;
  to_bitmap(argb.data(), 4 * 3, 3, 2, b);
  const std::vector<std::uint8_t> expected{
      0x10, 0x20, 0x30, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0xff,
      // 0x40 / (128/255) = 127.5 → 128; 0x20 → 63.75 → 64; 0x10 → 31.9 → 32
      128, 64, 32, 0x80, 0, 0, 0, 0,
      // 0xff over a 64: clamped to 255; 0x80 / (64/255) = 510 → 255; 1 → 3.98 → 4
      255, 255, 4, 0x40,
  };
  EXPECT_EQ(b.width, 3u);
  EXPECT_EQ(b.height, 2u);
  EXPECT_EQ(b.data, expected);
}

TEST(ToBitmap, HonoursStridePaddingAndReusesStorage) {
  const auto argb = words({0xff010203, 0xdeadbeef, 0xff040506, 0xdeadbeef});
  Bitmap b{std::vector<std::uint8_t>(64, 7), 4, 4};  // a larger earlier frame
  to_bitmap(argb.data(), 8, 1, 2, b);
  EXPECT_EQ(b, (Bitmap{{1, 2, 3, 255, 4, 5, 6, 255}, 1, 2}));
}

}  // namespace
}  // namespace morvanta::render
