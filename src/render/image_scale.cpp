#include "render/image_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/image_sample.hpp"

namespace morvanta::render {
namespace {

// x / 255 rounded, for x up to 255 · 255, in pixman's way.
template <class T>
T div255(T x) {
  x += 0x80;
  return (x + (x >> 8)) >> 8;
}

// The span of frame pixels the image covers along one axis, with how much of each it covers
// out of 256, the edges in cairo's 24.8 fixed point.
struct Span {
  int first = 0, last = 0;  // pixels first to last - 1
  std::vector<int> cover;
  double middle = 0;  // of the pixels it covers in the whole frame, whatever the clip
};

// Along an axis of `size` pixels, clipped to [lo, hi).
Span span(double from, double to, int size, int lo, int hi) {
  if (from > to) std::swap(from, to);
  // Clamped a pixel beyond the clip first, so that the fixed-point numbers cannot overflow.
  const auto fixed = [&](double v) {
    return static_cast<std::int64_t>(std::lround(std::clamp(v, lo - 1.0, hi + 1.0) * 256));
  };
  const std::int64_t a = fixed(from), b = fixed(to);
  Span out;
  out.middle = (std::max(0.0, std::floor(from)) + std::min<double>(size, std::ceil(to))) / 2;
  out.first = std::max<int>(lo, static_cast<int>(a >> 8));
  out.last = std::min<int>(hi, static_cast<int>((b + 255) >> 8));
  for (int p = out.first; p < out.last; ++p)
    out.cover.push_back(
        static_cast<int>(std::min<std::int64_t>(b, (p + 1) * 256) - std::max<std::int64_t>(a, p * 256)));
  return out;
}

}  // namespace

void over_run(std::uint32_t* under, const std::uint32_t* source, int count, int mask) {
  using Bytes = std::uint8_t __attribute__((vector_size(16)));
  using Wide = std::uint16_t __attribute__((vector_size(32)));
  const Wide alpha = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
  const auto m = static_cast<std::uint16_t>(mask);
  int i = 0;
  // Four words a step, each channel widened to 16 bits.
  for (; i + 4 <= count; i += 4) {
    Bytes s, u;
    std::memcpy(&s, source + i, 16);
    std::memcpy(&u, under + i, 16);
    Wide ws = __builtin_convertvector(s, Wide);
    if (mask != 255) ws = div255<Wide>(ws * m);
    const Wide rest = 255 - __builtin_shuffle(ws, alpha);
    Wide sum = ws + div255<Wide>(__builtin_convertvector(u, Wide) * rest);
    sum = sum > 255 ? 255 : sum;
    const Bytes out = __builtin_convertvector(sum, Bytes);
    std::memcpy(under + i, &out, 16);
  }
  for (; i < count; ++i) under[i] = over(under[i], source[i], mask);
}

bool draw_scaled(const ArgbImage& image, const cairo_matrix_t& device, float opacity, const PixelRect& clip,
                 cairo_surface_t* frame) {
  if (device.xy != 0 || device.yx != 0 || image.width < 2 || image.height < 2) return false;
  if (!std::isfinite(device.xx) || !std::isfinite(device.yy) || device.xx == 0 || device.yy == 0) return false;
  if (!std::isfinite(device.x0) || !std::isfinite(device.y0)) return false;
  // Pixman's steps between samples, in 16.16 fixed point, end below 32768.
  if (std::fabs(device.xx) < 1.0 / 32768 || std::fabs(device.yy) < 1.0 / 32768) return false;
  const int strength = static_cast<int>(std::lround(opacity * 255.0f));
  const Span columns =
      span(device.x0, device.x0 + device.xx * image.width, cairo_image_surface_get_width(frame), clip.x0, clip.x1);
  const Span rows =
      span(device.y0, device.y0 + device.yy * image.height, cairo_image_surface_get_height(frame), clip.y0, clip.y1);
  if (strength == 0 || columns.first >= columns.last || rows.first >= rows.last) return true;

  const int count = columns.last - columns.first;
  const std::vector<Tap> across = taps(columns.first, count, device.x0, device.xx, image.width, columns.middle);
  const std::vector<Tap> down =
      taps(rows.first, rows.last - rows.first, device.y0, device.yy, image.height, rows.middle);
  const RowSampler sampler(across);
  std::vector<std::uint32_t> samples(static_cast<std::size_t>(count));

  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  // Columns inside the image, covered whole: their mask is the opacity alone. Only the first
  // and the last column can be cut.
  const int inner_first = columns.cover.front() == 256 ? 0 : 1;
  const int inner_last = count - (columns.cover.back() == 256 ? 0 : 1);
  const int height = rows.last - rows.first;
  for (int r = 0; r < height; ++r) {
    const Tap tap = down[r];
    const std::uint32_t* top = image.words.get() + std::size_t(tap.index) * image.width;
    // The rows two rows further down read, fetched while these are sampled.
    const std::ptrdiff_t ahead = std::ptrdiff_t{down[std::min(r + 2, height - 1)].index - tap.index} * image.width * 4;
    auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(rows.first + r) * stride) + columns.first;
    const int row_cover = rows.cover[r];
    // The clip's edge cuts a pixel by the product of its cuts along the two axes.
    const auto mask = [&](int c) {
      const int cover = columns.cover[c] * row_cover >> 8;
      const int covered = cover - (cover >> 8);
      return strength == 255 ? covered : div255(covered * strength);
    };
    const bool inner = row_cover == 256 && inner_first < inner_last;
    if (inner && strength == 255 && image.opaque) {
      // What the image covers whole it replaces: sampled straight into the frame, the
      // cut columns composited over what they held.
      const std::uint32_t first = out[0], last = out[count - 1];
      sampler.sample(top, top + image.width, tap.weight, out, ahead);
      if (inner_first == 1) out[0] = over(first, out[0], mask(0));
      if (inner_last < count) out[count - 1] = over(last, out[count - 1], mask(count - 1));
      continue;
    }
    sampler.sample(top, top + image.width, tap.weight, samples.data(), ahead);
    const int from = inner ? inner_first : count, to = inner ? inner_last : count;  // composited as a run
    if (inner) over_run(out + from, samples.data() + from, to - from, strength);
    for (int c = 0; c < from; ++c) out[c] = over(out[c], samples[c], mask(c));
    for (int c = to; c < count; ++c) out[c] = over(out[c], samples[c], mask(c));
  }
  cairo_surface_mark_dirty_rectangle(frame, columns.first, rows.first, count, rows.last - rows.first);
  return true;
}

}  // namespace morvanta::render
