/*
 * Builds the outlines of the plain shape kinds as paths in item-local coordinates. Polygon and
 * curve vertices come from the shape's flat points list, offset by the shape's position. Lines run
 * from the origin to the end point, rounded rectangles are centred on the origin, and arcs are
 * split into eight cubic pieces. Each builder reads only the shape and returns a new Path. The w
 * field decides whether polygons and curves close, and arc angles are turned from degrees measured
 * from the top into radians before the shared arc builder runs.
 */
#include "reconcile/outline.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace morvanta::reconcile {

namespace {

using core::Cubic;
using core::Line;
using core::Move;
using core::Path;
using core::Vec2;

// Vertex pairs relative to the shape's own position; a trailing odd value is ignored.
std::vector<Vec2> vertices(const core::Shape& shape) {
  std::vector<Vec2> out;
  out.reserve(shape.points.size() / 2);
  // Testing i + 1 < size, rather than i < size - 1, cannot wrap on an empty list; with five
  // values, the pairs (0,1) and (2,3) are read and the fifth value is dropped.
  for (std::size_t i = 0; i + 1 < shape.points.size(); i += 2) {
    out.push_back({shape.points[i] - shape.x, shape.points[i + 1] - shape.y});
  }
  return out;
}

// Here w acts as a flag: any positive width closes the polygon or curve, while zero, a negative
// value or NaN leaves it open.
bool closes(const core::Shape& shape) { return shape.w > 0; }

constexpr float degrees_to_radians = 0.017453292f;
constexpr float quarter_turn = 1.5707964f;

}  // namespace

Path line_path(const core::Shape& shape) {
  Path path;
  // The segment starts at the local origin, which is the item's own (x, y), so no Move is emitted
  // ahead of it.
  path.segments.push_back(Line{{0, 0}, {shape.x2 - shape.x, shape.y2 - shape.y}});
  return path;
}

Path round_rect_path(const core::Shape& shape) {
  const float a = shape.w / 2.0f;
  const float b = shape.h / 2.0f;
  // fmin and fmax skip a NaN operand: a NaN radius gives square corners.
  const float q = std::fmin(std::fmin(a, b), std::fmax(shape.r, 0.0f));
  // Each corner point sits q in from a corner along one edge; w = 100, h = 40, r = 30 gives a =
  // 50, b = 20, q = 20, so both side edges shrink to zero length.
  const Vec2 top_left{q - a, -b};
  const Vec2 top_right{a - q, -b};
  const Vec2 right_top{a, q - b};
  const Vec2 right_bottom{a, b - q};
  const Vec2 bottom_right{a - q, b};
  const Vec2 bottom_left{q - a, b};
  const Vec2 left_bottom{-a, b - q};
  const Vec2 left_top{-a, q - b};
  Path path;
  // Each corner is a quadratic whose control point is the sharp corner itself, and the last quad
  // ends at the Move point, so the outline meets itself without a gap.
  path.segments = {
      Move{top_left},
      Line{top_left, top_right},
      core::Quad{top_right, {a, -b}, right_top},
      Line{right_top, right_bottom},
      core::Quad{right_bottom, {a, b}, bottom_right},
      Line{bottom_right, bottom_left},
      core::Quad{bottom_left, {-a, b}, left_bottom},
      Line{left_bottom, left_top},
      core::Quad{left_top, {-a, -b}, top_left},
  };
  path.closed = true;
  return path;
}

Path polygon_path(const core::Shape& shape) {
  const std::vector<Vec2> v = vertices(shape);
  Path path;
  path.closed = closes(shape);
  // With no vertices the path is empty but still carries the closed flag.
  if (v.empty()) return path;
  path.segments.reserve(v.size() + 1);
  path.segments.push_back(Move{v.front()});
  for (std::size_t i = 1; i < v.size(); ++i) path.segments.push_back(Line{v[i - 1], v[i]});
  // Closing adds an explicit edge back to the first vertex; a single vertex that closes gets a
  // zero-length line.
  if (path.closed) path.segments.push_back(Line{v.back(), v.front()});
  return path;
}

