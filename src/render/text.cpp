// Text commands: shaped glyph outlines drawn as paths, or the per-character fallback.
#include <variant>

#include "glyph/fallback.hpp"
#include "glyph/runs.hpp"
#include "render/draw.hpp"
#include "render/text_fallback.hpp"

namespace morvanta::render {
namespace {

void translate(core::Path& path, core::Vec2 by) {
  const auto move = [by](core::Vec2& p) { p = {p.x + by.x, p.y + by.y}; };
  for (core::Segment& segment : path.segments) {
    std::visit(
        [&](auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, core::Move>) {
            move(s.to);
          } else if constexpr (std::is_same_v<S, core::Line>) {
            move(s.from), move(s.to);
          } else if constexpr (std::is_same_v<S, core::Quad>) {
            move(s.from), move(s.ctrl), move(s.to);
          } else if constexpr (std::is_same_v<S, core::Cubic>) {
            move(s.from), move(s.ctrl1), move(s.ctrl2), move(s.to);
          }
        },
        segment);
  }
}

void draw_runs(cairo_t* cr, const std::vector<glyph::ShapedRun>& runs, bool centered, float x, float y) {
  if (centered) x = x - glyph::total_width(runs) / 2;
  for (const glyph::ShapedRun& run : runs) {
    for (const core::PathNode& node : run.glyphs) {
      core::ConcretePath glyph = core::resolve(node, 0.0f);
      translate(glyph.path, {x, y});
      render_path(cr, glyph.path, glyph.fill, glyph.stroke, glyph.stroke_width);
    }
    x = x + run.width;
  }
}

// Writes into the pixels of cr's target, which must be an ARGB32 image.
void draw_fallback(cairo_t* cr, std::string_view text, core::Color color, bool centered, float x, float y,
                   float size) {
  const fonts::FontId primary_id = fonts::FontRegistry::char_font(U'A');
  const auto primary = glyph::parse_font(primary_id);
  if (!primary) return;
  const auto secondary = glyph::secondary_font(primary_id);
  cairo_surface_t* surface = cairo_get_target(cr);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return;
  }
  cairo_surface_flush(surface);
  const PixelTarget target{cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                           cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)};
  if (target.data == nullptr) return;
  draw_fallback_text(target, *primary, secondary ? &*secondary : nullptr, text, color, centered, x, y, size);
  cairo_surface_mark_dirty(surface);
}

}  // namespace

void render_text(cairo_t* cr, std::string_view text, core::Color color, bool centered, float x, float y, float size) {
  const auto runs = glyph::shaped_runs(text, color, size);
  if (runs && !runs->empty()) {
    draw_runs(cr, *runs, centered, x, y);
  } else {
    draw_fallback(cr, text, color, centered, x, y, size);
  }
}

}  // namespace morvanta::render
