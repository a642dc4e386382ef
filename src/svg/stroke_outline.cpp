#include "svg/stroke_outline.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <polyclipping/clipper.hpp>

namespace morvanta::svg {

namespace {

constexpr std::size_t max_points = 20'000'000;
constexpr int max_pieces = 64;  // line pieces per curve

struct Contour {
  std::vector<std::array<double, 2>> points;
  bool closed = false;
};

// Pieces for a curve of `degree` with the largest second difference `m` (Wang's bound).
int pieces(double m, int degree, double tolerance) {
  const double n = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * m / tolerance));
  return std::isfinite(n) ? std::clamp(static_cast<int>(n), 1, max_pieces) : max_pieces;
}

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

}  // namespace

std::optional<SvgGeometry> stroke_outline(const SvgGeometry& geometry, double width, double tolerance) {
  if (!(width > 0) || !std::isfinite(width) || !(tolerance > 0)) return std::nullopt;
  const auto contours = flatten(geometry, tolerance);
  if (!contours) return std::nullopt;
  double extent = width;
  for (const Contour& c : *contours)
    for (const auto& p : c.points) extent = std::max({extent, std::abs(p[0]), std::abs(p[1])});
  if (!std::isfinite(extent)) return std::nullopt;
  // A power of two keeps coordinates exact; 2^29 keeps the offsetter on its fast 64-bit path.
  const double scale = std::exp2(std::floor(std::log2(std::exp2(29) / (extent + width))));
  try {
    ClipperLib::ClipperOffset offset(4.0);
    for (const Contour& c : *contours) {
      ClipperLib::Path path;
      path.reserve(c.points.size());
      for (const auto& p : c.points)
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p[0] * scale)),
                          static_cast<ClipperLib::cInt>(std::llround(p[1] * scale)));
      offset.AddPath(path, ClipperLib::jtMiter, c.closed ? ClipperLib::etClosedLine : ClipperLib::etOpenButt);
    }
    ClipperLib::Paths solution;
    offset.Execute(solution, width / 2 * scale);
    SvgGeometry out;
    for (const ClipperLib::Path& polygon : solution) {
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
