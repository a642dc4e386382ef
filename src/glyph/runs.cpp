/*
 * Splits text into runs that each use one font and shapes every run. shaped_runs reads the text
 * one character at a time with next_char and asks the registry for each character's font. On each
 * change of font it hands the pending byte range to push_shaped_run, which shapes it and appends
 * the block. total_width sums the widths afterwards.
 */
#include "glyph/runs.hpp"

#include "glyph/shape.hpp"
#include "system/utf8.hpp"

namespace morvanta::glyph {

bool push_shaped_run(std::vector<ShapedRun>& runs, std::string_view text, fonts::FontId font, core::Color color,
                     float size) {
  auto block = shape(text, font, color, size);
  if (!block) return false;
  runs.push_back(std::move(*block));
  return true;
}

std::optional<std::vector<ShapedRun>> shaped_runs(std::string_view text, core::Color color, float size,
                                                  core::Face face) {
  std::vector<ShapedRun> runs;
  if (text.empty()) return runs;
  // Runs are contiguous byte ranges of the text, so they are views, never copies.
  std::size_t run_start = 0, pos = 0;
  const char32_t first = system::next_char(text, pos);
  // The first character is consumed here, so the loop starts at the second. A leading white-space
  // character is looked up as 'A', so for " x" the first run starts in the font the face gives
  // 'A'.
  fonts::FontId run_font = fonts::FontRegistry::char_font(fonts::is_white_space(first) ? U'A' : first, face);
  while (pos < text.size()) {
    const std::size_t char_start = pos;
    const char32_t ch = system::next_char(text, pos);
    // White space never starts a run: "ab cd" in one font stays a single run, spaces included.
    if (fonts::is_white_space(ch)) continue;
    const fonts::FontId font = fonts::FontRegistry::char_font(ch, face);
    if (font == run_font) continue;
    // The pending run covers bytes run_start up to this character. One run that fails to shape
    // abandons every run.
    if (!push_shaped_run(runs, text.substr(run_start, char_start - run_start), run_font, color, size)) {
      return std::nullopt;
    }
    run_start = char_start;
    run_font = font;
  }
  // The last run, from the final font change to the end, is always pushed. For one-character text
  // it is the whole text.
  if (!push_shaped_run(runs, text.substr(run_start), run_font, color, size)) return std::nullopt;
  return runs;
}

float total_width(const std::vector<ShapedRun>& runs) {
  float width = 0;
  for (const ShapedRun& run : runs) width = width + run.width;
  return width;
}

}  // namespace morvanta::glyph
