#pragma once
// A LaTeX formula typeset into glyph outlines.
#include <expected>
#include <string_view>

#include "core/glyph_block.hpp"
#include "core/value.hpp"
#include "math/formula_error.hpp"
#include "math/svg_import.hpp"

namespace morvanta::math {

// One glyph node per visible path of the typeset SVG, in document order, each filled with
// `colour`; the block's size is the extent of the outlines, in the SVG's user units.
std::expected<core::GlyphBlock, FormulaError> formula(std::string_view latex, core::Color colour);

// The same outlines with the colours typst painted them, in document order.
std::expected<std::vector<SvgPath>, FormulaError> formula_paths(std::string_view latex);

}  // namespace morvanta::math
