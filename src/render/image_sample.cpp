#include "render/image_sample.hpp"

#include <algorithm>
#include <cmath>

#include "render/cpu.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace morvanta::render {
namespace {

constexpr std::size_t lanes = 8;  // columns per step of the vector loop

// The sum of the four neighbours of one channel weighted by (128 - w)·(128 - v) and so on,
// truncated to 8 bits. The vector loops compute the same sum in other orders.
std::uint32_t mix(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int w, int v) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto channel = [shift](std::uint32_t p) { return int(p >> shift & 0xff); };
    const int top = channel(tl) * (128 - w) + channel(tr) * w;
    const int bottom = channel(bl) * (128 - w) + channel(br) * w;
    out |= std::uint32_t((top * (128 - v) + bottom * v) >> 14) << shift;
  }
  return out;
}

#if defined(__x86_64__)
// One column at a time with SSE2, which every x86-64 has: the neighbours are mixed
// vertically in 16 bits, then horizontally by a multiply-add into 32 bits.
void sample_sse2(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::span<const Tap> columns,
                 std::uint32_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i above = _mm_set1_epi16(static_cast<short>(128 - weight)),
                below = _mm_set1_epi16(static_cast<short>(weight));
  for (const Tap c : columns) {
    const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c.index)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c.index)), zero);
    const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, above), _mm_mullo_epi16(b, below));
    const __m128i pairs = _mm_unpacklo_epi16(v, _mm_unpackhi_epi64(v, v));  // left and right of each channel
    const __m128i sum = _mm_srli_epi32(_mm_madd_epi16(pairs, _mm_set1_epi32(c.weight << 16 | (128 - c.weight))), 14);
    const __m128i words = _mm_packs_epi32(sum, sum);
    *out++ = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
  }
}

// Four columns whose pairs of neighbours come in one 64-bit gather from each row, mixed
// horizontally by a multiply-add of their bytes (weights negated, so that 128 fits a signed
// byte), then vertically by a high multiply, exact to the portable sum.
template <bool high>
__attribute__((target("avx2"), always_inline)) inline __m256i sample4(const long long* top, const long long* bottom,
                                                                      __m256i vertical, const std::int32_t* gather,
                                                                      const std::int8_t* weights) {
  const __m256i pairs = _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4, 1, 5, 2, 6, 3, 7,
                                         8, 12, 9, 13, 10, 14, 11, 15);
  const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gather));
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
  const __m256i ht = _mm256_maddubs_epi16(_mm256_shuffle_epi8(_mm256_i32gather_epi64(top, at, 4), pairs), w);
  const __m256i hb = _mm256_maddubs_epi16(_mm256_shuffle_epi8(_mm256_i32gather_epi64(bottom, at, 4), pairs), w);
  const __m256i d = _mm256_sub_epi16(ht, hb);
  __m256i m = _mm256_mulhi_epi16(d, vertical);
  if constexpr (high) m = _mm256_add_epi16(m, d);
  return _mm256_srli_epi16(_mm256_sub_epi16(m, ht), 7);
}

template <bool high>
MORVANTA_AVX2 void sample_avx2(const std::uint32_t* top, const std::uint32_t* bottom, int weight,
                                                 const std::int32_t* gather, const std::int8_t* weights,
                                                 std::size_t steps, std::uint32_t* out) {
  // The high 16 bits of d · (weight << 9) are d · weight / 128 rounded down; past 63 the
  // factor wraps by 65536, which takes d once too few.
  const __m256i v = _mm256_set1_epi16(static_cast<short>(high ? (weight << 9) - 65536 : weight << 9));
  const auto* t = reinterpret_cast<const long long*>(top);
  const auto* b = reinterpret_cast<const long long*>(bottom);
  for (std::size_t s = 0; s < steps; ++s, gather += lanes, weights += lanes * 8, out += lanes) {
    const __m256i first = sample4<high>(t, b, v, gather, weights);
    const __m256i second = sample4<high>(t, b, v, gather + 4, weights + 32);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_packus_epi16(first, second));
  }
}
#endif

}  // namespace

RowSampler::Kernel RowSampler::best() {
#if defined(__x86_64__)
  return has_avx2() ? Kernel::avx2 : Kernel::sse2;
#else
  return Kernel::portable;
#endif
}

