#pragma once
// Splitting text into runs of one font each and shaping every run.
#include <optional>
#include <string_view>
#include <vector>

#include "core/glyph_block.hpp"
#include "fonts/registry.hpp"

namespace morvanta::glyph {

// One run of text in one font: its glyphs placed from x = 0 on the baseline, and its
// width the shaper's advance.
using ShapedRun = core::GlyphBlock;

// Shapes `text` in `font` and appends the run; false (the run list unchanged) when the
// font could not shape it.
bool push_shaped_run(std::vector<ShapedRun>& runs, std::string_view text, fonts::FontId font, core::Color color,
                     float size);

// Runs split wherever the registry's font for `face` changes; white space joins the current
// run (a leading one takes the face's primary font). Absent when any run failed to shape.
std::optional<std::vector<ShapedRun>> shaped_runs(std::string_view text, core::Color color, float size,
                                                  core::Face face = core::Face::Mono);

// Sum of the run widths, in run order.
float total_width(const std::vector<ShapedRun>& runs);

}  // namespace morvanta::glyph
