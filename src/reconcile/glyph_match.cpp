/*
 * Compares glyph outlines by shape regardless of where they sit. Each glyph is turned once into a
 * Moved record (its box corner, its segment kinds, and its points measured from that corner), and
 * two glyphs match when their kinds are equal and every point lies within 0.01 per axis.
 * match_glyphs first takes the pairs given by hand. It then numbers the shapes of the remaining
 * glyphs on both sides together, pairs them by a longest common subsequence, and finally pairs
 * leftovers of equal shape greedily. find_glyphs anchors on the part's first glyph, demands every
 * other glyph at the same offset, and falls back to consecutive runs of equal shapes.
 */
#include "reconcile/glyph_match.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <variant>

namespace morvanta::reconcile {

namespace {

using core::Vec2;

constexpr float shape_tolerance = 0.01f;
// Glyphs of a part typeset alone sit where they sit in the whole up to spacing rounding.
constexpr float place_tolerance = 0.05f;

Vec2 origin_of(const core::Path& path) {
  const std::optional<core::Box> box = core::bounding_box(path);
  // A path with no bounding box counts as sitting at the origin.
  return box ? Vec2{box->min_x, box->min_y} : Vec2{0, 0};
}

// The test is per axis and inclusive: with tolerance 0.05, (0, 0) and (0.05, 0.05) are near.
bool near(Vec2 a, Vec2 b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// A glyph as shapes are compared: its box's corner, its segments' kinds and its points from
// that corner, found once per glyph rather than once per comparison.
struct Moved {
  Vec2 origin;
  std::vector<std::size_t> kinds;
  std::vector<Vec2> points;
};

Moved moved_to_origin(const core::Path& path) {
  const Vec2 o = origin_of(path);
  Moved out{o, {}, {}};
  out.kinds.reserve(path.segments.size());
  for (const core::Segment& segment : path.segments) {
    // The variant index goes in, so two segments of different kinds never match even when their
    // points coincide.
    out.kinds.push_back(segment.index());
    core::for_each_point(segment, [&](Vec2 p) { out.points.push_back({p.x - o.x, p.y - o.y}); });
  }
  return out;
}

std::vector<Moved> moved_to_origins(const std::vector<core::Path>& glyphs) {
  std::vector<Moved> out;
  out.reserve(glyphs.size());
  for (const core::Path& glyph : glyphs) out.push_back(moved_to_origin(glyph));
  return out;
}

bool same(const Moved& a, const Moved& b) {
  if (a.kinds != b.kinds) return false;
  for (std::size_t p = 0; p < a.points.size(); ++p) {
    if (!near(a.points[p], b.points[p], shape_tolerance)) return false;
  }
  return true;
}

// Shape classes: glyphs of one class are moved copies of each other. Numbered across both
// lists, so equal numbers mean equal shapes on either side.
std::vector<std::size_t> classes_of(const std::vector<const Moved*>& glyphs) {
  std::vector<std::size_t> out(glyphs.size());
  std::vector<std::size_t> representatives;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    // Each glyph is compared with the first member of every class found so far, and opens a new
    // class when none matches. For example, shapes x, y, x get 0, 1, 0.
    std::size_t k = 0;
    while (k < representatives.size() && !same(*glyphs[representatives[k]], *glyphs[i])) ++k;
    if (k == representatives.size()) representatives.push_back(i);
    out[i] = k;
  }
  return out;
}

// Longest common subsequence of a and b (class numbers) as index pairs into them.
GlyphPairs longest_common(const std::vector<std::size_t>& a, const std::vector<std::size_t>& b) {
  const std::size_t n = a.size(), m = b.size();
  // suffix[i][j]: length of the longest common subsequence of a[i..] and b[j..].
  std::vector<std::uint32_t> suffix((n + 1) * (m + 1), 0);
  const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return suffix[i * (m + 1) + j]; };
  // Filling runs from the bottom-right corner, so the cells at (i + 1, j + 1), (i + 1, j) and (i,
  // j + 1) are ready before (i, j); `i-- > 0` runs i from n - 1 down to 0.
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      at(i, j) = a[i] == b[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
  }
  GlyphPairs pairs;
  std::size_t i = 0, j = 0;
  while (i < n && j < m) {
    // The forward walk takes a match only when it lies on an optimal path. Otherwise it skips on
    // the side that keeps the longer remainder, skipping in a on a tie. For example, with a = [0,
    // 1] and b = [1, 0], the tie steps i and then pairs (1, 0).
    if (a[i] == b[j] && at(i, j) == at(i + 1, j + 1) + 1) {
      pairs.emplace_back(i++, j++);
    } else if (at(i + 1, j) >= at(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

}  // namespace

bool same_shape(const core::Path& a, const core::Path& b) {
  // Segment counts are compared first, before building the two Moved records.
  return a.segments.size() == b.segments.size() && same(moved_to_origin(a), moved_to_origin(b));
}

GlyphPairs match_glyphs(const std::vector<core::Path>& before, const std::vector<core::Path>& after,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& by_hand) {
  std::vector<bool> old_taken(before.size(), false), new_taken(after.size(), false);
  GlyphPairs pairs;
  for (const auto& [i, j] : by_hand) {
    // A pair by hand is skipped when it is out of range or names a glyph an earlier pair already
    // took, so the first pair naming a glyph wins.
    if (i >= before.size() || j >= after.size() || old_taken[i] || new_taken[j]) continue;
    old_taken[i] = new_taken[j] = true;
    pairs.emplace_back(i, j);
  }
  const std::vector<Moved> old_shapes = moved_to_origins(before), new_shapes = moved_to_origins(after);
  // Unmatched earlier glyphs come first, then unmatched later ones, so a single classes_of call
  // numbers both sides consistently. old_index and new_index map positions back to the caller's
  // indices.
  std::vector<const Moved*> glyphs;
  std::vector<std::size_t> old_index, new_index;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!old_taken[i]) glyphs.push_back(&old_shapes[i]), old_index.push_back(i);
  }
  for (std::size_t j = 0; j < after.size(); ++j) {
    if (!new_taken[j]) glyphs.push_back(&new_shapes[j]), new_index.push_back(j);
  }
  const std::vector<std::size_t> classes = classes_of(glyphs);
  const std::vector<std::size_t> a(classes.begin(), classes.begin() + static_cast<std::ptrdiff_t>(old_index.size()));
  const std::vector<std::size_t> b(classes.begin() + static_cast<std::ptrdiff_t>(old_index.size()), classes.end());
  std::vector<bool> a_used(a.size(), false), b_used(b.size(), false);
  for (const auto& [i, j] : longest_common(a, b)) {
    a_used[i] = b_used[j] = true;
    pairs.emplace_back(old_index[i], new_index[j]);
  }
  // Each still-unpaired earlier glyph takes the first unpaired later glyph of its class.
  // Continuing the example a = [0, 1], b = [1, 0], a[0] pairs with b[1].
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a_used[i]) continue;
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (b_used[j] || b[j] != a[i]) continue;
      a_used[i] = b_used[j] = true;
      pairs.emplace_back(old_index[i], new_index[j]);
      break;
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const auto& p, const auto& q) { return p.second < q.second; });
  return pairs;
}

