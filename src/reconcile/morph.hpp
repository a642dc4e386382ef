#pragma once
// A formula whose LaTeX changes between two scenes, drawn as the earlier glyphs turning into
// the later ones: glyphs found in both travel, the others fade out and in.
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/formula.hpp"
#include "reconcile/primitives.hpp"

namespace morvanta::reconcile {

// True when the transition from `from` to `to` is a morph: the later shape asks for one and
// the glyphs differ (another LaTeX, or another item's formula).
bool is_morph(const core::Shape& from, const core::Shape& to);

// Over the transition, glyphs matched by `match_glyphs` travel whole from their place in the
// earlier formula to their place in the later one, each along the item's route, with their
// colour and size interpolated; unmatched earlier glyphs fade out over the first half, later
// ones fade in (or, with a draw width, are traced in) over the second half. When `from` is
// another item's shape, that item still draws its own glyphs: only the travelling copies and
// the new glyphs are drawn here.
core::Result<std::vector<core::Primitive>> morphed(const FormulaOutlines& before, const FormulaOutlines& after,
                                                   const core::Shape& from, const core::Shape& to,
                                                   const ItemAnimation& item);

}  // namespace morvanta::reconcile
