// Premultiplied native-endian ARGB32 to straight RGBA8.
#include "render/bitmap.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "render/cpu.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// One word of any alpha; a transparent one becomes all zero through the table's row 0.
inline std::uint32_t straight(std::uint32_t p, const UnpremultiplyTable& table) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return swap_red_blue(p);
  const auto& row = table[a];
  return a << 24 | std::uint32_t{row[p & 0xffu]} << 16 | std::uint32_t{row[(p >> 8) & 0xffu]} << 8 |
         row[(p >> 16) & 0xffu];
}

// Converts count words one at a time.
void straighten_each(std::uint8_t* pixels, std::uint32_t count, const UnpremultiplyTable& table) {
  for (std::uint32_t x = 0; x < count; ++x) {
    std::uint32_t p;
    std::memcpy(&p, pixels + 4 * x, 4);
    p = straight(p, table);
    std::memcpy(pixels + 4 * x, &p, 4);
  }
}

// Four pixels at a time in SSE2-sized words (GCC vector extensions compile to plain 128-bit
// operations on x86-64 and NEON elsewhere).
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// Whether every lane of a lane-wise comparison is true.
inline bool all(Pixels4 m) {
  std::uint64_t halves[2];
  std::memcpy(halves, &m, sizeof halves);
  return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// Converts a row: fours wholly opaque are only reordered and fours wholly transparent zeroed,
// as most are in a frame; the table divides the others.
void straighten(std::uint8_t* row, std::uint32_t width, const UnpremultiplyTable& table) {
  std::uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    Pixels4 p;
    std::memcpy(&p, row + 4 * x, 16);
    const Pixels4 alpha = p & 0xff000000u;
    if (all(alpha == 0xff000000u)) {
      p = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    } else if (all(alpha == 0u)) {
      p = Pixels4{};
    } else {
      straighten_each(row + 4 * x, 4, table);
      continue;
    }
    std::memcpy(row + 4 * x, &p, 16);
  }
  straighten_each(row + 4 * x, width - x, table);
}

#if defined(__x86_64__)
// The shuffle taking eight ARGB words to RGBA bytes.
MORVANTA_AVX2 inline __m256i byte_order() {
  return _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                          2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
}

// The 16 pixels at pixels, or only the first count of them lane by lane at a row's end (the
// lanes past it taken as opaque): one byte shuffle reorders eight opaque pixels.
template <bool whole>
MORVANTA_AVX2 inline void straighten16(std::uint8_t* pixels, std::uint32_t count, const UnpremultiplyTable& table) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  auto* at = reinterpret_cast<__m256i*>(pixels);
  __m256i a, b, opaque, first, second;
  if constexpr (whole) {
    a = _mm256_loadu_si256(at), b = _mm256_loadu_si256(at + 1);
    opaque = _mm256_and_si256(a, b);
  } else {
    // lanes[8 - k, 16 - k) selects the first k of eight lanes.
    static constexpr std::int32_t lanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 - std::min(count, 8u)));
    second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes + 8 - (count - std::min(count, 8u))));
    a = _mm256_maskload_epi32(reinterpret_cast<const int*>(at), first);
    b = _mm256_maskload_epi32(reinterpret_cast<const int*>(at + 1), second);
    opaque = _mm256_and_si256(_mm256_or_si256(a, _mm256_andnot_si256(first, alpha)),
                              _mm256_or_si256(b, _mm256_andnot_si256(second, alpha)));
  }
  const auto store = [&](__m256i* to, __m256i mask, __m256i v) MORVANTA_AVX2 {
    if constexpr (whole) {
      _mm256_storeu_si256(to, v);
    } else {
      _mm256_maskstore_epi32(reinterpret_cast<int*>(to), mask, v);
    }
  };
  if (_mm256_testc_si256(opaque, alpha)) {  // every alpha bit set
    store(at, first, _mm256_shuffle_epi8(a, byte_order()));
    store(at + 1, second, _mm256_shuffle_epi8(b, byte_order()));
  } else if (_mm256_testz_si256(_mm256_or_si256(a, b), alpha)) {  // no alpha bit set
    store(at, first, _mm256_setzero_si256());
    store(at + 1, second, _mm256_setzero_si256());
  } else {
    straighten_each(pixels, count, table);
  }
}

// A row 32 pixels at a time while they are all opaque, as in most frames, then 16 at a time.
MORVANTA_AVX2 void straighten_wide(std::uint8_t* row, std::uint32_t width, const UnpremultiplyTable& table) {
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u));
  std::uint8_t* const end = row + std::size_t{width} * 4;
  for (; end - row >= 128; row += 128) {
    auto* at = reinterpret_cast<__m256i*>(row);
    const __m256i v[4] = {_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1), _mm256_loadu_si256(at + 2),
                          _mm256_loadu_si256(at + 3)};
    if (!_mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(v[0], v[1]), _mm256_and_si256(v[2], v[3])), alpha))
      break;
    for (int i = 0; i < 4; ++i) _mm256_storeu_si256(at + i, _mm256_shuffle_epi8(v[i], byte_order()));
  }
  for (; end - row >= 64; row += 64) straighten16<true>(row, 16, table);
  if (row != end) straighten16<false>(row, static_cast<std::uint32_t>(end - row) / 4, table);
}
#endif

}  // namespace

void argb_to_rgba(std::uint8_t* pixels, std::uint32_t count) {
  const auto& table = unpremultiply_table();
#if defined(__x86_64__)
  // Rows narrower than one wide step go four at a time, as on any processor.
  if (count >= 16 && has_avx2()) {
    straighten_wide(pixels, count, table);
    return;
  }
#endif
  straighten(pixels, count, table);
}

void argb_to_rgba(Bitmap& bitmap) {
  const std::size_t row_bytes = std::size_t{bitmap.width} * 4;
  for (std::uint32_t y = 0; y < bitmap.height; ++y) argb_to_rgba(bitmap.data.data() + row_bytes * y, bitmap.width);
}

}  // namespace morvanta::render
