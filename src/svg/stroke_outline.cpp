/*
 * Computes the area a stroke covers. Curves are flattened into polylines, with piece counts from
 * Wang's bound. The polylines are cut into dashes when a pattern is given. The points are scaled
 * to integers and offset by half the width with Clipper, and the resulting polygons come back as
 * Move, Line and Close contours. Point and dash limits bound the work: too many points, bad input,
 * or an exception from the offsetter gives none, while too many dashes leave the stroke solid.
 */
#include "svg/stroke_outline.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <polyclipping/clipper.hpp>

namespace morvanta::svg {

namespace {

// flatten counts one per verb plus one per curve piece over the whole path, and returns none past
// this limit.
constexpr std::size_t max_points = 20'000'000;
constexpr int max_pieces = 64;  // line pieces per curve
constexpr std::size_t max_dashes = 10'000;  // more draw the stroke solid: offsetting each is slow

// closed means the last point joins back to the first. Open contours get caps when offset.
struct Contour {
  std::vector<std::array<double, 2>> points;
  bool closed = false;
};

// Pieces for a curve of `degree` with the largest second difference `m` (Wang's bound).
int pieces(double m, int degree, double tolerance) {
  const double n = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * m / tolerance));
  return n < max_pieces ? std::max(1, static_cast<int>(n)) : max_pieces;  // NaN and huge: the most
}

// Move and Line each take one point, Quad takes two, Cubic three and Close none. A line or curve
// after Close, or before any Move, opens a new contour at the current point; after a Close that
// point is the closed contour's first point. Curves are sampled at t = j/n for j from 1 to n, so
// the last sample is the end point.
std::optional<std::vector<Contour>> flatten(const SvgGeometry& g, double tolerance) {
  std::vector<Contour> contours;
  std::size_t total = 0;
  std::size_t k = 0;
  double x = 0, y = 0;
  const auto point = [&](std::size_t i) { return std::array<double, 2>{g.points[i].x, g.points[i].y}; };
  const auto start = [&] {
    if (contours.empty() || contours.back().closed || contours.back().points.empty()) {
      if (contours.empty() || !contours.back().points.empty()) contours.emplace_back();
      contours.back().points.push_back({x, y});
    }
  };
  for (Verb v : g.verbs) {
    switch (v) {
      case Verb::Move:
        contours.emplace_back();
        contours.back().points.push_back(point(k));
        x = g.points[k].x, y = g.points[k].y;
        k += 1;
        break;
      case Verb::Line:
        start();
        contours.back().points.push_back(point(k));
        x = g.points[k].x, y = g.points[k].y;
        k += 1;
        break;
      case Verb::Quad:
      case Verb::Cubic: {
        start();
        const int degree = v == Verb::Quad ? 2 : 3;
        std::array<std::array<double, 2>, 4> p{};
        p[0] = {x, y};
        for (int i = 1; i <= degree; ++i) p[i] = point(k + i - 1);
        double m = 0;
        // m is the largest length among the control points' second differences p[i] - 2p[i+1] +
        // p[i+2].
        for (int i = 0; i + 2 <= degree; ++i)
          m = std::max(m, std::hypot(p[i][0] - 2 * p[i + 1][0] + p[i + 2][0], p[i][1] - 2 * p[i + 1][1] + p[i + 2][1]));
        const int n = pieces(m, degree, tolerance);
        for (int j = 1; j <= n; ++j) {
          const double t = static_cast<double>(j) / n, u = 1 - t;
          std::array<double, 2> q;
          for (int c = 0; c < 2; ++c)
            q[c] = degree == 2
                       ? u * u * p[0][c] + 2 * u * t * p[1][c] + t * t * p[2][c]
                       : u * u * u * p[0][c] + 3 * u * u * t * p[1][c] + 3 * u * t * t * p[2][c] + t * t * t * p[3][c];
          contours.back().points.push_back(q);
        }
        total += n;
        x = g.points[k + degree - 1].x, y = g.points[k + degree - 1].y;
        k += degree;
        break;
      }
      case Verb::Close:
        if (!contours.empty()) {
          contours.back().closed = true;
          x = contours.back().points.front()[0], y = contours.back().points.front()[1];
        }
        break;
    }
    if (++total > max_points) return std::nullopt;
  }
  return contours;
}

using Point = std::array<double, 2>;

