#include "render/coverage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/draw.hpp"
#include "render/image_cache.hpp"
#include "render/paint.hpp"

namespace morvanta::render {
namespace {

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

// The first covered byte of cover[from, end), or end: clear bytes are passed over eight at a
// time, as most are around a thin curve.
int clear_from(const std::uint8_t* cover, int from, int end) {
  for (; from + 8 <= end; from += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, cover + from, sizeof eight);
    if (eight != 0) break;
  }
  while (from < end && cover[from] == 0) ++from;
  return from;
}

// Blends the opaque device pixel into the frame by coverage over [x0, x1) × [y0, y1), within
// box, whose coverage starts at pixel (box.x, box.y) with rows stride apart.
void blend_opaque(unsigned char* data, int frame_stride, const std::uint8_t* coverage, int stride, PixelBox box,
                  std::uint32_t pixel, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* cover = coverage + static_cast<std::ptrdiff_t>(y - box.y) * stride + (x0 - box.x);
    auto* words = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * frame_stride) + x0;
    const int n = x1 - x0;
    for (int col = clear_from(cover, 0, n); col < n; col = clear_from(cover, col, n)) {
      for (std::uint32_t a; col < n && (a = cover[col]) != 0; ++col)
        words[col] = a == 255 ? pixel : blend(pixel, a, words[col]);
    }
  }
}

// The device pixels cr's clip lets through, within box: written past cairo, the pixels keep
// within the clip as cairo's would (a rectangle of whole pixels when there is one).
PixelBox within_clip(cairo_t* cr, PixelBox box) {
  double cx0, cy0, cx1, cy1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_restore(cr);
  const int x0 = std::max(box.x, static_cast<int>(std::ceil(cx0))), y0 = std::max(box.y, static_cast<int>(std::ceil(cy0)));
  const int x1 = std::min(box.x + box.width, static_cast<int>(std::floor(cx1)));
  const int y1 = std::min(box.y + box.height, static_cast<int>(std::floor(cy1)));
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Paints colour through coverage over box with pixman, as compositing through a mask does.
void mask_through(cairo_t* cr, const std::uint8_t* coverage, int stride, PixelBox box, core::Color colour) {
  const SurfacePtr mask(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(coverage), CAIRO_FORMAT_A8,
                                                            box.width, box.height, stride));
  cairo_save(cr);
  cairo_identity_matrix(cr);
  set_source(cr, colour);
  cairo_mask_surface(cr, mask.get(), box.x, box.y);
  cairo_restore(cr);
}

}  // namespace

