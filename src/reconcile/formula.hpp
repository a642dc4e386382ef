#pragma once
// Formula items: LaTeX typeset once per process into glyph outlines.
#include <memory>
#include <string_view>
#include <vector>

#include "core/path.hpp"
#include "core/value.hpp"

namespace morvanta::reconcile {

// Glyph outlines in the typeset SVG's units, centred on the origin, in left-edge order.
using FormulaOutlines = std::vector<core::Path>;

// The outlines of `latex`, typeset on first use and shared afterwards; the same text is
// typeset once per process. Fails with the message the user sees.
core::Result<std::shared_ptr<const FormulaOutlines>> formula_glyphs(std::string_view latex);

// Width and height of the formula's outlines times `scale`.
core::Result<core::Vec2> formula_size(std::string_view latex, float scale);

// Width and height of the joint bounding box of outlines (0 x 0 without one).
core::Vec2 extent_of(const FormulaOutlines& outlines);

}  // namespace morvanta::reconcile
