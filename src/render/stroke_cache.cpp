#include "render/stroke_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "render/draw.hpp"
#include "render/image_cache.hpp"
#include "render/paint.hpp"

namespace morvanta::render {
namespace {

std::uint64_t hash_of(const std::vector<float>& values) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
}

// The word cairo fills with for colour: its premultiplied channels as cairo rounds them.
std::uint32_t device_pixel(core::Color colour) {
  std::uint32_t word = 0;
  const SurfacePtr pixel(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&word),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4));
  cairo_t* cr = cairo_create(pixel.get());
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, colour);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(pixel.get());
  return word;
}

// Cairo blends an opaque colour into a pixel by a coverage byte thus, two channels at a time,
// rounding each product as it does; pixman's arithmetic for translucent colours differs.
std::uint32_t times(std::uint32_t pairs, std::uint32_t a) {
  const std::uint32_t t = (pairs & 0x00ff00ffu) * a + 0x007f007fu;
  return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}
std::uint32_t plus(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x01000100u - ((t >> 8) & 0x00ff00ffu);
  return t & 0x00ff00ffu;
}
std::uint32_t blend(std::uint32_t source, std::uint32_t a, std::uint32_t under) {
  const std::uint32_t rest = 255 - a;
  return plus(times(source, a), times(under, rest)) | plus(times(source >> 8, a), times(under >> 8, rest)) << 8;
}

}  // namespace

void StrokeCache::sign(const cairo_matrix_t& m, const core::Path& path, float width) {
  signature_.clear();
  for (const double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) signature_.push_back(static_cast<float>(v));
  signature_.push_back(width);
  const auto add = [&](core::Vec2 p) { signature_.insert(signature_.end(), {p.x, p.y}); };
  for (const core::Segment& segment : path.segments) {
    signature_.push_back(static_cast<float>(segment.index()));
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, core::Move>) {
            add(s.to);
          } else if constexpr (std::is_same_v<S, core::Line>) {
            add(s.from), add(s.to);
          } else if constexpr (std::is_same_v<S, core::Quad>) {
            add(s.from), add(s.ctrl), add(s.to);
          } else if constexpr (std::is_same_v<S, core::Cubic>) {
            add(s.from), add(s.ctrl1), add(s.ctrl2), add(s.to);
          }
        },
        segment);
  }
  signature_.push_back(path.closed ? 1.0f : 0.0f);
}

bool StrokeCache::rasterize(cairo_t* cr, const core::Path& path, float width, Entry& entry) {
  cairo_surface_t* frame = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  const std::optional<core::Box> bounds = core::bounding_box(path);
  if (stride <= 0 || !bounds) return false;
  // What the stroke may cover: its points grown by the longest miter (limit 4: twice the
  // width) under the matrix, and a pixel of anti-aliasing.
  double xs[4], ys[4];
  const double miter = 2.0 * width;
  for (int i = 0; i < 4; ++i) {
    xs[i] = i % 2 ? bounds->max_x + miter : bounds->min_x - miter;
    ys[i] = i / 2 ? bounds->max_y + miter : bounds->min_y - miter;
    cairo_user_to_device(cr, &xs[i], &ys[i]);
  }
  const auto clamped = [](double v, int most) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most))); };
  entry.x = clamped(std::floor(*std::min_element(xs, xs + 4)) - 2, w);
  entry.y = clamped(std::floor(*std::min_element(ys, ys + 4)) - 2, h);
  const int x1 = clamped(std::ceil(*std::max_element(xs, xs + 4)) + 2, w);
  const int y1 = clamped(std::ceil(*std::max_element(ys, ys + 4)) + 2, h);
  entry.width = x1 - entry.x, entry.height = y1 - entry.y;
  if (entry.width <= 0 || entry.height <= 0) return false;

  // The same surface size, matrix and outline as the frame's: cairo builds the same polygon
  // and covers each pixel alike. Only the box is written, and it is cleared again after.
  scratch_.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  const SurfacePtr surface(cairo_image_surface_create_for_data(scratch_.data(), CAIRO_FORMAT_A8, w, h, stride));
  cairo_t* mask = cairo_create(surface.get());
  prepare_context(mask);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_set_matrix(mask, &m);
  render_path(mask, path, {}, core::Color{1, 1, 1, 1}, width);
  const bool ok = cairo_status(mask) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(mask);
  cairo_surface_flush(surface.get());

  entry.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, entry.width);
  entry.coverage.assign(static_cast<std::size_t>(entry.stride) * static_cast<std::size_t>(entry.height), 0);
  for (int row = 0; row < entry.height; ++row) {
    std::uint8_t* from = scratch_.data() + static_cast<std::size_t>(entry.y + row) * stride + entry.x;
    std::copy_n(from, entry.width, entry.coverage.data() + static_cast<std::size_t>(row) * entry.stride);
    std::fill_n(from, entry.width, 0);
  }
  return ok;
}