std::optional<PixelBox> stroke_reach(cairo_t* cr, const core::Path& path, float width) {
  const std::optional<core::Box> bounds = core::bounding_box(path);
  if (!bounds) return std::nullopt;
  cairo_surface_t* frame = cairo_get_target(cr);
  const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
  double xs[4], ys[4];
  const double miter = 2.0 * width;
  for (int i = 0; i < 4; ++i) {
    xs[i] = i % 2 ? bounds->max_x + miter : bounds->min_x - miter;
    ys[i] = i / 2 ? bounds->max_y + miter : bounds->min_y - miter;
    cairo_user_to_device(cr, &xs[i], &ys[i]);
  }
  const auto within = [](double v, int most) { return static_cast<int>(std::clamp(v, 0.0, static_cast<double>(most))); };
  const int x0 = within(std::floor(*std::min_element(xs, xs + 4)) - 2, w);
  const int y0 = within(std::floor(*std::min_element(ys, ys + 4)) - 2, h);
  const int x1 = within(std::ceil(*std::max_element(xs, xs + 4)) + 2, w);
  const int y1 = within(std::ceil(*std::max_element(ys, ys + 4)) + 2, h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return PixelBox{x0, y0, x1 - x0, y1 - y0};
}

bool stroke_coverage(cairo_t* cr, const core::Path& path, float width, std::uint8_t* coverage, int stride,
                     PixelBox area, int top, int bottom) {
  const SurfacePtr surface(
      cairo_image_surface_create_for_data(coverage, CAIRO_FORMAT_A8, area.width, area.height, stride));
  cairo_t* mask = cairo_create(surface.get());
  prepare_context(mask);
  if (top > area.y || bottom < area.y + area.height) {
    // Whole rows of whole pixels: cairo cuts the polygon's edges short at them and converts
    // each row inside as it would have without the cut.
    cairo_rectangle(mask, 0, top - area.y, area.width, bottom - top);
    cairo_clip(mask);
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  m.x0 -= area.x;
  m.y0 -= area.y;
  cairo_set_matrix(mask, &m);
  render_path(mask, path, {}, core::Color{1, 1, 1, 1}, width);
  const bool ok = cairo_status(mask) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(mask);
  cairo_surface_flush(surface.get());
  return ok;
}

void CoveredTiles::reset(int width, int height) {
  width_ = width, height_ = height;
  columns_ = (width + Damage::tile_width - 1) / Damage::tile_width;
  rows_ = (height + Damage::tile_height - 1) / Damage::tile_height;
  covered_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
}

void CoveredTiles::scan(const std::uint8_t* coverage, int stride, PixelBox box, int top, int bottom) {
  constexpr int tw = Damage::tile_width, th = Damage::tile_height;
  const int box_right = std::min(box.x + box.width, width_), box_bottom = std::min(box.y + box.height, height_);
  top = std::max(top, box.y), bottom = std::min(bottom, box_bottom);
  for (int row = top / th; top < bottom && row * th < bottom; ++row) {
    const int y0 = std::max(row * th, box.y), y1 = std::min((row + 1) * th, box_bottom);
    for (int column = box.x / tw; column * tw < box_right; ++column) {
      const int x0 = std::max(column * tw, box.x), x1 = std::min((column + 1) * tw, box_right);
      bool any = false;
      for (int y = y0; y < y1 && !any; ++y)
        any = clear_from(coverage + static_cast<std::ptrdiff_t>(y - box.y) * stride + (x0 - box.x), 0, x1 - x0) <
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
  const bool opaque = pixel >> 24 == 0xff;
  if (!opaque) {
    // Translucent strokes blend through pixman, as compositing through a mask does.
    mask_through(cr, coverage, stride, box, colour);
  } else {
    cairo_surface_flush(frame);
  }
  unsigned char* data = cairo_image_surface_get_data(frame);
  const int frame_stride = cairo_image_surface_get_stride(frame);
  const PixelBox clipped = within_clip(cr, box);
  tiles.for_each_run([&](int y0, int y1, int x0, int x1) {
    y0 = std::max(y0, clipped.y), y1 = std::min(y1, clipped.y + clipped.height);
    x0 = std::max(x0, clipped.x), x1 = std::min(x1, clipped.x + clipped.width);
    if (y0 >= y1 || x0 >= x1) return;
    damage.mark_pixels(x0, y0, x1, y1);
    if (opaque) blend_opaque(data, frame_stride, coverage, stride, box, pixel, x0, y0, x1, y1);
  });
  if (opaque) cairo_surface_mark_dirty_rectangle(frame, box.x, box.y, box.width, box.height);
}

void blend_mask(cairo_t* cr, const std::uint8_t* coverage, int stride, PixelBox box, core::Color colour) {
  const std::uint32_t pixel = device_pixel(colour);
  if (pixel >> 24 != 0xff) {
    mask_through(cr, coverage, stride, box, colour);
    return;
  }
  cairo_surface_t* frame = cairo_get_target(cr);
  cairo_surface_flush(frame);
  const PixelBox clipped = within_clip(cr, box);
  blend_opaque(cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame), coverage, stride, box,
               pixel, clipped.x, clipped.y, clipped.x + clipped.width, clipped.y + clipped.height);
  cairo_surface_mark_dirty_rectangle(frame, clipped.x, clipped.y, clipped.width, clipped.height);
}

}  // namespace morvanta::render
