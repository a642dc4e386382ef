#pragma once
// The area a stroke covers, as a path to fill.
#include <optional>

#include "svg/tree.hpp"

namespace morvanta::svg {

// The outline of a stroke of `width` along `geometry`, with the caps, joins and dashes of
// `shape` (by default butt caps, miter joins with limit 4, no dashes). Curves and round parts
// are flattened to within `tolerance`, in the geometry's own units. The result is closed
// contours of lines, filled by the non-zero rule; none when it cannot be made. Bevel joins cut
// the corner off between the two sides' ends; miters past their limit are squared off at half
// the width from the corner.
std::optional<SvgGeometry> stroke_outline(const SvgGeometry& geometry, double width, double tolerance,
                                          const StrokeShape& shape = {});

}  // namespace morvanta::svg
