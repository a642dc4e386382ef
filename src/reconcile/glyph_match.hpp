#pragma once
// Glyphs of typeset formulas compared by shape: which glyphs a morph carries from one formula
// into the next, and where a part of a formula sits inside it.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/path.hpp"

namespace morvanta::reconcile {

// (earlier glyph, later glyph) index pairs.
using GlyphPairs = std::vector<std::pair<std::size_t, std::size_t>>;

// True when `b` is `a` moved: the same segments, every point within 0.01 units of a's point
// plus the move between their boxes. Glyphs of one font at one size compare equal wherever
// typst placed them.
bool same_shape(const core::Path& a, const core::Path& b);

// The glyphs a morph carries over, sorted by the later glyph: first the pairs given by hand
// (out of range, or naming a glyph twice: skipped), then the longest common subsequence of
// shapes of the remaining glyphs in reading order, then remaining glyphs of one shape on both
// sides, paired in reading order (terms that changed places).
GlyphPairs match_glyphs(const std::vector<core::Path>& before, const std::vector<core::Path>& after,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& by_hand);

// Every place where the glyphs of `part` appear in `whole` with the same shapes in the same
// places relative to each other: per place, the indices of whole's glyphs in part's order.
// Places run from left to right, then from top to bottom. When there is no such place, runs of
// part's shapes next to each other in reading order count (a part set in another style).
std::vector<std::vector<std::size_t>> find_glyphs(const std::vector<core::Path>& whole,
                                                  const std::vector<core::Path>& part);

}  // namespace morvanta::reconcile
