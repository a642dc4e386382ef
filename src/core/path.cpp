// Segment points, boxes, the cubic form, morphing and the two shape builders.
#include "core/path.hpp"

#include <algorithm>
#include <type_traits>

namespace morvanta::core {
namespace {

// Thirds as the single-precision constants the arithmetic is fixed to.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
// Control-point distance of a quarter circle per unit radius.
constexpr float kCircleK = 0.5522849f;

// End point used to collapse a missing tail: the last segment's end, the origin when there is none.
Vec2 end_point(const Path& path) { return path.segments.empty() ? Vec2{} : cubic_form(path.segments.back())[3]; }

}  // namespace

SharedPath::SharedPath() {
  static const auto empty = std::make_shared<const Path>();
  path_ = empty;
}

std::vector<Vec2> points(const Segment& segment) {
  std::vector<Vec2> out;
  out.reserve(4);
  for_each_point(segment, [&](Vec2 p) { out.push_back(p); });
  return out;
}

std::optional<Box> bounding_box(const Path& path) {
  std::optional<Box> box;
  for (const Segment& segment : path.segments) {
    for_each_point(segment, [&](Vec2 p) {
      if (!box) {
        box = Box{p.x, p.y, p.x, p.y};
        return;
      }
      // Strict comparisons: a NaN coordinate never replaces a bound.
      if (p.x < box->min_x) box->min_x = p.x;
      if (p.y < box->min_y) box->min_y = p.y;
      if (p.x > box->max_x) box->max_x = p.x;
      if (p.y > box->max_y) box->max_y = p.y;
    });
  }
  return box;
}

std::array<Vec2, 4> cubic_form(const Segment& segment) {
  return std::visit(
      [](const auto& s) -> std::array<Vec2, 4> {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Move>) {
          return {s.to, s.to, s.to, s.to};
        } else if constexpr (std::is_same_v<S, Line>) {
          // a + (b - a) * k is the Vec2 lerp rule, (b - a) * k + a.
          return {s.from, lerp(s.from, s.to, kThird), lerp(s.from, s.to, kTwoThirds), s.to};
        } else if constexpr (std::is_same_v<S, Quad>) {
          return {s.from, lerp(s.from, s.ctrl, kTwoThirds), lerp(s.to, s.ctrl, kTwoThirds), s.to};
        } else if constexpr (std::is_same_v<S, Cubic>) {
          return {s.from, s.ctrl1, s.ctrl2, s.to};
        } else {
          return {};
        }
      },
      segment);
}

Path lerp(Path a, Path b, float t) {
  const std::size_t n = std::max(a.segments.size(), b.segments.size());
  const Vec2 a_end = end_point(a);
  const Vec2 b_end = end_point(b);
  const auto form = [](const Path& p, std::size_t i, Vec2 end) {
    return i < p.segments.size() ? cubic_form(p.segments[i]) : std::array<Vec2, 4>{end, end, end, end};
  };
  Path out;
  out.closed = a.closed && b.closed;
  out.segments.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto pa = form(a, i, a_end);
    const auto pb = form(b, i, b_end);
    out.segments.push_back(
        Cubic{lerp(pa[0], pb[0], t), lerp(pa[1], pb[1], t), lerp(pa[2], pb[2], t), lerp(pa[3], pb[3], t)});
  }
  return out;
}

Path circle_path(float cx, float cy, float r) {
  const float d = kCircleK * r;
  // Starts at angle 0 (rightmost) and runs clockwise on screen: bottom, left, top.
  return Path{{
                  Cubic{{cx + r, cy}, {cx + r, cy + d}, {cx + d, cy + r}, {cx, cy + r}},
                  Cubic{{cx, cy + r}, {cx - d, cy + r}, {cx - r, cy + d}, {cx - r, cy}},
                  Cubic{{cx - r, cy}, {cx - r, cy - d}, {cx - d, cy - r}, {cx, cy - r}},
                  Cubic{{cx, cy - r}, {cx + d, cy - r}, {cx + r, cy - d}, {cx + r, cy}},
              },
              true};
}

Path rect_path(float x, float y, float w, float h) {
  const Vec2 tl{x, y}, tr{x + w, y}, br{x + w, y + h}, bl{x, y + h};
  return Path{{Line{tl, tr}, Line{tr, br}, Line{br, bl}, Line{bl, tl}}, true};
}

}  // namespace morvanta::core
