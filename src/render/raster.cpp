// Drawing render commands with cairo, one command after another over opaque black.
#include "render/raster.hpp"

#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>

#include "render/draw.hpp"
#include "render/image_scale.hpp"
#include "render/paint.hpp"
#include "render/redraw.hpp"

namespace morvanta::render {
namespace {

constexpr std::uint32_t black = 0xff000000u;  // opaque black, as cairo's word and as RGBA bytes

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
bool finite(float v) { return std::isfinite(v); }

void draw(cairo_t* cr, const command::Dot& dot, Damage& damage) {
  if (!(dot.radius > 0) || !finite(dot.radius) || !finite(dot.center.x) || !finite(dot.center.y)) return;
  set_source(cr, usable(dot.color));
  cairo_new_path(cr);
  cairo_arc(cr, dot.center.x, dot.center.y, dot.radius, 0, 2 * M_PI);
  damage.mark_path(cr, 0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
}

void draw(cairo_t* cr, const command::FillRect& rect, Damage& damage) {
  if (!(rect.width > 0) || !(rect.height > 0) || !finite(rect.x) || !finite(rect.y) || !finite(rect.width) ||
      !finite(rect.height))
    return;
  set_source(cr, usable(rect.color));
  cairo_new_path(cr);
  cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
  damage.mark_path(cr, 0);
  cairo_fill(cr);
}

// `clip` bounds what the context may draw on, in device pixels.
void draw(cairo_t* cr, const command::Image& image, Damage& damage, ImageCache& images, const PixelRect& clip) {
  if (!image.pixels) return;
  const core::Pixels& pixels = *image.pixels;
  const std::uint64_t width = std::max<std::uint32_t>(pixels.width, 1);
  const std::uint64_t height = std::max<std::uint32_t>(pixels.height, 1);
  if (pixels.data.size() / 4 / width < height) return;  // data too short
  if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max()) return;
  const Affine& m = image.transform;
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, m.sx, m.ky, m.kx, m.sy, m.tx, m.ty);
  // A singular or non-finite matrix would put the whole context into an error state and
  // silence every later command; such an image is drawn as nothing instead.
  cairo_matrix_t probe = matrix;
  if (!std::isfinite(m.sx * m.sy - m.kx * m.ky) || cairo_matrix_invert(&probe) != CAIRO_STATUS_SUCCESS) return;
  const ImageCache::Found found = images.find(image.pixels, static_cast<int>(width), static_cast<int>(height));
  if (!found.surface) return;
  const float opacity = std::clamp(std::isnan(image.opacity) ? 0.0f : image.opacity, 0.0f, 1.0f);
  cairo_save(cr);
  cairo_transform(cr, &matrix);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, static_cast<double>(width), static_cast<double>(height));
  damage.mark_path(cr, 0);
  cairo_matrix_t device;
  cairo_get_matrix(cr, &device);
  if (!draw_scaled(*found.image, device, opacity, clip, cairo_get_target(cr))) {
    cairo_set_source_surface(cr, found.surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, opacity);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

void draw(cairo_t* cr, const command::Path& path, Damage& damage, Canvas& canvas) {
  if (!visible(path.fill) && (canvas.strokes.draw(cr, *path.path, path.stroke, path.stroke_width, damage) ||
                              canvas.pens.draw(cr, *path.path, path.stroke, path.stroke_width, damage)))
    return;
  render_path(cr, *path.path, path.fill, path.stroke, path.stroke_width, {}, &damage);
}

void draw(cairo_t* cr, const command::Text& text, float scale, Damage& damage, MaskCache& masks) {
  // Glyph outlines come back in device pixels, so they are drawn without the base scale.
  cairo_save(cr);
  cairo_identity_matrix(cr);
  render_text(cr, text.text, text.color, text.centered, text.x * scale, text.y * scale, text.size * scale, text.face,
              &damage, &masks);
  cairo_restore(cr);
}

// A path command that only fills, with paint that shows.
bool fills_only(const RenderCommand& command, const core::Color* colour = nullptr) {
  const auto* path = std::get_if<command::Path>(&command);
  if (!path || !visible(path->fill) || (colour && !(usable(path->fill) == *colour))) return false;
  return !strokes(path->stroke, path->stroke_width);
}

// The device pixels a drawable path's points span under cr's matrix, from the box of its
// points when already found.
std::optional<core::Box> device_box(cairo_t* cr, const core::Path& path, const OutlineBox& found) {
  const std::optional<core::Box> bounds = found.found ? found.box : drawable_box(path);
  if (!bounds) return std::nullopt;
  const core::Box& box = *bounds;
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const double corner_x : {box.min_x, box.max_x}) {
    for (const double corner_y : {box.min_y, box.max_y}) {
      double x = corner_x, y = corner_y;
      cairo_user_to_device(cr, &x, &y);
      x0 = std::fmin(x0, x), y0 = std::fmin(y0, y), x1 = std::fmax(x1, x), y1 = std::fmax(y1, y);
    }
  }
  return core::Box{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
}

// Boxes closer than this many pixels may share a pixel once anti-aliased.
constexpr float apart = 2.0f;

bool near(const core::Box& a, const core::Box& b) {
  return a.min_x - apart < b.max_x && b.min_x - apart < a.max_x && a.min_y - apart < b.max_y &&
         b.min_y - apart < a.max_y;
}

// Draws the run of fill-only path commands with the colour of commands[first] that starts
// there while their boxes keep apart, so that their order does not matter; returns the index
// after the last drawn. Outlines kept as masks are composited together, the others filled
// one by one: the glyphs of a formula or a label come this way, frame after frame. `found`
// holds the outline boxes known so far, one per command.
std::size_t fill_run(cairo_t* cr, std::span<const RenderCommand> commands, std::span<const OutlineBox> found,
                     std::size_t first, Damage& damage, MaskCache& masks) {
  constexpr std::size_t most = 64;
  std::array<MaskCache::Mask, most> kept;
  std::array<core::Box, most> boxes;
  // Compared as painted, so that the first command always belongs to its own run.
  const core::Color colour = usable(std::get<command::Path>(commands[first]).fill);
  std::size_t n = 0, composited = 0, i = first;
  for (; i < commands.size() && n < most && fills_only(commands[i], &colour); ++i) {
    const core::SharedPath& path = std::get<command::Path>(commands[i]).path;
    const std::optional<core::Box> placed = device_box(cr, *path, found[i]);
    if (!placed) continue;  // drawn as nothing either way
    const core::Box& box = *placed;
    if (std::any_of(boxes.begin(), boxes.begin() + n, [&](const core::Box& b) { return near(b, box); })) break;
    boxes[n++] = box;
    damage.mark(box.min_x, box.min_y, box.max_x, box.max_y);
    if (const auto mask = masks.find(cr, path, box)) {
      kept[composited++] = *mask;
    } else {
      render_path(cr, *path, colour, {}, 0);
    }
  }
  if (composited > 0) masks.composite(cr, std::span(kept.data(), composited), colour);
  return i;
}

// The commands of `order` in that order under the base scale, over what is in place, within
// clip when given; what they may touch is marked in damage. False when cairo failed midway.
bool draw_commands(cairo_surface_t* surface, std::span<const RenderCommand> commands,
                   std::span<const OutlineBox> boxes, std::span<const std::size_t> order, float scale,
                   const PixelRect* clip, Damage& damage, Canvas& canvas) {
  std::unique_ptr<cairo_t, ContextDeleter> context(cairo_create(surface));
  cairo_t* cr = context.get();
  const PixelRect bounds =
      clip ? *clip : PixelRect{0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  if (clip) {
    cairo_rectangle(cr, clip->x0, clip->y0, clip->x1 - clip->x0, clip->y1 - clip->y0);
    cairo_clip(cr);
  }
  prepare_context(cr);
  cairo_scale(cr, scale, scale);
  for (std::size_t k = 0; k < order.size();) {
    // A run of fills is drawn from consecutive commands; one left out ends it.
    std::size_t run = 1;
    while (k + run < order.size() && order[k + run] == order[k] + run) ++run;
    const std::span<const RenderCommand> consecutive = commands.subspan(order[k], run);
    for (std::size_t i = 0; i < run;) {
      if (fills_only(consecutive[i])) {
        i = fill_run(cr, consecutive, boxes.subspan(order[k], run), i, damage, canvas.masks);
        continue;
      }
      std::visit(
          [&](const auto& c) {
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, command::Text>) {
              draw(cr, c, scale, damage, canvas.masks);
            } else if constexpr (std::is_same_v<std::decay_t<decltype(c)>, command::Image>) {
              draw(cr, c, damage, canvas.images, bounds);
            } else if constexpr (std::is_same_v<std::decay_t<decltype(c)>, command::Path>) {
              draw(cr, c, damage, canvas);
            } else {
              draw(cr, c, damage);
            }
          },
          consecutive[i++]);
    }
    k += run;
  }
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Sizes the bitmap's bytes. Fresh memory is asked for in one call rather than a page fault
// per 4 KiB as it is first written, which costs several times more: a frame of 1280 × 720
// is 900 pages. (A kernel without MADV_POPULATE_WRITE faults the pages in as usual.)
void size_bitmap(Bitmap& bitmap, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (bitmap.data.capacity() < bytes) {
    bitmap.data = {};  // the old storage goes before the new is taken
    bitmap.data.reserve(bytes);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bitmap.data.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
  }
#endif
  bitmap.data.resize(bytes);
}

// Whether cairo takes a width × height ARGB32 image with packed rows, asked without
// allocating its pixels: an image over borrowed memory never touches that memory when made.
bool accepts_size(std::uint32_t width, std::uint32_t height) {
  constexpr auto int_max = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
  if (width > int_max || height > int_max) return false;
  const int w = static_cast<int>(width);
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w) != std::int64_t{w} * 4) return false;  // -1 if too wide
  unsigned char borrowed[4];
  const SurfacePtr probe(
      cairo_image_surface_create_for_data(borrowed, CAIRO_FORMAT_ARGB32, w, static_cast<int>(height), w * 4));
  return cairo_surface_status(probe.get()) == CAIRO_STATUS_SUCCESS;
}

SurfacePtr frame_surface(Bitmap& out) {
  SurfacePtr surface(cairo_image_surface_create_for_data(out.data.data(), CAIRO_FORMAT_ARGB32,
                                                         static_cast<int>(out.width), static_cast<int>(out.height),
                                                         static_cast<int>(out.width) * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

// Draws every command over opaque black, clearing only what the canvas's last frame drew
// when it is recycled, and converts what this frame drew. False when cairo failed midway;
// an error when it refused the buffer.
core::Result<bool> draw_whole(std::span<const RenderCommand> commands, std::span<const OutlineBox> boxes, float scale,
                              bool recycled, Canvas& canvas) {
  Bitmap& out = canvas.bitmap;
  Damage& drawn = canvas.drawn;
  const std::uint32_t w = out.width, h = out.height;
  auto* words = reinterpret_cast<std::uint32_t*>(out.data.data());
  if (recycled) {
    drawn.for_each_run([&](std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
      std::fill(words + std::size_t{y} * w + x0, words + std::size_t{y} * w + x1, black);
    });
  } else {
    std::fill(words, words + std::size_t{w} * h, black);
  }
  drawn.reset(w, h);
  bool clean = false;
  {
    const SurfacePtr surface = frame_surface(out);
    if (!surface) return std::unexpected("viewport is at least 1x1");
    std::vector<std::size_t> order(commands.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    clean = draw_commands(surface.get(), commands, boxes, order, scale, nullptr, drawn, canvas);
    cairo_surface_flush(surface.get());
  }
  drawn.for_each_run([&](std::uint32_t y, std::uint32_t x0, std::uint32_t x1) {
    argb_to_rgba(out.data.data() + (std::size_t{y} * w + x0) * 4, x1 - x0);
  });
  return clean;
}

// Clears the rectangles to black and draws in each, clipped to it, the commands that reach
// it; the rest of the bitmap already shows them. False when cairo failed midway.
bool redraw(std::span<const RenderCommand> commands, std::span<const OutlineBox> boxes,
            std::span<const std::optional<PixelRect>> reaches,
            std::span<const PixelRect> rects, float scale, Canvas& canvas) {
  Bitmap& out = canvas.bitmap;
  const std::uint32_t w = out.width;
  auto* words = reinterpret_cast<std::uint32_t*>(out.data.data());
  for (const PixelRect& r : rects) {
    for (int y = r.y0; y < r.y1; ++y) std::fill(words + std::size_t(y) * w + r.x0, words + std::size_t(y) * w + r.x1, black);
    canvas.drawn.clear_within(r.x0, r.y0, r.x1, r.y1);
  }
  bool clean = true;
  {
    const SurfacePtr surface = frame_surface(out);
    if (!surface) return false;
    std::vector<std::size_t> order;
    for (const PixelRect& r : rects) {
      order.clear();
      for (std::size_t i = 0; i < commands.size(); ++i)
        if (reaches[i]->overlaps(r)) order.push_back(i);
      clean = draw_commands(surface.get(), commands, boxes, order, scale, &r, canvas.drawn, canvas) && clean;
    }
    cairo_surface_flush(surface.get());
  }
  for (const PixelRect& r : rects)
    for (int y = r.y0; y < r.y1; ++y) argb_to_rgba(out.data.data() + (std::size_t(y) * w + r.x0) * 4, r.x1 - r.x0);
  return clean;
}

}  // namespace

std::uint32_t pixel_extent(float logical, float scale) {
  const float rounded = std::round(logical * scale);
  if (!(rounded >= 1.0f)) return 1;  // also NaN
  if (rounded >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(rounded);
}

core::Result<void> check_viewport(std::uint32_t width, std::uint32_t height) {
  if (!accepts_size(width, height)) return std::unexpected("viewport is at least 1x1");
  return {};
}

core::Result<Bitmap> rasterize_commands(std::span<const RenderCommand> commands, float width, float height,
                                        float scale) {
  Canvas canvas;
  if (auto drawn = rasterize_into({commands.begin(), commands.end()}, width, height, scale, canvas); !drawn)
    return std::unexpected(std::move(drawn.error()));
  return std::move(canvas.bitmap);
}

core::Result<void> rasterize_into(std::vector<RenderCommand> commands, float width, float height, float scale,
                                  Canvas& canvas) {
  const std::uint32_t w = pixel_extent(width, scale);
  const std::uint32_t h = pixel_extent(height, scale);
  if (auto viewport = check_viewport(w, h); !viewport) return viewport;
  // Cairo draws straight into the bitmap's bytes, which are then reordered in place: one
  // buffer per frame, and a recycled bitmap costs no fresh memory.
  Bitmap& out = canvas.bitmap;
  Shown& shown = canvas.shown;
  // The canvas's last frame, when of the same size, is cleared only where it drew, or kept
  // where this one draws the same.
  const bool recycled = !canvas.drawn.all() && canvas.drawn.width() == w && canvas.drawn.height() == h &&
                        out.data.size() == std::size_t{w} * h * 4;
  std::vector<std::optional<PixelRect>> reaches;
  std::vector<OutlineBox> boxes(commands.size());
  std::optional<std::vector<PixelRect>> rects;
  if (recycled && shown.valid && shown.scale == scale && shown.width == w && shown.height == h)
    rects = changed_rects(shown, commands, reaches, boxes);
  shown.valid = false;  // until this frame is drawn
  out.width = w;
  out.height = h;
  size_bitmap(out, std::size_t{w} * h * 4);
  canvas.masks.start_frame();
  canvas.strokes.start_frame();
  canvas.pens.start_frame();
  bool clean = rects && redraw(commands, boxes, reaches, *rects, scale, canvas);
  if (!clean) {
    // Bounded before drawing, so that drawing finds the outline boxes; those the comparison
    // bounded before it gave up are kept.
    reaches.resize(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i)
      if (!reaches[i]) reaches[i] = reach(commands[i], scale, w, h, &boxes[i]);
    // A rectangle cairo failed in gets the whole frame, as it would have drawn it.
    auto drawn = draw_whole(commands, boxes, scale, recycled, canvas);
    if (!drawn) return std::unexpected(std::move(drawn.error()));
    clean = *drawn;
  }
  // The frame after compares with this one, unless something here cannot be bounded.
  shown.reaches.clear();
  for (const std::optional<PixelRect>& r : reaches) {
    if (!r) return {};
    shown.reaches.push_back(*r);
  }
  shown.commands = std::move(commands);
  shown.boxes = std::move(boxes);
  shown.scale = scale;
  shown.width = w;
  shown.height = h;
  shown.valid = clean;
  return {};
}

core::Result<Bitmap> rasterize(const RenderFrame& frame) {
  return rasterize_commands(frame.commands, frame.width, frame.height, 1.0f);
}

core::Result<Bitmap> rasterize_scaled(const RenderFrame& frame, float s) {
  return rasterize_commands(frame.commands, frame.width, frame.height, std::isnan(s) ? 1.0f : std::max(s, 1.0f));
}

}  // namespace morvanta::render
