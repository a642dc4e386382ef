#pragma once
// Formula items: LaTeX typeset once per process into glyph outlines.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/animated.hpp"
#include "core/path.hpp"
#include "core/value.hpp"
#include "reconcile/sized_outlines.hpp"

namespace morvanta::reconcile {

// Glyph outlines in the typeset SVG's units, centred on the origin, in left-edge order, each
// with the colour the LaTeX asked for (none where it asked for none: the item's colour).
struct FormulaOutlines {
  std::vector<core::Path> paths;
  std::vector<std::optional<core::Color>> inks;
  friend bool operator==(const FormulaOutlines&, const FormulaOutlines&) = default;
};

// The outlines of `latex`, typeset on first use and shared afterwards; the same text is
// typeset once per process. Fails with the message the user sees.
core::Result<std::shared_ptr<const FormulaOutlines>> formula_glyphs(std::string_view latex);

// Whether `latex` converts to Typst markup, without typesetting it: the message the render
// would give for LaTeX it cannot read (typst's own failures show only when it typesets).
core::Result<void> check_latex(std::string_view latex);

// Width and height of the formula's outlines times `scale`.
core::Result<core::Vec2> formula_size(std::string_view latex, float scale);

// Width and height of the joint bounding box of outlines (0 x 0 without one).
core::Vec2 extent_of(const FormulaOutlines& outlines);

// One place of a part inside a formula: its glyphs (indices into the formula's outlines, in
// the part's own order) and their joint box, in the formula's units around its centre.
struct FormulaPart {
  std::vector<std::size_t> glyphs;
  core::Box box;
  friend bool operator==(const FormulaPart&, const FormulaPart&) = default;
};

// Every place where `part`, typeset alone, shows inside `latex`, from left to right (then top
// to bottom); none when it is not there. Fails when either does not typeset.
core::Result<std::vector<FormulaPart>> formula_parts(std::string_view latex, std::string_view part);

// The formula's glyphs times `size`, shared with every transition drawing the same formula
// at the same size while another still holds them.
using SizedGlyphs = SizedOutlines;
std::shared_ptr<const SizedGlyphs> sized_glyphs(std::string_view latex, const FormulaOutlines& outlines,
                                                float size);

}  // namespace morvanta::reconcile
