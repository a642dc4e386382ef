/*
 * Measures one line of text in a face: the height comes from the primary font's metrics, and the
 * width comes from shaping or, failing that, from the per-character fallback.
 */
#include "glyph/measure.hpp"

#include "glyph/fallback.hpp"
#include "glyph/runs.hpp"

namespace morvanta::glyph {

TextSize measure_text(std::string_view text, float size, core::Face face) {
  // The primary font is whichever font the face gives for 'A'.
  const fonts::FontId primary_id = fonts::FontRegistry::char_font(U'A', face);
  auto primary = parse_font(primary_id);
  TextSize measured;
  if (primary) {
    const float k = primary->line_scale(size);
    // This is k times (ascender minus descender), which equals size up to rounding; size 24 gives
    // 24.
    measured.height = primary->ascender * k - primary->descender * k;
  } else {
    measured.height = size;
  }
  const auto runs = shaped_runs(text, core::Color{1, 1, 1, 1}, size, face);
  if (runs && !runs->empty()) {
    measured.width = total_width(*runs);
  } else if (primary) {
    const auto secondary = secondary_font(primary_id);
    measured.width = text_width(*primary, secondary ? &*secondary : nullptr, text, size);
  }
  return measured;
}

}  // namespace morvanta::glyph
