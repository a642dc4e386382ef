#pragma once
// The area a stroke covers, as a path to fill.
#include <optional>

#include "svg/tree.hpp"

namespace morvanta::svg {

// The outline of a stroke of `width` along `geometry`: butt caps, miter joins with limit 4,
// no dashes. Curves are flattened to within `tolerance`, in the geometry's own units. The
// result is closed contours of lines, filled by the non-zero rule; none when it cannot be made.
std::optional<SvgGeometry> stroke_outline(const SvgGeometry& geometry, double width, double tolerance);

}  // namespace morvanta::svg