void StrokeCache::composite(cairo_t* cr, const Entry& entry, core::Color colour) {
  const std::uint32_t pixel = device_pixel(colour);
  if (pixel >> 24 != 0xff) {
    // Translucent strokes blend through pixman, as compositing through a mask does.
    const SurfacePtr mask(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(entry.coverage.data()),
                                                              CAIRO_FORMAT_A8, entry.width, entry.height,
                                                              entry.stride));
    cairo_save(cr);
    cairo_identity_matrix(cr);
    set_source(cr, colour);
    cairo_mask_surface(cr, mask.get(), entry.x, entry.y);
    cairo_restore(cr);
    return;
  }
  cairo_surface_t* frame = cairo_get_target(cr);
  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int frame_stride = cairo_image_surface_get_stride(frame);
  for (int row = 0; row < entry.height; ++row) {
    const std::uint8_t* cover = entry.coverage.data() + static_cast<std::size_t>(row) * entry.stride;
    auto* words = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(entry.y + row) * frame_stride) +
                  entry.x;
    for (int col = 0; col < entry.width; ++col) {
      if (const std::uint32_t a = cover[col]) words[col] = a == 255 ? pixel : blend(pixel, a, words[col]);
    }
  }
  cairo_surface_mark_dirty_rectangle(frame, entry.x, entry.y, entry.width, entry.height);
}

bool StrokeCache::draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage) {
  cairo_surface_t* frame = cairo_get_target(cr);
  if (path.segments.size() < fewest_segments || !strokes(colour, width) || !drawable(path) ||
      cairo_surface_get_type(frame) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
    return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  sign(m, path, width);
  // The frame's size decides how wide a stroke cairo takes and where it is cut off.
  signature_.push_back(static_cast<float>(cairo_image_surface_get_width(frame)));
  signature_.push_back(static_cast<float>(cairo_image_surface_get_height(frame)));
  const std::uint64_t key = hash_of(signature_);
  auto it = entries_.find(key);
  Entry fresh;
  const Entry* entry = &fresh;
  if (it != entries_.end()) {
    if (it->second.signature != signature_) return false;  // another stroke with the same key keeps its own
    it->second.used = true;
    entry = &it->second;
  } else {
    seeing_.insert(key);
    if (!seen_.contains(key) || !rasterize(cr, path, width, fresh)) return false;
    // Past the capacity it is drawn from its coverage this once and not kept.
    if (bytes_ + fresh.coverage.size() <= capacity_bytes) {
      bytes_ += fresh.coverage.size();
      fresh.signature = signature_;
      fresh.used = true;
      entry = &entries_.emplace(key, std::move(fresh)).first->second;
    }
  }
  composite(cr, *entry, usable(colour));
  damage.mark(entry->x, entry->y, entry->x + entry->width, entry->y + entry->height);
  return true;
}

void StrokeCache::start_frame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (std::exchange(it->second.used, false)) {
      ++it;
      continue;
    }
    bytes_ -= it->second.coverage.size();
    it = entries_.erase(it);
  }
  seen_.swap(seeing_);
  seeing_.clear();
}

}  // namespace morvanta::render
