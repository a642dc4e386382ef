// Text commands: shaped glyph outlines drawn as paths, or the per-character fallback.
#include <optional>
#include <variant>

#include "glyph/fallback.hpp"
#include "glyph/outline_cache.hpp"
#include "render/draw.hpp"
#include "render/mask_cache.hpp"
#include "render/paint.hpp"
#include "render/text_fallback.hpp"

namespace morvanta::render {
namespace {

// The glyph with every point moved by `by` in single precision, as render_path moves them.
core::Path placed(const core::Path& glyph, core::Vec2 by) {
  core::Path out = glyph;
  core::map_points(out, [by](core::Vec2 p) { return core::Vec2{p.x + by.x, p.y + by.y}; });
  return out;
}

// A glyph filled from its kept mask when the cache has one; false when it is to be filled.
// Glyphs are composited one at a time, in order, as filling them one after another blends them.
bool from_mask(cairo_t* cr, const core::Path& glyph, core::Vec2 at, core::Color color, Damage* damage,
               MaskCache& masks) {
  const core::SharedPath path = placed(glyph, at);
  const std::optional<core::Box> box = drawable_box(*path);
  if (!box) return true;  // drawn as nothing either way
  const std::optional<MaskCache::Mask> mask = masks.find(cr, path, *box);
  if (!mask) return false;
  if (damage) damage->mark(box->min_x, box->min_y, box->max_x, box->max_y);
  masks.composite(cr, std::span(&*mask, 1), usable(color));
  return true;
}

// Glyph nodes carry the text colour as their fill and keep the default stroke of a path
// node (white, width 0): only a fill is drawn.
void draw_runs(cairo_t* cr, const glyph::TextOutlines& text, core::Color color, bool centered, float x, float y,
               Damage* damage, MaskCache* masks) {
  if (centered) x = x - text.width / 2;
  // Only opaque paint: through a mask, translucent paint may round a pixel otherwise than
  // filling does.
  const bool opaque = usable(color).a >= 1.0f;
  for (const glyph::RunOutlines& run : text.runs) {
    for (const core::Path& glyph : run.glyphs) {
      if (opaque && masks && from_mask(cr, glyph, {x, y}, color, damage, *masks)) continue;
      render_path(cr, glyph, color, core::Color{1, 1, 1, 1}, 0.0f, {x, y}, damage);
    }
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
                 core::Face face, Damage* damage, MaskCache* masks) {
  const auto outlines = glyph::text_outlines(text, size, face);
  if (!outlines->runs.empty()) {
    draw_runs(cr, *outlines, color, centered, x, y, damage, masks);
  } else {
    // Only text the carried fonts cannot shape comes here: too rare to bound glyph by glyph.
    if (damage && !text.empty()) damage->mark_all();
    draw_fallback(cr, text, color, centered, x, y, size, face);
  }
}

}  // namespace morvanta::render
