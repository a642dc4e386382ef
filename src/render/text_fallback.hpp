#pragma once
// Text drawn character by character from the fonts' own metrics and outlines, blended
// with integer arithmetic straight into a frame's pixels. Used only when shaping gave
// nothing to draw.
#include <cstdint>
#include <string_view>

#include "core/value.hpp"
#include "glyph/face.hpp"

namespace morvanta::render {

// Pixels of a cairo ARGB32 image: native-endian 32-bit words, premultiplied.
struct PixelTarget {
  std::uint8_t* data = nullptr;
  int stride = 0;  // bytes per row
  int width = 0;
  int height = 0;
};

// Draws text with its baseline's left end (or centre, when centred) at (x, y); one unit
// of size spans a font's ascender to its descender. Pixels outside the target are skipped.
void draw_fallback_text(const PixelTarget& target, const glyph::ParsedFont& primary, const glyph::ParsedFont* secondary,
                        std::string_view text, core::Color color, bool centered, float x, float y, float size);

}  // namespace morvanta::render
