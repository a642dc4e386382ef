#pragma once
// Metrics for text that shaping could not handle: characters placed one by one from
// the character maps, one unit of size spanning a font's ascender to its descender.
#include <string_view>

#include "glyph/face.hpp"

namespace morvanta::glyph {

// White space and characters the primary font maps (or any, without a secondary font)
// take the primary; then the secondary if it maps the character; else the primary.
const ParsedFont& font_for_char(char32_t ch, const ParsedFont& primary, const ParsedFont* secondary);

// Sum over the characters of the chosen font's advance times its line scale.
float text_width(const ParsedFont& primary, const ParsedFont* secondary, std::string_view text, float size);

}  // namespace morvanta::glyph
