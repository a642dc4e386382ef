/*
 * Measures text without shaping: for each decoded character it picks the primary or secondary
 * font, then adds that font's advance scaled to the line.
 */
#include "glyph/fallback.hpp"

#include "system/utf8.hpp"

namespace morvanta::glyph {

const ParsedFont& font_for_char(char32_t ch, const ParsedFont& primary, const ParsedFont* secondary) {
  if (fonts::is_white_space(ch) || primary.glyph(ch) || secondary == nullptr) return primary;
  return secondary->glyph(ch) ? *secondary : primary;
}

float text_width(const ParsedFont& primary, const ParsedFont* secondary, std::string_view text, float size) {
  float width = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t ch = system::next_char(text, pos);
    const ParsedFont& font = font_for_char(ch, primary, secondary);
    const hb_codepoint_t gid = font.glyph(ch).value_or(0);
    // When neither font maps the character, the primary's glyph 0 advance is counted.
    width = width + font.line_scale(size) * font.advance(gid);
  }
  return width;
}

}  // namespace morvanta::glyph
