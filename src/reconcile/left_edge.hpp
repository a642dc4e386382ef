#pragma once
// The reveal order of formulas and drawings: outlines sorted by their left edge.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/path.hpp"

namespace morvanta::reconcile {

// Left edge of an outline's bounding box; 0 for an outline without one.
inline float left_edge(const core::Path& path) {
  const auto box = core::bounding_box(path);
  return box ? box->min_x : 0.0f;
}

// Stable ascending sort by left_edge(path_of(element)). A NaN edge compares as equal to
// anything, which is not a strict weak order: a hand-written merge sort stays in bounds and
// keeps equal elements in order whatever the comparisons say.
template <class T, class PathOf>
void sort_by_left_edge(std::vector<T>& elements, PathOf path_of) {
  const std::size_t n = elements.size();
  std::vector<std::pair<float, std::size_t>> keys(n), merged(n);
  for (std::size_t i = 0; i < n; ++i) keys[i] = {left_edge(path_of(elements[i])), i};
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) merged[out++] = keys[b].first < keys[a].first ? keys[b++] : keys[a++];
      while (a < mid) merged[out++] = keys[a++];
      while (b < hi) merged[out++] = keys[b++];
    }
    keys.swap(merged);
  }
  std::vector<T> sorted;
  sorted.reserve(n);
  for (const auto& key : keys) sorted.push_back(std::move(elements[key.second]));
  elements = std::move(sorted);
}

}  // namespace morvanta::reconcile
