/*
 * Draws strokes as 8-bit coverage and blends colours straight into a cairo ARGB32 frame, with the
 * rounding cairo itself would give. stroke_reach bounds the device pixels a stroke may touch.
 * stroke_coverage rasterizes the stroke into an A8 buffer over that box. CoveredTiles::scan
 * records which frame tiles got any coverage, and blend_coverage blends only over runs of those
 * tiles, marking them as damage. blend_masks does the same for kept masks over their joint box.
 * Each blend flushes the frame before writing its bytes and marks the written rectangle dirty
 * afterwards, so cairo and the direct writes stay in step.
 */
#include "render/coverage.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "render/blend_box.hpp"
#include "render/draw.hpp"
#include "render/image_cache.hpp"
#include "render/paint.hpp"
#include "render/path_signature.hpp"

namespace morvanta::render {
namespace {

// The word cairo fills with for colour: its premultiplied channels as cairo rounds them.
// Asking cairo costs a surface and a context, and a drawing may give each of hundreds of
// outlines a colour of its own: the words of the colours met are kept, a bounded number.
std::uint32_t device_pixel(core::Color colour) {
  constexpr std::size_t most_known = 4096;
  // The map is per thread, so workers share nothing. Keys are hashes, so a hit counts only when
  // the stored colour equals this one; a collision just asks cairo again and replaces the entry.
  thread_local std::unordered_map<std::uint64_t, std::pair<core::Color, std::uint32_t>> known;
  const std::array<float, 4> channels{colour.r, colour.g, colour.b, colour.a};
  const std::uint64_t key = hash_of(channels);
  if (const auto it = known.find(key); it != known.end() && it->second.first == colour) return it->second.second;
  std::uint32_t word = 0;
  // A 1×1 surface over `word` itself, with a stride of 4, so painting writes the result directly
  // into `word`.
  const SurfacePtr pixel(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(&word),
                                                             CAIRO_FORMAT_ARGB32, 1, 1, 4));
  cairo_t* cr = cairo_create(pixel.get());
  // SOURCE replaces the zero word instead of compositing over it, so even a translucent colour
  // leaves exactly its premultiplied word.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  set_source(cr, colour);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(pixel.get());
  // Clearing the whole map when it is full keeps it bounded without tracking use; colours met
  // later are simply painted again.
  if (known.size() >= most_known) known.clear();
  known.insert_or_assign(key, std::pair{colour, word});
  return word;
}

// Blends the device pixel into the frame by coverage over [x0, x1) × [y0, y1), within box,
// whose coverage starts at pixel (box.x, box.y) with rows stride apart.
void blend_pixels(unsigned char* data, int frame_stride, const std::uint8_t* coverage, int stride, PixelBox box,
                  std::uint32_t pixel, int x0, int y0, int x1, int y1) {
  // Callers pass ranges already cut by clips and boxes, and these may be empty.
  if (x0 >= x1 || y0 >= y1) return;
  // The frame's byte stride becomes a word stride. The coverage is offset from the box's corner,
  // since its row 0 is frame row box.y.
  blend_box(reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y0) * frame_stride) + x0,
            frame_stride / 4, coverage + static_cast<std::ptrdiff_t>(y0 - box.y) * stride + (x0 - box.x), stride,
            x1 - x0, y1 - y0, pixel);
}

// The device pixels cr's clip lets through, within box: written past cairo, the pixels keep
// within the clip as cairo's would (a rectangle of whole pixels when there is one).
PixelBox within_clip(cairo_t* cr, PixelBox box) {
  double cx0, cy0, cx1, cy1;
  cairo_save(cr);
  // The identity matrix makes the extents come out in device pixels, the same space as box.
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_restore(cr);
  // Rounding inward keeps only whole pixels inside the extents: 2.5 to 10.5 gives pixels [3, 10).
  const int x0 = std::max(box.x, static_cast<int>(std::ceil(cx0))), y0 = std::max(box.y, static_cast<int>(std::ceil(cy0)));
  const int x1 = std::min(box.x + box.width, static_cast<int>(std::floor(cx1)));
  const int y1 = std::min(box.y + box.height, static_cast<int>(std::floor(cy1)));
  // A box that misses the clip gets zero width or height, so later loops do nothing.
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

std::optional<PixelBox> stroke_reach(cairo_t* cr, const core::Path& path, float width) {
  const std::optional<core::Box> bounds = core::bounding_box(path);
  if (!bounds) return std::nullopt;
  cairo_surface_t* frame = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  double xs[4], ys[4];
  // Padding each side by twice the width leaves room for the half width plus joins that reach past
  // the outline's box.
  const double miter = 2.0 * width;
  // All four corners go through the matrix, because under rotation any of them can be the extreme.
  for (int i = 0; i < 4; ++i) {
    xs[i] = i % 2 ? bounds->max_x + miter : bounds->min_x - miter;
    ys[i] = i / 2 ? bounds->max_y + miter : bounds->min_y - miter;
    cairo_user_to_device(cr, &xs[i], &ys[i]);
  }
  const auto within = [](double v, int most) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most))); };
  // For example, the identity matrix, bounds x 10..20 and width 1 give 8..22; with two more pixels
  // for antialiasing, x0 = 6 and x1 = 24, each clamped to the frame.
  const int x0 = within(std::floor(*std::min_element(xs, xs + 4)) - 2, w);
  const int y0 = within(std::floor(*std::min_element(ys, ys + 4)) - 2, h);
  const int x1 = within(std::ceil(*std::max_element(xs, xs + 4)) + 2, w);
  const int y1 = within(std::ceil(*std::max_element(ys, ys + 4)) + 2, h);
  // Empty when the stroke falls wholly outside the frame.
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return PixelBox{x0, y0, x1 - x0, y1 - y0};
}

