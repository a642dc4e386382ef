/*
 * Keeps the A8 coverage of long strokes so that a stroke drawn again unchanged is blended from
 * memory rather than scan-converted. draw builds a signature from the matrix, width, outline and
 * frame size, hashes it, and looks up a kept entry. On a miss, the key is only recorded, and
 * coverage is made and kept only when the key was also seen in the previous frame. start_frame
 * must run before each frame: it drops entries the last frame did not use and rolls this frame's
 * keys into the last frame's.
 */
#include "render/stroke_cache.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "render/coverage.hpp"
#include "render/draw.hpp"
#include "render/paint.hpp"
#include "render/path_signature.hpp"

namespace morvanta::render {

void StrokeCache::sign(const cairo_matrix_t& m, const core::Path& path, float width) {
  signature_.clear();
  for (const double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) signature_.push_back(static_cast<float>(v));
  signature_.push_back(width);
  append_signature(signature_, path, [&](core::Vec2 p) { signature_.insert(signature_.end(), {p.x, p.y}); });
}

bool StrokeCache::rasterize(cairo_t* cr, const core::Path& path, float width, Entry& entry) {
  cairo_surface_t* frame = cairo_get_target(cr);
  const int h = cairo_image_surface_get_height(frame);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, cairo_image_surface_get_width(frame));
  const std::optional<PixelBox> reach = stroke_reach(cr, path, width);
  // When cairo gives no stride or the stroke has no bounded reach, false sends the caller back to
  // stroking as usual.
  if (stride <= 0 || !reach) return false;
  // Sized to the whole frame, because stroke_coverage writes in frame coordinates.
  scratch_.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
  const bool ok = stroke_coverage(cr, path, width, scratch_.data(), stride,
                                  {0, 0, cairo_image_surface_get_width(frame), h}, 0, h);
  // Only the reach is written: it is moved out and the scratch is clear again.
  entry.box = *reach;
  // Rows are padded to cairo's A8 alignment, so a reach 10 pixels wide gets a stride of 12.
  entry.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, reach->width);
  entry.coverage.assign(static_cast<std::size_t>(entry.stride) * static_cast<std::size_t>(reach->height), 0);
  for (int row = 0; row < reach->height; ++row) {
    std::uint8_t* from = scratch_.data() + static_cast<std::size_t>(reach->y + row) * stride + reach->x;
    std::copy_n(from, reach->width, entry.coverage.data() + static_cast<std::size_t>(row) * entry.stride);
    // Zeroing each copied row keeps the scratch clear for the next stroke without clearing the
    // whole frame.
    std::fill_n(from, reach->width, 0);
  }
  entry.tiles.reset(cairo_image_surface_get_width(frame), h);
  entry.tiles.scan(entry.coverage.data(), entry.stride, entry.box, entry.box.y, entry.box.y + entry.box.height);
  return ok;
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
    // A stroke first seen in this frame is drawn normally; its coverage is made on its second
    // consecutive frame.
    if (!seen_.contains(key) || !rasterize(cr, path, width, fresh)) return false;
    // Past the capacity it is drawn from its coverage this once and not kept.
    if (bytes_ + fresh.coverage.size() <= capacity_bytes) {
      bytes_ += fresh.coverage.size();
      fresh.signature = signature_;
      fresh.used = true;
      entry = &entries_.emplace(key, std::move(fresh)).first->second;
    }
  }
  // When the entry was not kept, it points at fresh, which still lives here.
  blend_coverage(cr, entry->coverage.data(), entry->stride, entry->box, usable(colour), entry->tiles, damage);
  return true;
}

void StrokeCache::start_frame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Resetting used means each entry must be drawn again in the next frame to survive the next
    // start_frame.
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