std::vector<Tap> taps(int first, int count, double offset, double scale, int size, double middle) {
  // In 16.16 fixed point, as pixman maps pixel centres: its step, rounded once, gathers
  // errors across a row that decide some weights. Cairo moves the start so that the
  // mapping is exact in the middle of what it draws: `middle` stands for that.
  const auto fixed = [](double v) { return std::llround(v * 65536.0); };
  const double inverse = 1.0 / scale;
  const std::int64_t step = fixed(inverse);
  std::int64_t start = fixed(-offset * inverse);
  for (int tries = 0; tries < 5; ++tries) {
    const std::int64_t mapped = start + ((step * fixed(middle) + 0x8000) >> 16);
    const std::int64_t error = fixed((mapped / 65536.0 * scale + offset - middle) * inverse);
    start -= error;
    if (error == 0) break;
  }
  std::vector<Tap> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t centre = (std::int64_t{first + i} << 16) + 0x8000;
    const std::int64_t fixed = start + ((step * centre + 0x8000) >> 16) - 0x8000;
    const auto index = static_cast<std::int32_t>(fixed >> 16);
    if (index < 0) {
      out[i] = {0, 0};
    } else if (index >= size - 1) {
      out[i] = {size - 2, 128};
    } else {
      out[i] = {index, static_cast<std::int32_t>(fixed >> 9 & 127)};
    }
  }
  return out;
}

RowSampler::RowSampler(std::span<const Tap> columns, Kernel kernel)
    : columns_(columns.begin(), columns.end()), kernel_(std::min(kernel, best())) {
  if (kernel_ != Kernel::avx2) return;
  const std::size_t room = (columns.size() + lanes - 1) / lanes * lanes;
  gather_.resize(room);
  weights_.resize(room * 8);
  // A step's columns 0 1 4 5 go in its first half and 2 3 6 7 in its second, which the
  // in-lane packing of the two halves puts back in order.
  constexpr int place[lanes] = {0, 1, 4, 5, 2, 3, 6, 7};
  for (std::size_t s = 0; s < room; s += lanes) {
    for (std::size_t k = 0; k < lanes; ++k) {
      const std::size_t column = s + place[k];
      const Tap tap = column < columns.size() ? columns[column] : Tap{};
      gather_[s + k] = tap.index;
      for (int c = 0; c < 4; ++c) {
        weights_[(s + k) * 8 + 2 * c] = static_cast<std::int8_t>(tap.weight - 128);
        weights_[(s + k) * 8 + 2 * c + 1] = static_cast<std::int8_t>(-tap.weight);
      }
    }
  }
}

void RowSampler::sample(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::uint32_t* out,
                        std::ptrdiff_t ahead) const {
  if (ahead == 0) return run(top, bottom, weight, 0, columns_.size(), out);
  // Rows of a large image come from memory: a block of columns at a time, the lines the later
  // rows need there are asked for while these are mixed, so that they arrive before them.
  const auto* later_top = reinterpret_cast<const char*>(top) + ahead;
  const auto* later_bottom = reinterpret_cast<const char*>(bottom) + ahead;
  for (std::size_t first = 0; first < columns_.size(); first += block) {
    const std::size_t count = std::min(block, columns_.size() - first);
    const auto [left, right] = std::minmax(columns_[first].index, columns_[first + count - 1].index);
    for (std::size_t at = std::size_t(left) * 4 & ~std::size_t{63}; at < std::size_t(right + 2) * 4; at += 64) {
      __builtin_prefetch(later_top + at);
      __builtin_prefetch(later_bottom + at);
    }
    run(top, bottom, weight, first, count, out + first);
  }
}

void RowSampler::run(const std::uint32_t* top, const std::uint32_t* bottom, int weight, std::size_t first,
                     std::size_t count, std::uint32_t* out) const {
  const std::span<const Tap> columns = std::span(columns_).subspan(first, count);
#if defined(__x86_64__)
  if (kernel_ == Kernel::avx2) {
    // Whole steps straight into out, the last step's few columns through a buffer.
    const auto steps = weight >= 64 ? sample_avx2<true> : sample_avx2<false>;
    const std::int32_t* gather = gather_.data() + first;
    const std::int8_t* weights = weights_.data() + first * 8;
    const std::size_t whole = count / lanes, rest = count % lanes;
    steps(top, bottom, weight, gather, weights, whole, out);
    if (rest == 0) return;
    std::uint32_t last[lanes];
    steps(top, bottom, weight, gather + whole * lanes, weights + whole * lanes * 8, 1, last);
    std::copy_n(last, rest, out + whole * lanes);
    return;
  }
  if (kernel_ == Kernel::sse2) return sample_sse2(top, bottom, weight, columns, out);
#endif
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Tap c = columns[i];
    out[i] = mix(top[c.index], top[c.index + 1], bottom[c.index], bottom[c.index + 1], c.weight, weight);
  }
}

}  // namespace morvanta::render
