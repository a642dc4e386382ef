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
  const auto fixed = [&](double v) { return static_cast<std::int64_t>(std::lround(std::clamp(v, lo - 1.0, hi + 1.0) * 256)); };
  const std::int64_t a = fixed(from), b = fixed(to);
  Span out;
  out.middle = (std::max(0.0, std::floor(from)) + std::min<double>(size, std::ceil(to))) / 2;
  out.first = std::max<int>(lo, static_cast<int>(a >> 8));
  out.last = std::min<int>(hi, static_cast<int>((b + 255) >> 8));
  for (int p = out.first; p < out.last; ++p)
    out.cover.push_back(static_cast<int>(std::min<std::int64_t>(b, (p + 1) * 256) - std::max<std::int64_t>(a, p * 256)));
  return out;
}

}  // namespace

std::uint32_t over(std::uint32_t under, std::uint32_t source, int mask) {
  std::uint32_t out = 0;
  const auto channel = [](std::uint32_t p, int shift) { return p >> shift & 0xff; };
  if (mask != 255) {
    std::uint32_t masked = 0;
    for (int shift = 0; shift < 32; shift += 8) masked |= div255(channel(source, shift) * mask) << shift;
    source = masked;
  }
  const std::uint32_t rest = 255 - (source >> 24);
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min<std::uint32_t>(255, channel(source, shift) + div255(channel(under, shift) * rest)) << shift;
  return out;
}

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
  const int strength = static_cast<int>(std::lround(opacity * 255.0f));
  const Span columns = span(device.x0, device.x0 + device.xx * image.width, cairo_image_surface_get_width(frame),
                            clip.x0, clip.x1);
  const Span rows = span(device.y0, device.y0 + device.yy * image.height, cairo_image_surface_get_height(frame),
                         clip.y0, clip.y1);
  if (strength == 0 || columns.first >= columns.last || rows.first >= rows.last) return true;

  const int count = columns.last - columns.first;
  const std::vector<Tap> across = taps(columns.first, count, device.x0, device.xx, image.width, columns.middle);
  const std::vector<Tap> down = taps(rows.first, rows.last - rows.first, device.y0, device.yy, image.height, rows.middle);
  const RowSampler sampler(across);
  std::vector<std::uint32_t> samples(sampler.room());

  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int stride = cairo_image_surface_get_stride(frame);
  // Columns inside the image, covered whole: their mask is the opacity alone.
  const auto inner_first = static_cast<int>(std::find(columns.cover.begin(), columns.cover.end(), 256) - columns.cover.begin());
  const int inner_last = count - static_cast<int>(std::find(columns.cover.rbegin(), columns.cover.rend(), 256) -
                                                  columns.cover.rbegin());
  for (int r = 0; r < rows.last - rows.first; ++r) {
    const Tap tap = down[r];
    const std::uint32_t* top = image.words.get() + std::size_t(tap.index) * image.width;
    sampler.sample(top, top + image.width, tap.weight, samples.data());
    auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(rows.first + r) * stride) + columns.first;
    const int row_cover = rows.cover[r];
    // The clip's edge cuts a pixel by the product of its cuts along the two axes.
    const auto mask = [&](int column_cover) {
      const int cover = column_cover * row_cover >> 8;
      const int covered = cover - (cover >> 8);
      return strength == 255 ? covered : div255(covered * strength);
    };
    int from = count, to = count;  // the columns composited as a run
    if (row_cover == 256 && inner_first < inner_last) {
      from = inner_first, to = inner_last;
      if (strength == 255 && image.opaque) {
        std::memcpy(out + from, samples.data() + from, std::size_t(to - from) * 4);
      } else {
        over_run(out + from, samples.data() + from, to - from, strength);
      }
    }
    for (int c = 0; c < from; ++c) out[c] = over(out[c], samples[c], mask(columns.cover[c]));
    for (int c = to; c < count; ++c) out[c] = over(out[c], samples[c], mask(columns.cover[c]));
  }
  cairo_surface_mark_dirty_rectangle(frame, columns.first, rows.first, count, rows.last - rows.first);
  return true;
}

}  // namespace morvanta::render