std::vector<std::vector<std::size_t>> find_glyphs(const std::vector<core::Path>& whole,
                                                  const std::vector<core::Path>& part) {
  std::vector<std::pair<Vec2, std::vector<std::size_t>>> found;
  // An empty part has no places.
  if (part.empty()) return {};
  const std::vector<Moved> whole_shapes = moved_to_origins(whole), part_shapes = moved_to_origins(part);
  for (std::size_t first = 0; first < whole.size(); ++first) {
    // Every whole glyph shaped like the part's first glyph is a candidate start. d is the move
    // between their box corners.
    if (!same(part_shapes[0], whole_shapes[first])) continue;
    const Vec2 from = part_shapes[0].origin, to = whole_shapes[first].origin;
    const Vec2 d{to.x - from.x, to.y - from.y};
    std::vector<std::size_t> indices{first};
    for (std::size_t k = 1; k < part.size(); ++k) {
      // For example, with a part corner at (1, 2) and a whole corner at (11, 2), d = (10, 0), and
      // a part glyph with its corner at (3, 2) is sought near (13, 2). The first unused whole
      // glyph of the same shape there is taken, and if there is none this start is abandoned.
      const Vec2 want{part_shapes[k].origin.x + d.x, part_shapes[k].origin.y + d.y};
      std::size_t w = 0;
      while (w < whole.size() &&
             (std::find(indices.begin(), indices.end(), w) != indices.end() ||
              !near(whole_shapes[w].origin, want, place_tolerance) || !same(part_shapes[k], whole_shapes[w]))) {
        ++w;
      }
      if (w == whole.size()) break;
      indices.push_back(w);
    }
    if (indices.size() == part.size()) found.emplace_back(d, std::move(indices));
  }
  // A part set in another style inside the whole (a cramped superscript under a root) keeps
  // its glyphs but not their places: then runs of the same shapes in reading order count.
  for (std::size_t first = 0; found.empty() && first + part.size() <= whole.size(); ++first) {
    std::size_t k = 0;
    while (k < part.size() && same(part_shapes[k], whole_shapes[first + k])) ++k;
    if (k < part.size()) continue;
    std::vector<std::size_t> indices(part.size());
    for (k = 0; k < part.size(); ++k) indices[k] = first + k;
    // The run's first corner serves as its sort key.
    found.emplace_back(whole_shapes[first].origin, std::move(indices));
  }
  // In the first search the key is the offset d; because the part's corners are fixed, ordering by
  // d orders places by where the part lands. The sort is stable, so ties keep discovery order.
  std::stable_sort(found.begin(), found.end(), [](const auto& p, const auto& q) {
    return p.first.x != q.first.x ? p.first.x < q.first.x : p.first.y < q.first.y;
  });
  std::vector<std::vector<std::size_t>> out;
  out.reserve(found.size());
  for (auto& place : found) out.push_back(std::move(place.second));
  return out;
}

}  // namespace morvanta::reconcile
