#include "render/blend_box.hpp"

#include <algorithm>
#include <cstring>

#include "render/channels.hpp"
#include "render/cpu.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace morvanta::render {
namespace {

// An opaque colour filled with coverage a over the word under it.
struct Fill {
  static std::uint32_t one(std::uint32_t source, std::uint32_t a, std::uint32_t under) {
    if (a == 255) return source;
    const std::uint32_t rest = 255 - a;
    return plus(times<0x7f>(source, a), times<0x7f>(under, rest)) |
           plus(times<0x7f>(source >> 8, a), times<0x7f>(under >> 8, rest)) << 8;
  }
};

// A colour taken by coverage a, then composited over the word under it.
struct Over {
  static std::uint32_t one(std::uint32_t source, std::uint32_t a, std::uint32_t under) {
    return over(under, source, a);
  }
};

// One pixel at a time, passing clear bytes over eight at a time.
template <class Blend>
void blend_narrow(std::uint32_t* words, const std::uint8_t* cover, int n, std::uint32_t pixel) {
  for (int x = first_covered(cover, 0, n); x < n; x = first_covered(cover, x, n)) {
    for (std::uint32_t a; x < n && (a = cover[x]) != 0; ++x) words[x] = Blend::one(pixel, a, words[x]);
  }
}

#if defined(__x86_64__)
// x / 255 as `times` rounds it, for x = channel · coverage in each 16-bit lane.
template <short bias>
MORVANTA_AVX2 inline __m256i divide(__m256i x) {
  const __m256i t = _mm256_add_epi16(x, _mm256_set1_epi16(bias));
  return _mm256_srli_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), 8);
}

// Fill and Over on two pixels in 16-bit channel lanes; sums reach 510 at most.
struct FillWide {
  MORVANTA_AVX2 static __m256i mix(__m256i source, __m256i a, __m256i under) {
    return _mm256_add_epi16(divide<0x7f>(_mm256_mullo_epi16(source, a)),
                            divide<0x7f>(_mm256_mullo_epi16(under, _mm256_xor_si256(a, _mm256_set1_epi16(0xff)))));
  }
};
struct OverWide {
  MORVANTA_AVX2 static __m256i mix(__m256i source, __m256i a, __m256i under) {
    const __m256i taken = divide<0x80>(_mm256_mullo_epi16(source, a));
    // Each pixel's alpha lane (the last of its four) spread over its lanes.
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(taken, 0xff), 0xff);
    return _mm256_add_epi16(
        taken, divide<0x80>(_mm256_mullo_epi16(under, _mm256_xor_si256(alpha, _mm256_set1_epi16(0xff)))));
  }
};

// Eight pixels at a time, rows of eight or more. Clear eights, and with an opaque fill fully
// covered ones, most of a glyph mask, cost a test each; the others blend every channel in
// 16-bit lanes, where a coverage of 0 gives the word exactly as the narrow loop does. A row's
// last eight end at its end, with the coverage of pixels already blended taken as 0.
template <class Blend>
MORVANTA_AVX2 void blend_wide(std::uint32_t* words, std::ptrdiff_t word_stride, const std::uint8_t* cover,
                              std::ptrdiff_t cover_stride, int width, int height, std::uint32_t pixel, bool replaces) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i source = _mm256_set1_epi32(static_cast<int>(pixel));
  const __m256i source16 = _mm256_unpacklo_epi8(source, zero);
  // Coverage byte i to the four bytes of word i (each 128-bit half shuffles on its own).
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                          4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
  const int last = width - 8;
  const std::uint64_t fresh = ~std::uint64_t{0} << (8 * (8 - (width % 8 == 0 ? 8 : width % 8)));
  for (int y = 0; y < height; ++y, words += word_stride, cover += cover_stride) {
    for (int x = 0; x < width; x += 8) {
      const int at_x = std::min(x, last);
      std::uint64_t eight;
      std::memcpy(&eight, cover + at_x, sizeof eight);
      if (at_x < x) eight &= fresh;
      if (eight == 0) continue;
      auto* at = reinterpret_cast<__m256i*>(words + at_x);
      if (replaces && eight == ~std::uint64_t{0}) {
        _mm256_storeu_si256(at, source);
        continue;
      }
      const __m256i a = _mm256_shuffle_epi8(_mm256_set1_epi64x(static_cast<long long>(eight)), spread);
      const __m256i under = _mm256_loadu_si256(at);
      const __m256i low = Blend::mix(source16, _mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(under, zero));
      const __m256i high = Blend::mix(source16, _mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(under, zero));
      // Packing clamps the sums to 255.
      _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
    }
  }
}
#endif

}  // namespace

int first_covered(const std::uint8_t* cover, int from, int end) {
  for (; from + 8 <= end; from += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, cover + from, sizeof eight);
    if (eight != 0) break;
  }
  while (from < end && cover[from] == 0) ++from;
  return from;
}

void blend_box(std::uint32_t* words, std::ptrdiff_t word_stride, const std::uint8_t* cover,
               std::ptrdiff_t cover_stride, int width, int height, std::uint32_t pixel) {
  const bool opaque = pixel >> 24 == 0xff;
#if defined(__x86_64__)
  if (width >= 8 && has_avx2()) {
    if (opaque) {
      blend_wide<FillWide>(words, word_stride, cover, cover_stride, width, height, pixel, true);
    } else {
      blend_wide<OverWide>(words, word_stride, cover, cover_stride, width, height, pixel, false);
    }
    return;
  }
#endif
  for (int y = 0; y < height; ++y, words += word_stride, cover += cover_stride) {
    if (opaque) {
      blend_narrow<Fill>(words, cover, width, pixel);
    } else {
      blend_narrow<Over>(words, cover, width, pixel);
    }
  }
}

}  // namespace morvanta::render
