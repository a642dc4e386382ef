#pragma once
// The animated geometry of a plain item over a transition, and fitting content into a box.
#include <cstdint>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// Geometry of an item of a plain kind moving from `from` (t = 0) to `to` (t = 1).
core::Geometry geometry(const kind::Rect&, const core::Shape& from, const core::Shape& to);
core::Geometry geometry(const kind::Circle&, const core::Shape& from, const core::Shape& to);
core::Geometry geometry(const kind::Text&, const core::Shape& from, const core::Shape& to);
core::Geometry geometry(const kind::Line&, const core::Shape& from, const core::Shape& to);
// A line from the moving `origin` to an `end` that travels on a path of its own.
core::Geometry line_geometry(core::Animated<core::Vec2> origin, core::Animated<core::Vec2> end);
core::Geometry geometry(const kind::Polygon&, const core::Shape& from, const core::Shape& to);
core::Geometry geometry(const kind::Curve&, const core::Shape& from, const core::Shape& to);
core::Geometry geometry(const kind::Arc&, const core::Shape& from, const core::Shape& to);

// Uniform scale that fits cw x ch content inside a w x h box; a box side <= 0 is left free.
float fit_factor(float cw, float ch, float w, float h);

// Drawn size of a pw x ph picture in a w x h box (zero pixel sizes count as 1).
core::Vec2 fitted_box(std::uint32_t pw, std::uint32_t ph, float w, float h);

}  // namespace morvanta::reconcile
