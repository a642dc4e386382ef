#pragma once
// Point-wise work over whole outlines: moving and scaling every point, and joint boxes.
#include <optional>
#include <type_traits>
#include <variant>

#include "core/path.hpp"

namespace morvanta::reconcile {

using core::map_points;

// Every point multiplied by k.
inline core::Path scaled(core::Path path, float k) {
  map_points(path, [k](core::Vec2 p) { return core::Vec2{p.x * k, p.y * k}; });
  return path;
}

// The box around the boxes of all outlines; outlines without a box are skipped.
template <class Range, class PathOf>
std::optional<core::Box> joint_box(const Range& elements, PathOf path_of) {
  std::optional<core::Box> joint;
  for (const auto& element : elements) {
    const std::optional<core::Box> box = core::bounding_box(path_of(element));
    if (!box) continue;
    if (!joint) {
      joint = box;
      continue;
    }
    if (box->min_x < joint->min_x) joint->min_x = box->min_x;
    if (box->min_y < joint->min_y) joint->min_y = box->min_y;
    if (box->max_x > joint->max_x) joint->max_x = box->max_x;
    if (box->max_y > joint->max_y) joint->max_y = box->max_y;
  }
  return joint;
}

inline std::optional<core::Box> joint_box(const std::vector<core::Path>& paths) {
  return joint_box(paths, [](const core::Path& path) -> const core::Path& { return path; });
}

}  // namespace morvanta::reconcile