Path curve_path(const core::Shape& shape) {
  const std::vector<Vec2> v = vertices(shape);
  Path path;
  path.closed = closes(shape);
  // A single vertex has no neighbour to reflect against, so fewer than two vertices give an empty
  // path.
  if (v.size() < 2) return path;
  const auto n = static_cast<std::ptrdiff_t>(v.size());
  // Closed curves wrap around; open ones reflect the end points so the spline leaves them
  // heading at the next vertex.
  const auto at = [&](std::ptrdiff_t k) -> Vec2 {
    // The double modulo keeps negative indices in range: with n = 4, k = -1 gives ((-1 % 4) + 4) %
    // 4 = 3.
    if (path.closed) return v[static_cast<std::size_t>(((k % n) + n) % n)];
    // With v[0] = (0,0) and v[1] = (10,0), the phantom point before the start is (-10,0).
    if (k < 0) return {2.0f * v[0].x - v[1].x, 2.0f * v[0].y - v[1].y};
    if (k >= n) return {2.0f * v[n - 1].x - v[n - 2].x, 2.0f * v[n - 1].y - v[n - 2].y};
    return v[static_cast<std::size_t>(k)];
  };
  // A closed curve has one span per vertex, the last one returning to v[0]; an open curve has one
  // fewer.
  const std::ptrdiff_t m = path.closed ? n : n - 1;
  path.segments.reserve(static_cast<std::size_t>(m) + 1);
  path.segments.push_back(Move{v[0]});
  for (std::ptrdiff_t i = 0; i < m; ++i) {
    const Vec2 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // The Catmull-Rom tangent (p2 - p0) / 2, divided by three, becomes a Bézier handle a sixth of
    // the neighbour-to-neighbour chord long.
    const Vec2 c1{p1.x + (p2.x - p0.x) / 6.0f, p1.y + (p2.y - p0.y) / 6.0f};
    const Vec2 c2{p2.x - (p3.x - p1.x) / 6.0f, p2.y - (p3.y - p1.y) / 6.0f};
    path.segments.push_back(Cubic{p1, c1, c2, p2});
  }
  return path;
}

Path arc_path(float start, float end, float rx, float ry, bool pie) {
  // The sweep is split into eight equal steps. A negative sweep runs the other way, and start =
  // end gives eight degenerate pieces.
  const float step = (end - start) * 0.125f;
  // Handles of length 4/3 · tan(step / 4) along the tangent are the usual cubic approximation of a
  // circular step; scaling both point and tangent by rx and ry carries it onto the ellipse.
  const float k = std::tan(0.25f * step) * 1.3333334f;
  const auto point = [&](float angle) { return Vec2{std::cos(angle) * rx, std::sin(angle) * ry}; };
  const auto tangent = [&](float angle) { return Vec2{-std::sin(angle) * rx, std::cos(angle) * ry}; };
  const Vec2 centre{0, 0};
  Path path;
  // Eight cubics and a Move, plus the two spokes when the arc is a wedge.
  path.segments.reserve(pie ? 11 : 9);
  Vec2 from = point(start);
  if (pie) {
    path.segments.push_back(Move{centre});
    path.segments.push_back(Line{centre, from});
  } else {
    path.segments.push_back(Move{from});
  }
  float angle = start;
  for (int j = 0; j < 8; ++j) {
    const float next = angle + step;
    const Vec2 to = point(next);
    const Vec2 t0 = tangent(angle);
    const Vec2 t1 = tangent(next);
    path.segments.push_back(Cubic{from, {from.x + k * t0.x, from.y + k * t0.y}, {to.x - k * t1.x, to.y - k * t1.y}, to});
    from = to;
    angle = next;
  }
  // Only a wedge returns to the centre and is marked closed; a plain arc stays open.
  if (pie) path.segments.push_back(Line{from, centre});
  path.closed = pie;
  return path;
}

// For example, start = 90 becomes 0 radians and points to the right; with y growing downwards,
// larger angles turn clockwise.
Path arc_degrees(float start, float end, float rx, float ry, bool pie) {
  // A quarter turn back puts 0 degrees at the top.
  return arc_path(start * degrees_to_radians - quarter_turn, end * degrees_to_radians - quarter_turn, rx, ry, pie);
}

Path arc_outline(const core::Shape& shape, bool pie) {
  // Here x2 and y2 hold the start and end angles, and w and h hold the full diameters, which are
  // halved into radii.
  return arc_degrees(shape.x2, shape.y2, shape.w / 2.0f, shape.h / 2.0f, pie);
}

}  // namespace morvanta::reconcile
