#pragma once
// Drawing primitives shared by the rasterizer and text drawing.
#include <cairo.h>

#include <optional>
#include <string_view>

#include "core/face.hpp"
#include "core/path.hpp"
#include "render/damage.hpp"

namespace morvanta::render {

class MaskCache;

// Draws path into cr under cr's current matrix (the transform): a non-zero winding fill
// with fill, then a butt/miter (limit 4) stroke of stroke_width with stroke. Every point is
// first moved by offset (single-precision sums), as if the path had been translated.
// What may be touched is marked in damage, when given.
void render_path(cairo_t* cr, const core::Path& path, core::Color fill, core::Color stroke, float stroke_width,
                 core::Vec2 offset = {}, Damage* damage = nullptr);

// The drawing state every context starts from: painting over, anti-aliased, curves
// flattened to a quarter pixel.
void prepare_context(cairo_t* cr);

// Whether path has a point and every point is finite (cairo would draw garbage otherwise).
bool drawable(const core::Path& path);
// The box of a drawable path's points, found in the same pass; nothing when not drawable.
std::optional<core::Box> drawable_box(const core::Path& path);

// Draws one line of text. x, y (baseline left end, or its centre when centered) and size
// are already multiplied by the frame scale; glyphs are drawn under the identity matrix,
// from masks kept in `masks` when given (a label stays put over many frames).
void render_text(cairo_t* cr, std::string_view text, core::Color color, bool centered, float x, float y, float size,
                 core::Face face = core::Face::Mono, Damage* damage = nullptr, MaskCache* masks = nullptr);

}  // namespace morvanta::render
