#pragma once
// Shape records for the reconcile tests: a visible, unscaled red item of the given kind.
#include <string>

#include "core/records.hpp"

namespace morvanta::reconcile::testing {

inline core::Shape shape(std::string kind, std::string item, float x = 0, float y = 0) {
  core::Shape s;
  s.item = std::move(item);
  s.kind = std::move(kind);
  s.x = x;
  s.y = y;
  s.color = "red";
  s.opacity = 1;
  s.scale_x = 1;
  s.scale_y = 1;
  return s;
}

}  // namespace morvanta::reconcile::testing