// The dashes along each contour, as open contours: the pattern starts `offset` into its
// period at every contour's start and runs on around a closed contour's closing edge.
std::optional<std::vector<Contour>> dashed(const std::vector<Contour>& contours, const std::vector<float>& dashes,
                                           double offset) {
  // The period must be positive and finite. The offset is brought into [0, period): for dashes {4,
  // 2} and offset -1 it becomes 5, which uses up the dash of 4 and leaves a gap of 1 at each
  // contour's start.
  double period = 0;
  for (const float d : dashes) period += d;
  if (!(period > 0) || !std::isfinite(period) || !std::isfinite(offset)) return std::nullopt;
  offset = std::fmod(offset, period);
  if (offset < 0) offset += period;
  std::vector<Contour> out;
  std::size_t total = 0;
  for (const Contour& c : contours) {
    std::vector<Point> points = c.points;
    // Repeating the first point dashes the closing edge like the others.
    if (c.closed && !points.empty()) points.push_back(points.front());
    std::size_t index = 0;  // the dash or gap the contour starts in, and how much of it is left
    double into = offset;
    while (into >= dashes[index]) {
      into -= dashes[index];
      index = (index + 1) % dashes.size();
    }
    double left = dashes[index] - into;
    // At the start, even entries are dashes and odd entries are gaps. After that, on flips at
    // every boundary, so with an odd number of entries each value is a dash on one pass and a gap
    // on the next.
    bool on = index % 2 == 0;
    if (on && !points.empty()) out.push_back({{points.front()}, false});
    for (std::size_t i = 1; i < points.size(); ++i) {
      Point a = points[i - 1];
      const Point b = points[i];
      double length = std::hypot(b[0] - a[0], b[1] - a[1]);
      // Cuts the segment wherever the current entry runs out. Because the test is strict, a
      // boundary that lands exactly on b is cut at the start of the next segment instead.
      while (length > left) {
        const double f = length > 0 ? left / length : 0;
        a = {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f};
        length -= left;
        if (on) out.back().points.push_back(a);
        on = !on;
        if (on) out.push_back({{a}, false});
        index = (index + 1) % dashes.size();
        left = dashes[index];
        if (++total > max_dashes) return std::nullopt;
      }
      left -= length;
      if (on) out.back().points.push_back(b);
    }
  }
  return out;
}

// Bevel maps to jtSquare, and Miter and any unlisted value map to jtMiter.
ClipperLib::JoinType join_type(LineJoin join) {
  switch (join) {
    case LineJoin::Round: return ClipperLib::jtRound;
    case LineJoin::Bevel: return ClipperLib::jtSquare;
    case LineJoin::Miter: break;
  }
  return ClipperLib::jtMiter;
}

// Used only for open contours; closed ones use etClosedLine.
ClipperLib::EndType end_type(LineCap cap) {
  switch (cap) {
    case LineCap::Round: return ClipperLib::etOpenRound;
    case LineCap::Square: return ClipperLib::etOpenSquare;
    case LineCap::Butt: break;
  }
  return ClipperLib::etOpenButt;
}

}  // namespace

// A dash pattern that cannot be applied, or that yields too many dashes, leaves the contours
// undashed rather than failing.
std::optional<SvgGeometry> stroke_outline(const SvgGeometry& geometry, double width, double tolerance,
                                          const StrokeShape& shape) {
  if (!(width > 0) || !std::isfinite(width) || !(tolerance > 0)) return std::nullopt;
  auto contours = flatten(geometry, tolerance);
  if (!contours) return std::nullopt;
  if (!shape.dashes.empty()) {
    if (auto dashes = dashed(*contours, shape.dashes, shape.dash_offset)) contours = std::move(dashes);
  }
  // extent is the largest absolute coordinate, and never less than the width.
  double extent = width;
  for (const Contour& c : *contours)
    for (const auto& p : c.points) extent = std::max({extent, std::abs(p[0]), std::abs(p[1])});
  if (!std::isfinite(extent)) return std::nullopt;
  // A power of two keeps coordinates exact; 2^29 keeps the offsetter on its fast 64-bit path.
  const double scale = std::exp2(std::floor(std::log2(std::exp2(29) / (extent + width))));
  try {
    // The arc tolerance is scaled so that round joins and caps stay within tolerance in the
    // geometry's own units.
    ClipperLib::ClipperOffset offset(shape.miter_limit, tolerance * scale);
    for (const Contour& c : *contours) {
      // A dash of no length shows only through its caps.
      if (!shape.dashes.empty() && !c.closed && shape.cap == LineCap::Butt &&
          std::all_of(c.points.begin(), c.points.end(), [&](const Point& p) { return p == c.points.front(); }))
        continue;
      ClipperLib::Path path;
      path.reserve(c.points.size());
      for (const auto& p : c.points)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p[0] * scale)),
                          static_cast<ClipperLib::cInt>(std::llround(p[1] * scale)));
      offset.AddPath(path, join_type(shape.join), c.closed ? ClipperLib::etClosedLine : end_type(shape.cap));
    }
    ClipperLib::Paths solution;
    // Offsetting each side by half the width gives the full stroke width.
    offset.Execute(solution, width / 2 * scale);
    SvgGeometry out;
    for (const ClipperLib::Path& polygon : solution) {
      // Polygons of fewer than three points enclose no area and are dropped.
      if (polygon.size() < 3) continue;
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        out.verbs.push_back(i == 0 ? Verb::Move : Verb::Line);
        out.points.push_back({static_cast<float>(polygon[i].X / scale), static_cast<float>(polygon[i].Y / scale)});
      }
      out.verbs.push_back(Verb::Close);
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;  // coordinates beyond what the offsetter takes
  }
}

}  // namespace morvanta::svg
