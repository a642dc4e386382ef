#pragma once
// Outlines are filled by the non-zero rule; a path meant for the even-odd rule is turned into
// one that the non-zero rule fills the same way.
#include <optional>

#include "svg/tree.hpp"

namespace morvanta::svg {

// Reverses the contours that turn the same way as the nearest contour around them, keeping
// every curve; none when no contour needs it. Contours that cross each other cannot be mended
// this way and are left as they are, and so are paths of more than a few hundred contours.
std::optional<SvgGeometry> even_odd_as_non_zero(const SvgGeometry& geometry);

}  // namespace morvanta::svg
