#include "reconcile/geometry.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "reconcile/outline.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Geometry;
using core::Path;
namespace geom = core::geometry;

Geometry path_tween(Path from, Path to) {
  // An outline that holds still is built once rather than in every frame: a path tweened with
  // itself is its cubic form at every t.
  if (from == to) return geom::Path{Animated<Path>(core::lerp(std::move(from), to, 0))};
  return geom::Path{core::tween<Path>(Animated<Path>(std::move(from)), Animated<Path>(std::move(to)))};
}

// Same number of vertex values morphs the outline; otherwise the later outline shows throughout.
template <class Builder>
Geometry vertex_geometry(const core::Shape& from, const core::Shape& to, Builder build) {
  if (from.points.size() == to.points.size()) return path_tween(build(from), build(to));
  return geom::Path{Animated<Path>(build(to))};
}

}  // namespace

Geometry geometry(const kind::Circle&, const core::Shape& from, const core::Shape& to) {
  return geom::Circle{core::tween<float>(from.r, to.r)};
}

Geometry geometry(const kind::Rect&, const core::Shape& from, const core::Shape& to) {
  if (from.r > 0 || to.r > 0) return path_tween(round_rect_path(from), round_rect_path(to));
  return geom::Rect{core::tween<float>(from.w, to.w), core::tween<float>(from.h, to.h)};
}

Geometry geometry(const kind::Line&, const core::Shape& from, const core::Shape& to) {
  return path_tween(line_path(from), line_path(to));
}

Geometry line_geometry(Animated<core::Vec2> origin, Animated<core::Vec2> end) {
  return geom::Path{Animated<Path>::from_fn([origin = std::move(origin), end = std::move(end)](float t) {
    const core::Vec2 o = origin.at(t), e = end.at(t);
    Path path;
    path.segments.push_back(core::Line{{0, 0}, {e.x - o.x, e.y - o.y}});
    return path;
  })};
}

Geometry geometry(const kind::Polygon&, const core::Shape& from, const core::Shape& to) {
  return vertex_geometry(from, to, polygon_path);
}

Geometry geometry(const kind::Curve&, const core::Shape& from, const core::Shape& to) {
  return vertex_geometry(from, to, curve_path);
}

// The arc is rebuilt from the interpolated angles and radii at every t.
Geometry geometry(const kind::Arc&, const core::Shape& from, const core::Shape& to) {
  struct Ends {
    float start0, start1, end0, end1, rx0, rx1, ry0, ry1;
  };
  const Ends e{from.x2, to.x2, from.y2, to.y2, from.w / 2.0f, to.w / 2.0f, from.h / 2.0f, to.h / 2.0f};
  const bool pie = to.r > 0;
  return geom::Path{Animated<Path>::from_fn([e, pie](float t) {
    return arc_degrees(core::lerp(e.start0, e.start1, t), core::lerp(e.end0, e.end1, t), core::lerp(e.rx0, e.rx1, t),
                       core::lerp(e.ry0, e.ry1, t), pie);
  })};
}

// The later scene's characters first show in the next transition, where they are `from`.
Geometry geometry(const kind::Text& text, const core::Shape& from, const core::Shape& to) {
  return geom::Text{Animated<std::string>(from.text), core::tween<float>(from.size, to.size), true, text.face};
}

float fit_factor(float cw, float ch, float w, float h) {
  if (w <= 0 && h <= 0) return 1;
  constexpr float free_side = std::numeric_limits<float>::max();
  const float sx = w <= 0 ? free_side : w / cw;
  const float sy = h <= 0 ? free_side : h / ch;
  return std::fmin(sx, sy);  // takes sx when sy is NaN
}

core::Vec2 fitted_box(std::uint32_t pw, std::uint32_t ph, float w, float h) {
  const float width = pw == 0 ? 1.0f : static_cast<float>(pw);
  const float height = ph == 0 ? 1.0f : static_cast<float>(ph);
  if (w <= 0 && h <= 0) return {width, height};
  const float k = fit_factor(width, height, w, h);
  return {width * k, height * k};
}

}  // namespace morvanta::reconcile
