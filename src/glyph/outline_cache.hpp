#pragma once
// Shaped text kept as shared, immutable glyph outlines, so that a label drawn on every
// video frame is shaped once per process instead of once per frame.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "core/face.hpp"
#include "core/path.hpp"

namespace morvanta::glyph {

// The outlines of one shaped run: glyph paths placed from x = 0 on the baseline (y down),
// spaces left out, and the run's advance width.
struct RunOutlines {
  std::vector<core::Path> glyphs;
  float width = 0;
  friend bool operator==(const RunOutlines&, const RunOutlines&) = default;
};

// Every run of a text in order, as shaped_runs gives them. No runs when shaping gave none
// (empty text) or failed: the caller then draws with the fallback.
struct TextOutlines {
  std::vector<RunOutlines> runs;
  float width = 0;  // the runs' widths summed in run order
  friend bool operator==(const TextOutlines&, const TextOutlines&) = default;
};

// The outlines of `text` at pixel size `size` in `face`, shaped on first use and shared afterwards.
// Safe on any number of threads. The cache holds at most outline_cache_budget bytes of
// outlines; past that it forgets older entries, and texts too large for it are shaped on
// every call. Sizes are told apart by their bits, so the result equals fresh shaping.
std::shared_ptr<const TextOutlines> text_outlines(std::string_view text, float size,
                                                  core::Face face = core::Face::Mono);

// Shapes without the cache.
TextOutlines shape_outlines(std::string_view text, float size, core::Face face = core::Face::Mono);

inline constexpr std::size_t outline_cache_budget = std::size_t{16} << 20;

}  // namespace morvanta::glyph
