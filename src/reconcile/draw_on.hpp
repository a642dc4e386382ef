#pragma once
// Plain items drawn on along their outline, as by a pen: the `trace` of a shape is the fraction
// of its outline drawn, eased between the two scenes of a transition.
#include <optional>
#include <string>
#include <vector>

#include "core/scene.hpp"
#include "reconcile/kind.hpp"
#include "reconcile/primitives.hpp"

namespace morvanta::reconcile {

// The message for a trace that is not a fraction from 0 to 1 (NaN included), or that is set on
// a kind without an outline to draw; none when the shape is fine.
std::optional<std::string> trace_error(const Item& item);

// True when the item is not whole at one end of the transition (a trace below 1).
bool traced(const core::Shape& from, const core::Shape& to);

// The item's plain primitive drawn on: the primitive itself, shown once its outline has been
// drawn (filled items fade their fill in over the last 35 % of the run, as formulas do), then
// the pen's stroke along the leading part of the outline. Where the trace is 1 the first
// primitive is the plain one unchanged and the stroke shows nothing.
std::vector<core::Primitive> drawn_on(core::Primitive plain, const Item& from, const Item& to,
                                      const ItemAnimation& item);

}  // namespace morvanta::reconcile
