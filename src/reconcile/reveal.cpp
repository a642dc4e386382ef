#include "reconcile/reveal.hpp"

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "reconcile/ease.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Vec2;

constexpr core::Color transparent{0, 0, 0, 0};

// NaN stays NaN, like the other clamps of the engine.
float clamp01(float v) {
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  return v;
}

bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) <= 0.000001f && std::fabs(a.y - b.y) <= 0.000001f; }

// The shared progress of item i: where its run from 0 to 1 stands at t.
struct Progress {
  float r0, r1, o0, o1, index;
  float at(float t) const { return clamp01(((r1 - r0) * ease(t) + r0 - index) * 0.25f); }
  float opacity(float t) const { return o0 + (o1 - o0) * t; }
};

core::Primitive placed(Animated<core::Path> path, const Animated<core::Style>& style, const Animated<Vec2>& position,
                       Animated<float> opacity) {
  core::Primitive primitive(core::geometry::still(std::move(path)));
  primitive.pos(position).style(style).opacity(std::move(opacity));
  return primitive;
}

// The cumulative length at every point: pen-down steps count, pen-up jumps do not.
void measure(Trace& trace) {
  for (std::size_t i = 1; i < trace.points.size(); ++i) {
    Trace::Point& point = trace.points[i];
    const Trace::Point& before = trace.points[i - 1];
    point.length = before.length;
    if (point.pen_down) {
      const float dx = point.at.x - before.at.x;
      const float dy = point.at.y - before.at.y;
      point.length += std::sqrt(dx * dx + dy * dy);
    }
  }
}

// Chords of at most about `step` along the control polygon, which is never shorter than the
// curve: 1 for a curve that short, 8 at most.
int chords_within(const std::array<Vec2, 4>& c, float step) {
  float polygon = 0;
  for (int i = 1; i < 4; ++i) polygon += std::hypot(c[i].x - c[i - 1].x, c[i].y - c[i - 1].y);
  const float chords = std::ceil(polygon / step);
  return chords >= 8 ? 8 : chords <= 1 ? 1 : static_cast<int>(chords);
}

}  // namespace

Trace flatten(const core::Path& path, float step) {
  Trace trace;
  std::optional<Vec2> contour_start;
  const auto add = [&](Vec2 at, bool pen_down) { trace.points.push_back({at, pen_down, 0}); };
  for (const core::Segment& segment : path.segments) {
    if (const auto* move = std::get_if<core::Move>(&segment)) {
      add(move->to, false);
      contour_start = move->to;
      continue;
    }
    if (std::holds_alternative<core::Close>(segment)) {
      if (contour_start) add(*contour_start, true);
      continue;
    }
    const std::array<Vec2, 4> cubic = core::cubic_form(segment);
    const Vec2 from = cubic[0];
    if (trace.points.empty() || !near(trace.points.back().at, from)) add(from, false);
    if (!contour_start) contour_start = from;
    if (const auto* line = std::get_if<core::Line>(&segment)) {
      add(line->to, true);
      continue;
    }
    const int chords = step > 0 ? chords_within(cubic, step) : 8;
    const float pieces = static_cast<float>(chords);
    for (int k = 1; k <= chords; ++k) add(core::bezier(cubic, static_cast<float>(k) / pieces), true);
  }
  measure(trace);
  return trace;
}

Trace lerp(const Trace& a, const Trace& b, float t) {
  Trace trace = a;
  for (std::size_t i = 0; i < trace.points.size(); ++i) {
    trace.points[i].at = core::lerp(a.points[i].at, b.points[i].at, t);
  }
  measure(trace);
  return trace;
}

core::Path leading_part(const Trace& trace, float distance) {
  core::Path path;
  path.segments.reserve(distance > 0 ? trace.points.size() : 1);
  const Trace::Point* previous = nullptr;
  for (const Trace::Point& point : trace.points) {
    if (!point.pen_down) {
      path.segments.push_back(core::Move{point.at});
      previous = &point;
      continue;
    }
    if (!previous) continue;
    if (point.length <= distance) {
      path.segments.push_back(core::Line{previous->at, point.at});
      previous = &point;
      continue;
    }
    const float span = point.length - previous->length;
    const float f = (distance - previous->length) / span;
    if (span > 0.000001f && f > 0) {
      const Vec2 a = previous->at;
      const Vec2 to{a.x + (point.at.x - a.x) * f, a.y + (point.at.y - a.y) * f};
      path.segments.push_back(core::Line{a, to});
    }
    break;
  }
  return path;
}

std::vector<core::Primitive> revealed(std::vector<RevealItem> items, float r0, float r1, float o0, float o1,
                                      float width, core::Color colour, const Animated<Vec2>& position) {
  std::vector<core::Primitive> out;
  const bool draw = width > 0;
  out.reserve(draw ? 2 * items.size() : items.size());
  const Animated<core::Style> trace_style(core::Style{transparent, colour, width});
  for (std::size_t i = 0; i < items.size(); ++i) {
    RevealItem& item = items[i];
    const Progress p{r0, r1, o0, o1, static_cast<float>(item.rank.value_or(i))};
    // Progress moves one way between the two ends, so the ends tell whether a primitive shows
    // at all during the event. One that never shows is left out: a long video keeps every
    // event's primitives, and most outlines stay hidden or whole through most events.
    const float start = p.at(0.0f), end = p.at(1.0f);
    if (!draw) {
      if (start <= 0.0f && end <= 0.0f) continue;
      out.push_back(placed(std::move(item.path), item.style, position,
                           Animated<float>::from_fn([p](float t) { return p.at(t) * p.opacity(t); })));
      continue;
    }
    // The trace is not begun at either end, or done at both (then faded out); the fill shows
    // only over the last 35 % of the run.
    const bool traced = !((start <= 0.0f && end <= 0.0f) || (start >= 1.0f && end >= 1.0f));
    const bool filled = !(start <= 0.65f && end <= 0.65f);
    if (!traced && !filled) continue;
    // Flattened once here; every frame only walks the points.
    std::shared_ptr<const Trace> trace;
    if (traced) trace = std::make_shared<const Trace>(flatten(item.path.at(0.0f)));
    if (filled) {
      out.push_back(placed(std::move(item.path), item.style, position, Animated<float>::from_fn([p](float t) {
                             return clamp01((p.at(t) - 0.65f) / 0.35f) * p.opacity(t);
                           })));
    }
    if (!traced) continue;
    // A finished trace has faded out (its opacity below is 0): it is not walked again.
    core::Primitive stroke(core::geometry::Path{Animated<core::Path>::from_fn([trace, p](float t) {
      const float progress = p.at(t);
      return leading_part(*trace, progress >= 1.0f ? 0.0f : progress * trace->length());
    })});
    stroke.pos(position).style(trace_style).opacity(Animated<float>::from_fn([p](float t) {
      return clamp01((1.0f - p.at(t)) / 0.35f) * p.opacity(t);
    }));
    out.push_back(std::move(stroke));
  }
  return out;
}

}  // namespace morvanta::reconcile
