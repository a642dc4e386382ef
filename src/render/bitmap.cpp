// Premultiplied native-endian ARGB32 to straight RGBA8.
#include "render/bitmap.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace morvanta::render {
namespace {

static_assert(std::endian::native == std::endian::little, "ARGB32 words are read as little-endian");

using UnpremultiplyTable = std::array<std::array<std::uint8_t, 256>, 256>;

// table[a][c] = round(c / (a / 255)), clamped; row 0 stays zero.
const UnpremultiplyTable& unpremultiply_table() {
  static const UnpremultiplyTable table = [] {
    UnpremultiplyTable t{};
    for (int a = 1; a < 256; ++a) {
      const double alpha = a / 255.0;
      for (int c = 0; c < 256; ++c) {
        const double v = std::floor(c / alpha + 0.5);
        t[a][c] = static_cast<std::uint8_t>(v > 255.0 ? 255.0 : v);
      }
    }
    return t;
  }();
  return table;
}

// One ARGB word (A<<24 | R<<16 | G<<8 | B) to the word whose bytes read R, G, B, A.
inline std::uint32_t swap_red_blue(std::uint32_t p) {
  return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

// Four pixels at a time in SSE2-sized words (GCC vector extensions compile to plain 128-bit
// operations on x86-64 and NEON elsewhere).
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// Reorders a run of pixels in place and reports whether every one of them is opaque. Branch-free:
// with an opaque background this is the whole conversion.
bool reorder_row(std::uint8_t* row, std::uint32_t width) {
  Pixels4 all_alpha4 = {~0u, ~0u, ~0u, ~0u};
  std::uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    Pixels4 p;
    std::memcpy(&p, row + 4 * x, 16);
    all_alpha4 &= p;
    p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    std::memcpy(row + 4 * x, &p, 16);
  }
  std::uint32_t all_alpha = all_alpha4[0] & all_alpha4[1] & all_alpha4[2] & all_alpha4[3];
  for (; x < width; ++x) {
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, 4);
    all_alpha &= p;
    p = swap_red_blue(p);
    std::memcpy(row + 4 * x, &p, 4);
  }
  return (all_alpha >> 24) == 0xffu;
}

void unpremultiply_row(std::uint8_t* rgba, std::uint32_t width) {
  const auto& table = unpremultiply_table();
  for (std::uint32_t x = 0; x < width; ++x) {
    std::uint8_t* px = rgba + 4 * x;
    const std::uint8_t a = px[3];
    if (a == 255) continue;
    const auto& row = table[a];
    px[0] = row[px[0]];
    px[1] = row[px[1]];
    px[2] = row[px[2]];
  }
}

}  // namespace

void argb_to_rgba(std::uint8_t* pixels, std::uint32_t count) {
  if (!reorder_row(pixels, count)) unpremultiply_row(pixels, count);
}

void argb_to_rgba(Bitmap& bitmap) {
  const std::size_t row_bytes = std::size_t{bitmap.width} * 4;
  for (std::uint32_t y = 0; y < bitmap.height; ++y) argb_to_rgba(bitmap.data.data() + row_bytes * y, bitmap.width);
}

}  // namespace morvanta::render
