#pragma once
// A LaTeX formula typeset into glyph outlines.
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "core/glyph_block.hpp"
#include "core/value.hpp"
#include "svg/formula_error.hpp"
#include "svg/import.hpp"

namespace morvanta::tex {

// One glyph node per visible path of the typeset SVG, in document order, each filled with
// `colour`; the block's size is the extent of the outlines, in the SVG's user units.
std::expected<core::GlyphBlock, svg::FormulaError> formula(std::string_view latex, core::Color colour);

// The same outlines with the colours typst painted them, in document order. A formula missing
// from the cache is typeset with the remembered ones (expect_formula).
std::expected<std::vector<svg::SvgPath>, svg::FormulaError> formula_paths(std::string_view latex);

// Remembers a formula the explanation being written will draw (LaTeX the converter rejects is
// not remembered). A formula typeset before the render, to be measured or searched for a part,
// takes the remembered ones missing from the cache into its typst run as further pages: the
// render then finds them typeset, and measuring costs no run of its own.
void expect_formula(std::string_view latex);

// What typeset_ahead does with the remembered formulas: typesets them along when it runs typst
// anyway, or forgets them (a render, which typesets what it draws, ends the writing).
enum class Expected { along, forgotten };

// Typesets those of the formulas that are not in the disk cache yet, together (typst_compile_all),
// so that `formula` and `formula_paths` read each from the cache afterwards. LaTeX the converter
// rejects and formulas typst refuses are left for those to report.
void typeset_ahead(std::span<const std::string> latex, Expected expected);

}  // namespace morvanta::tex
