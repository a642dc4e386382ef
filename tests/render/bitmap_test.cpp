#include "render/bitmap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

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

// One ARGB word to its RGBA bytes, a channel at a time, as the header says.
std::uint32_t straight(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  const auto channel = [&](int shift) {
    const double v = std::floor(((p >> shift) & 0xffu) / (a / 255.0) + 0.5);
    return static_cast<std::uint32_t>(v > 255.0 ? 255.0 : v);
  };
  return a << 24 | channel(0) << 16 | channel(8) << 8 | channel(16);
}

TEST(ArgbToRgba, MatchesChannelArithmeticOverWidthsOffsetsAndAlphaRuns) {
  std::mt19937 random(11);
  std::uniform_int_distribution<std::uint32_t> word;
  std::uniform_int_distribution<int> run(1, 24), pick(0, 2);
  // Widths across the 32-, 16- and 4-pixel steps and their tails (rows under 16 take the
  // narrow loop on every processor), at every offset from an aligned start, in runs of opaque,
  // transparent (colour bytes left over included) and other alphas; rows wholly of one kind
  // come with run lengths past the width.
  for (std::uint32_t n = 0; n <= 70; ++n) {
    for (std::uint32_t offset = 0; offset < 8; ++offset) {
      for (int kind = 0; kind < 4; ++kind) {
        std::vector<std::uint32_t> words(n + offset + 1);
        for (std::size_t x = 0; x < words.size();) {
          const int what = kind < 3 ? kind : pick(random);
          const std::size_t end = std::min(words.size(), x + static_cast<std::size_t>(kind < 3 ? 99 : run(random)));
          for (; x < end; ++x) {
            const std::uint32_t alpha = what == 0 ? 0xffu : what == 1 ? 0u : 1 + word(random) % 254;
            words[x] = alpha << 24 | (word(random) & 0xffffffu);
          }
        }
        std::vector<std::uint32_t> expected = words;
        for (std::uint32_t x = offset; x < offset + n; ++x) expected[x] = straight(words[x]);
        argb_to_rgba(reinterpret_cast<std::uint8_t*>(words.data() + offset), n);
        ASSERT_EQ(words, expected) << "width " << n << " offset " << offset << " alpha kind " << kind;
      }
    }
  }
}

}  // namespace
}  // namespace morvanta::render
