#include "svg/fill_rule.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace morvanta::svg {

namespace {

// Beyond this many contours the pairwise containment tests cost more than they are worth.
constexpr std::size_t max_contours = 256;

struct Contour {
  std::size_t first_verb, end_verb;  // [first, end) in the geometry's verbs, starting with a Move
  std::size_t first_point, end_point;
  std::vector<core::Vec2> outline;  // flattened, for areas and containment
};

core::Vec2 at(const std::array<core::Vec2, 4>& p, int degree, float t) {
  const float u = 1 - t;
  if (degree == 2)
    return {u * u * p[0].x + 2 * u * t * p[1].x + t * t * p[2].x, u * u * p[0].y + 2 * u * t * p[1].y + t * t * p[2].y};
  return {u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
          u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

std::vector<Contour> contours_of(const SvgGeometry& g) {
  std::vector<Contour> out;
  std::size_t k = 0;
  for (std::size_t i = 0; i < g.verbs.size(); ++i) {
    const Verb v = g.verbs[i];
    if (v == Verb::Move) {
      out.push_back({i, i + 1, k, k + 1, {g.points[k]}});
      ++k;
      continue;
    }
    if (out.empty()) return {};  // every contour starts with a move
    Contour& c = out.back();
    const int degree = v == Verb::Line ? 1 : v == Verb::Quad ? 2 : v == Verb::Cubic ? 3 : 0;
    std::array<core::Vec2, 4> p{c.outline.back()};
    for (int d = 1; d <= degree; ++d) p[d] = g.points[k + d - 1];
    if (degree == 1) c.outline.push_back(p[1]);
    for (int s = 1; degree > 1 && s <= 8; ++s) c.outline.push_back(at(p, degree, s / 8.0f));
    k += degree;
    c.end_verb = i + 1, c.end_point = k;
  }
  return out;
}

double area(const std::vector<core::Vec2>& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const core::Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += double(a.x) * b.y - double(b.x) * a.y;
  }
  return sum / 2;
}

bool inside(core::Vec2 p, const std::vector<core::Vec2>& ring) {
  bool in = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const core::Vec2 a = ring[i], b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Appends the contour's commands in the opposite direction; the same curves, traced backwards.
void reversed(const SvgGeometry& g, const Contour& c, SvgGeometry& out) {
  const bool closed = g.verbs[c.end_verb - 1] == Verb::Close;
  out.verbs.push_back(Verb::Move);
  out.points.push_back(g.points[c.end_point - 1]);
  std::size_t k = c.end_point - 1;  // index of the current command's end point
  for (std::size_t i = c.end_verb; i-- > c.first_verb + 1;) {
    const Verb v = g.verbs[i];
    if (v == Verb::Close) continue;
    const int degree = v == Verb::Line ? 1 : v == Verb::Quad ? 2 : 3;
    out.verbs.push_back(v);
    for (int d = 1; d < degree; ++d) out.points.push_back(g.points[k - d]);  // controls, backwards
    out.points.push_back(g.points[k - degree]);                              // the command's start
    k -= degree;
  }
  if (closed) out.verbs.push_back(Verb::Close);
}

}  // namespace

std::optional<SvgGeometry> even_odd_as_non_zero(const SvgGeometry& g) {
  const std::vector<Contour> contours = contours_of(g);
  if (contours.size() < 2 || contours.size() > max_contours) return std::nullopt;
  // A contour inside an odd number of others is a hole, inside an even number an outline.
  // Making each contour turn against the nearest one around it gives the non-zero rule the
  // same holes and islands; outermost contours keep their direction.
  const std::size_t n = contours.size();
  std::vector<double> areas(n);
  std::vector<std::size_t> depth(n, 0);
  std::vector<std::vector<std::size_t>> around(n);
  for (std::size_t i = 0; i < n; ++i) {
    areas[i] = area(contours[i].outline);
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && contours[j].outline.size() > 2 && inside(contours[i].outline.front(), contours[j].outline))
        around[i].push_back(j);
    depth[i] = around[i].size();
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
  std::vector<bool> flip(n), positive(n);
  bool any = false;
  for (std::size_t i : order) {
    positive[i] = areas[i] > 0;
    if (depth[i] == 0 || areas[i] == 0) continue;
    // The nearest contour around this one is the deepest of those that contain it.
    const std::size_t parent = *std::max_element(around[i].begin(), around[i].end(),
                                                 [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
    const bool want = !positive[parent];
    flip[i] = positive[i] != want;
    positive[i] = want;
    any = any || flip[i];
  }
  if (!any) return std::nullopt;
  SvgGeometry out;
  out.verbs.reserve(g.verbs.size());
  out.points.reserve(g.points.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Contour& c = contours[i];
    if (flip[i]) {
      reversed(g, c, out);
    } else {
      out.verbs.insert(out.verbs.end(), g.verbs.begin() + c.first_verb, g.verbs.begin() + c.end_verb);
      out.points.insert(out.points.end(), g.points.begin() + c.first_point, g.points.begin() + c.end_point);
    }
  }
  return out;
}

}  // namespace morvanta::svg
