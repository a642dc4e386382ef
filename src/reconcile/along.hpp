#pragma once
// An item travelling through given points on its way between two scenes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/animated.hpp"
#include "core/value.hpp"

namespace morvanta::reconcile {

// The message for an `along` list that is not finite x, y pairs; none when it is.
std::optional<std::string> along_error(const std::vector<float>& values, std::string_view item);

// The item's origin over the transition: from `a` through the points (x0, y0, x1, y1, …,
// each moved by `offset`) to `b`, at the eased fraction of the polyline's length. The ends
// are exactly `a` at t = 0 and `b` at t = 1, even when `a` = `b` (a loop).
core::Animated<core::Vec2> along_path(const std::vector<float>& values, core::Vec2 offset, core::Vec2 a,
                                      core::Vec2 b);

}  // namespace morvanta::reconcile
