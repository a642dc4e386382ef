#pragma once
// Outlines of the plain kinds in the item's local coordinates (origin at the item's position).
#include "core/path.hpp"
#include "core/records.hpp"

namespace morvanta::reconcile {

// One line from the origin to (x2, y2), both relative to the item; no Move.
core::Path line_path(const core::Shape& shape);

// Nine segments clockwise from the top edge; the corner radius is clamped to half the shorter side.
core::Path round_rect_path(const core::Shape& shape);

// The vertices of `points` joined by lines; closed when w > 0.
core::Path polygon_path(const core::Shape& shape);

// A uniform Catmull-Rom spline through the vertices as cubic Béziers; closed when w > 0.
core::Path curve_path(const core::Shape& shape);

// An elliptical arc from angle `start` to `end` (radians, screen orientation) in eight cubic
// pieces; a pie wedge runs from the centre and back, closed.
core::Path arc_path(float start, float end, float rx, float ry, bool pie);

// The same with the shape's angles: degrees, 0 at the top, growing clockwise.
core::Path arc_degrees(float start, float end, float rx, float ry, bool pie);

// The arc of an "arc" shape at its own angles and radii; a wedge when `pie`.
core::Path arc_outline(const core::Shape& shape, bool pie);

}  // namespace morvanta::reconcile
