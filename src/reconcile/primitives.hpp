#pragma once
// One item of a transition turned into the primitives that draw it.
#include <functional>
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// The way the item travels, between any two points: its motion path for this transition.
using Route = std::function<core::Result<core::Animated<core::Vec2>>(core::Vec2 a, core::Vec2 b)>;

// What every kind shares over the transition: placement, paint and opacity.
struct ItemAnimation {
  core::Animated<core::Vec2> pos;
  core::Animated<core::Style> style;
  core::Animated<float> opacity;
  core::Animated<core::Vec2> scale;
  core::Animated<float> rotate;
  core::Pivot pivot = core::Pivot::Center;
  Route route;  // valid while the rules it was built from are
};

// Places and paints a primitive with the item's shared values.
void apply(core::Primitive& primitive, const ItemAnimation& item);

// The item's primitives in drawing order, animating from `from` (t = 0) to `to` (t = 1).
// The later shape's `span` and `motion`, when present, time and route this transition.
core::Result<std::vector<core::Primitive>> primitives(const Item& from, const Item& to,
                                                      const std::vector<core::MotionRule>& rules);

// The same for shapes not decoded yet; an unknown kind fails with its message.
core::Result<std::vector<core::Primitive>> primitives(const core::Shape& from, const core::Shape& to,
                                                      const std::vector<core::MotionRule>& rules);

}  // namespace morvanta::reconcile
