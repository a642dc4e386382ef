// Text commands: shaped glyph outlines drawn as paths, or the per-character fallback.
#include <variant>

#include "glyph/fallback.hpp"
#include "glyph/outline_cache.hpp"
#include "render/draw.hpp"
#include "render/text_fallback.hpp"

namespace morvanta::render {
namespace {

// Glyph nodes carry the text colour as their fill and keep the default stroke of a path
// node (white, width 0): only a fill is drawn.
void draw_runs(cairo_t* cr, const glyph::TextOutlines& text, core::Color color, bool centered, float x, float y,
               Damage* damage) {
  if (centered) x = x - text.width / 2;
  for (const glyph::RunOutlines& run : text.runs) {
    for (const core::Path& glyph : run.glyphs)
      render_path(cr, glyph, color, core::Color{1, 1, 1, 1}, 0.0f, {x, y}, damage);
    x = x + run.width;
  }
}

// Writes into the pixels of cr's target, which must be an ARGB32 image.
void draw_fallback(cairo_t* cr, std::string_view text, core::Color color, bool centered, float x, float y, float size,
                   core::Face face) {
  const fonts::FontId primary_id = fonts::FontRegistry::char_font(U'A', face);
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

void render_text(cairo_t* cr, std::string_view text, core::Color color, bool centered, float x, float y, float size,
                 core::Face face, Damage* damage) {
  const auto outlines = glyph::text_outlines(text, size, face);
  if (!outlines->runs.empty()) {
    draw_runs(cr, *outlines, color, centered, x, y, damage);
  } else {
    // Only text the carried fonts cannot shape comes here: too rare to bound glyph by glyph.
    if (damage && !text.empty()) damage->mark_all();
    draw_fallback(cr, text, color, centered, x, y, size, face);
  }
}

}  // namespace morvanta::render
