/*
 * Checks and evaluates an `along` list. The item's position runs over a polyline from a, through
 * the given points, to b; the polyline is measured once and shared by the returned animation.
 */
#include "reconcile/along.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "core/quoted.hpp"
#include "reconcile/ease.hpp"

namespace morvanta::reconcile {

namespace {

using core::Vec2;

// A polyline measured once: the running length at every vertex.
struct Polyline {
  std::vector<Vec2> at;
  std::vector<float> length;  // length[0] = 0, non-decreasing

  // Example: vertices (0,0), (3,4), (3,0) give lengths 0, 5, 9. Distance 7 first meets 9 at k = 2,
  // so f = (7 - 5) / 4 = 0.5 and the point is (3, 2). Starting the search at the second entry
  // keeps k at least 1.
  Vec2 point(float distance) const {
    // The first vertex at or beyond the distance ends the piece that holds it.
    const auto beyond = std::lower_bound(length.begin() + 1, length.end(), distance);
    if (beyond == length.end()) return at.back();
    const std::size_t k = static_cast<std::size_t>(beyond - length.begin());
    const float piece = length[k] - length[k - 1];
    // A zero-length piece comes from repeated vertices; returning its end avoids dividing by zero.
    if (piece <= 0) return at[k];
    const float f = (distance - length[k - 1]) / piece;
    const Vec2 p = at[k - 1], q = at[k];
    return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f};
  }
};

}  // namespace

std::optional<std::string> along_error(const std::vector<float>& values, std::string_view item) {
  const std::string where = "along on item " + core::quoted(item);
  if (values.size() % 2 != 0) {
    return where + " has " + std::to_string(values.size()) + " values — give x, y pairs";
  }
  if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
    return where + " holds a value that is not finite — give finite x, y pairs";
  }
  return std::nullopt;
}

core::Animated<Vec2> along_path(const std::vector<float>& values, Vec2 offset, Vec2 a, Vec2 b) {
  auto line = std::make_shared<Polyline>();
  line->at.reserve(values.size() / 2 + 2);
  line->at.push_back(a);
  // Only the given points are moved by offset; a and b are used as they are.
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) line->at.push_back({values[i] + offset.x, values[i + 1] + offset.y});
  line->at.push_back(b);
  line->length.reserve(line->at.size());
  line->length.push_back(0);
  for (std::size_t i = 1; i < line->at.size(); ++i) {
    const float dx = line->at[i].x - line->at[i - 1].x;
    const float dy = line->at[i].y - line->at[i - 1].y;
    line->length.push_back(line->length.back() + std::sqrt(dx * dx + dy * dy));
  }
  // A path of zero total length, where every vertex equals a, holds still at a.
  if (line->length.back() <= 0) return core::Animated<Vec2>(a);
  return core::Animated<Vec2>::from_fn([line = std::shared_ptr<const Polyline>(std::move(line)), a, b](float t) {
    const float e = ease(t);
    if (e <= 0) return a;
    if (e >= 1) return b;
    return line->point(e * line->length.back());
  });
}

}  // namespace morvanta::reconcile