bool stroke_coverage(cairo_t* cr, const core::Path& path, float width, std::uint8_t* coverage, int stride,
                     PixelBox area, int top, int bottom) {
  // Drawing lands in the caller's buffer, which must hold area.height rows of stride bytes.
  const SurfacePtr surface(
      cairo_image_surface_create_for_data(coverage, CAIRO_FORMAT_A8, area.width, area.height, stride));
  cairo_t* mask = cairo_create(surface.get());
  prepare_context(mask);
  // top and bottom are frame rows, so they are shifted into area rows. The clip is set only when
  // they cut the area.
  if (top > area.y || bottom < area.y + area.height) {
    // Whole rows of whole pixels: cairo cuts the polygon's edges short at them and converts
    // each row inside as it would have without the cut.
    cairo_rectangle(mask, 0, top - area.y, area.width, bottom - top);
    cairo_clip(mask);
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Shifting cr's matrix by the area's corner puts device pixel (area.x, area.y) at coverage byte
  // 0, so the coverage lines up with the frame pixel for pixel.
  m.x0 -= area.x;
  m.y0 -= area.y;
  cairo_set_matrix(mask, &m);
  // An opaque white stroke, so each byte holds pure coverage.
  render_path(mask, path, {}, core::Color{1, 1, 1, 1}, width);
  const bool ok = cairo_status(mask) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(mask);
  // Flushed so that every byte is in the buffer before the caller reads it.
  cairo_surface_flush(surface.get());
  return ok;
}

void CoveredTiles::reset(int width, int height) {
  width_ = width, height_ = height;
  // Ceiling division: a partial tile at the right or bottom edge still gets its own column or row.
  columns_ = (width + Damage::tile_width - 1) / Damage::tile_width;
  rows_ = (height + Damage::tile_height - 1) / Damage::tile_height;
  covered_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
}

void CoveredTiles::scan(const std::uint8_t* coverage, int stride, PixelBox box, int top, int bottom) {
  constexpr int tw = Damage::tile_width, th = Damage::tile_height;
  // The box and the row range are cut to the frame, so no tile past its edge is indexed.
  const int box_right = std::min(box.x + box.width, width_), box_bottom = std::min(box.y + box.height, height_);
  top = std::max(top, box.y), bottom = std::min(bottom, box_bottom);
  // Each tile visited is overwritten, and cleared when none of its bytes inside the box is
  // covered. Tiles outside [top, bottom) keep their earlier flags.
  for (int row = top / th; top < bottom && row * th < bottom; ++row) {
    const int y0 = std::max(row * th, box.y), y1 = std::min((row + 1) * th, box_bottom);
    for (int column = box.x / tw; column * tw < box_right; ++column) {
      const int x0 = std::max(column * tw, box.x), x1 = std::min((column + 1) * tw, box_right);
      bool any = false;
      // The search stops at the first row with a covered byte.
      for (int y = y0; y < y1 && !any; ++y)
        any = first_covered(coverage + static_cast<std::ptrdiff_t>(y - box.y) * stride + (x0 - box.x), 0, x1 - x0) <
              x1 - x0;
      covered_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] =
          any;
    }
  }
}

void blend_coverage(cairo_t* cr, const std::uint8_t* coverage, int stride, PixelBox box, core::Color colour,
                    const CoveredTiles& tiles, Damage& damage) {
  const std::uint32_t pixel = device_pixel(colour);
  cairo_surface_t* frame = cairo_get_target(cr);
  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int frame_stride = cairo_image_surface_get_stride(frame);
  const PixelBox clipped = within_clip(cr, box);
  // Only runs of covered tiles are blended and marked as damage; other tiles keep their pixels.
  tiles.for_each_run([&](int y0, int y1, int x0, int x1) {
    y0 = std::max(y0, clipped.y), y1 = std::min(y1, clipped.y + clipped.height);
    x0 = std::max(x0, clipped.x), x1 = std::min(x1, clipped.x + clipped.width);
    if (y0 >= y1 || x0 >= x1) return;
    damage.mark_pixels(x0, y0, x1, y1);
    blend_pixels(data, frame_stride, coverage, stride, box, pixel, x0, y0, x1, y1);
  });
  cairo_surface_mark_dirty_rectangle(frame, box.x, box.y, box.width, box.height);
}

void blend_masks(cairo_t* cr, std::span<const CoverageMask> masks, core::Color colour) {
  const std::uint32_t pixel = device_pixel(colour);
  cairo_surface_t* frame = cairo_get_target(cr);
  cairo_surface_flush(frame);
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int frame_stride = cairo_image_surface_get_stride(frame);
  // The union of all mask boxes, so the clip is asked for only once.
  int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = std::numeric_limits<int>::min(), y1 = x1;
  for (const CoverageMask& mask : masks) {
    x0 = std::min(x0, mask.box.x), y0 = std::min(y0, mask.box.y);
    x1 = std::max(x1, mask.box.x + mask.box.width), y1 = std::max(y1, mask.box.y + mask.box.height);
  }
  const PixelBox clip = within_clip(cr, {x0, y0, x1 - x0, y1 - y0});
  for (const CoverageMask& mask : masks) {
    const PixelBox& box = mask.box;
    // Each mask is cut to the clip; a mask outside it gives an empty range, which blend_pixels
    // skips.
    blend_pixels(data, frame_stride, mask.coverage, mask.stride, box, pixel, std::max(box.x, clip.x),
                 std::max(box.y, clip.y), std::min(box.x + box.width, clip.x + clip.width),
                 std::min(box.y + box.height, clip.y + clip.height));
  }
  cairo_surface_mark_dirty_rectangle(frame, clip.x, clip.y, clip.width, clip.height);
}

}  // namespace morvanta::render
