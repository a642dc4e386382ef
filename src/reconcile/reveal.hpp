#pragma once
// Formulas and drawings shown outline by outline: fading in one after another, or traced like
// handwriting and then filled.
#include <cstddef>
#include <optional>
#include <vector>

#include "core/animated.hpp"
#include "core/path.hpp"
#include "core/scene.hpp"

namespace morvanta::reconcile {

// One outline to reveal, in the item's local coordinates, with its paint.
struct RevealItem {
  core::Animated<core::Path> path;  // constant
  core::Animated<core::Style> style;
  std::optional<std::size_t> rank;  // its turn in the reveal; absent: its place in the list
};

// Reveal amounts r0 -> r1 over the transition (eased): the item of rank i shows over the
// amounts i to i + 4. Opacity runs linearly from o0 to o1. With width <= 0 each item fades in (one
// primitive each); otherwise each is traced with a `width` wide line in `colour` that hands
// over to the fill during the last 35 % of its run (fill, then trace). A primitive that would
// show nothing all through the transition (a fill or trace not begun, a trace done) is left out.
std::vector<core::Primitive> revealed(std::vector<RevealItem> items, float r0, float r1, float o0, float o1,
                                      float width, core::Color colour, const core::Animated<core::Vec2>& position);

// An outline flattened for tracing: points with a pen-up flag and the length drawn up to each.
struct Trace {
  struct Point {
    core::Vec2 at;
    bool pen_down = false;
    float length = 0;  // cumulative, counting pen-down steps only
    friend bool operator==(const Point&, const Point&) = default;
  };
  std::vector<Point> points;
  float length() const { return points.empty() ? 0.0f : points.back().length; }
};

// Lines stay lines; curves become 8 chords on their cubic form, or with `step` > 0 fewer where
// 8 would be shorter than it (long outlines of tiny curves); Close returns to the contour start.
Trace flatten(const core::Path& path, float step = 0);

// Point by point from `a` (t = 0) to `b` (t = 1), measured again; the two traces have the same
// points with the same pen flags.
Trace lerp(const Trace& a, const Trace& b, float t);

// The open path drawn along the trace up to `distance`.
core::Path leading_part(const Trace& trace, float distance);

}  // namespace morvanta::reconcile
