#pragma once
// Colours, outline style and pivots of shapes.
#include <string_view>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "core/value.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// A palette name or #rrggbb.
core::Result<core::Color> parse_color(std::string_view name);

// "" or "center", "top", "bottom", "left", "right".
core::Result<core::Pivot> pivot_of(std::string_view name);

// Fill, outline colour and outline width of one shape of the given kind.
core::Result<core::Style> style(const core::Shape& shape, const Kind& kind);

// The same for a shape not decoded yet; an unknown kind fails with its message.
core::Result<core::Style> style(const core::Shape& shape);

// Own colours (a drawing's, a formula's coloured glyphs) are painted as given, without an outline.
core::Style own_paint(core::Color colour);

}  // namespace morvanta::reconcile
