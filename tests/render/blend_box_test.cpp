#include "render/blend_box.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace morvanta::render {
namespace {

// x / 255 for a product of two bytes as cairo's fill rounds it: to nearest, except that a
// remainder of 128 rounds down; and as pixman's compositing rounds it, to nearest.
std::uint32_t div255(std::uint32_t x) { return (x + 126) / 255; }
std::uint32_t nearest255(std::uint32_t x) { return (x + 127) / 255; }

// The blend one channel at a time: an opaque pixel filled, a translucent one composited.
std::uint32_t reference(std::uint32_t pixel, std::uint32_t c, std::uint32_t word) {
  std::uint32_t out = 0;
  const bool opaque = pixel >> 24 == 255;
  const std::uint32_t rest = 255 - nearest255((pixel >> 24) * c);
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t s = (pixel >> shift) & 0xffu, u = (word >> shift) & 0xffu;
    const std::uint32_t v = opaque ? div255(s * c) + div255(u * (255 - c)) : nearest255(s * c) + nearest255(u * rest);
    out |= (v > 255 ? 255 : v) << shift;
  }
  return out;
}

// A random premultiplied word, opaque or not.
std::uint32_t premultiplied(std::mt19937& random, bool opaque) {
  std::uniform_int_distribution<std::uint32_t> byte(0, 255);
  const std::uint32_t alpha = opaque ? 255 : byte(random) % 255;
  std::uint32_t out = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= byte(random) * alpha / 255 << shift;
  return out;
}

// Coverage of the kinds a glyph mask holds: runs clear, runs full and edges in between.
std::vector<std::uint8_t> coverage(std::mt19937& random, std::size_t n, int kind) {
  std::vector<std::uint8_t> cover(n);
  std::uniform_int_distribution<int> byte(0, 255), run(1, 12), pick(0, 3);
  for (std::size_t x = 0; x < n;) {
    const int what = kind == 0 ? 2 : kind == 1 ? pick(random) : byte(random) % 2 * 2;
    const std::size_t end = std::min(n, x + static_cast<std::size_t>(run(random)));
    for (; x < end; ++x) cover[x] = static_cast<std::uint8_t>(what == 0 ? 0 : what == 1 ? 255 : byte(random));
  }
  return cover;
}

TEST(BlendBox, MatchesChannelArithmeticOverWidthsOffsetsAndCoverage) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> word;
  // Widths across the eight-pixel steps and their tails, at every offset from an aligned start;
  // coverage all edges, mixed runs, or clear and edge runs only, with an opaque colour, then a
  // translucent one. Three rows, the frame's and the coverage's strides apart, with words
  // outside the box that must stay.
  constexpr int rows = 3;
  for (int n = 0; n <= 41; ++n) {
    for (int offset = 0; offset < 8; ++offset) {
      for (int kind = 0; kind < 6; ++kind) {
        const std::uint32_t pixel = premultiplied(random, kind < 3);
        const int word_stride = n + offset + 3, cover_stride = n + offset + 5;
        std::vector<std::uint32_t> words(static_cast<std::size_t>(word_stride * rows));
        for (auto& w : words) w = word(random);
        const std::vector<std::uint8_t> cover =
            coverage(random, static_cast<std::size_t>(cover_stride * rows), kind % 3);
        std::vector<std::uint32_t> expected = words;
        for (int y = 0; y < rows; ++y) {
          for (int x = offset; x < offset + n; ++x) {
            auto& w = expected[static_cast<std::size_t>(y * word_stride + x)];
            w = reference(pixel, cover[static_cast<std::size_t>(y * cover_stride + x)], w);
          }
        }
        blend_box(words.data() + offset, word_stride, cover.data() + offset, cover_stride, n, rows, pixel);
        ASSERT_EQ(words, expected) << "width " << n << " offset " << offset << " coverage kind " << kind;
      }
    }
  }
}

TEST(BlendBox, EveryCoverageOverEveryChannelValue) {
  // 256 × 256 pairs of coverage and under-channel, with the colour's channels spread out,
  // opaque and translucent (premultiplied).
  std::vector<std::uint32_t> words(256), expected(256);
  std::vector<std::uint8_t> cover(256);
  for (std::uint32_t pixel : {0xff000000u, 0xffffffffu, 0xff80017fu, 0xff3cc3feu, 0x00000000u, 0x01010001u,
                              0x80808080u, 0x7f3c007eu, 0xfefefefeu}) {
    for (std::uint32_t c = 0; c < 256; ++c) {
      for (std::uint32_t u = 0; u < 256; ++u) {
        words[u] = u * 0x01010101u ^ 0x00ff00ffu;
        cover[u] = static_cast<std::uint8_t>(c);
        expected[u] = reference(pixel, c, words[u]);
      }
      blend_box(words.data(), 256, cover.data(), 256, 256, 1, pixel);
      ASSERT_EQ(words, expected) << "coverage " << c << " colour " << std::hex << pixel;
    }
  }
}

TEST(FirstCovered, FindsTheFirstNonZeroByteWithinTheRange) {
  std::vector<std::uint8_t> cover(40, 0);
  cover[3] = 1;
  cover[21] = 255;
  EXPECT_EQ(first_covered(cover.data(), 0, 40), 3);
  EXPECT_EQ(first_covered(cover.data(), 4, 40), 21);
  EXPECT_EQ(first_covered(cover.data(), 4, 21), 21);
  EXPECT_EQ(first_covered(cover.data(), 22, 40), 40);
}

}  // namespace
}  // namespace morvanta::render
