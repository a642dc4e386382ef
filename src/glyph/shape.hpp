#pragma once
// Shaping one run of text in one carried font into placed glyph outlines.
#include <expected>
#include <string>
#include <string_view>
#include <variant>

#include "core/glyph_block.hpp"
#include "fonts/registry.hpp"

namespace morvanta::glyph {

struct NoFontData {
  fonts::FontId id;
  friend bool operator==(NoFontData, NoFontData) = default;
};
struct ShapeMessage {
  std::string text;
  friend bool operator==(const ShapeMessage&, const ShapeMessage&) = default;
};
// Only ever makes the caller fall back; never shown to a user.
using ShapeError = std::variant<NoFontData, ShapeMessage>;
std::string describe(const ShapeError& error);

// The shaper's scale for a pixel size: trunc(size * 64), saturating; NaN gives 0.
int shaping_scale(float size);

// One glyph node per outlined glyph, the pen starting at x = 0 on the baseline y = 0
// (y down); the block's width is the sum of the shaper's advances. One em = size pixels.
std::expected<core::GlyphBlock, ShapeError> shape(std::string_view text, fonts::FontId font, core::Color color,
                                                  float size);

}  // namespace morvanta::glyph
