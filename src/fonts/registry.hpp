#pragma once
// The fonts carried inside the module and the choice of font for one character.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/face.hpp"

namespace morvanta::fonts {

using FontId = std::uint16_t;

// Inclusive code point range.
struct CodeRange {
  char32_t first;
  char32_t last;
  friend bool operator==(CodeRange, CodeRange) = default;
};

struct FontEntry {
  std::string_view name;
  std::span<const std::uint8_t> data;  // the whole font file
  std::span<const CodeRange> coverage;  // ascending, disjoint, never touching
  FontId id;
};

// In fallback order; an entry's id is its position. Generated at build time from the
// font files' character maps.
extern const std::array<FontEntry, 3> ENTRIES;

// The faces a text may ask for besides Mono, in the order of core::Face from MonoBold on; their
// ids follow those of ENTRIES. They are never chosen by fallback, only by a text's face.
extern const std::array<FontEntry, 5> FACES;

// The bytes of any carried font: the entries' and the faces'. Empty for an unknown id.
std::span<const std::uint8_t> carried(FontId id);

// Unicode White_Space: such characters always go to the primary font.
bool is_white_space(char32_t ch);

struct FontRegistry {
  // The font file of this id; empty for an unknown id.
  static std::span<const std::uint8_t> data(FontId id);
  // First entry whose coverage holds ch (white space and uncovered characters: 0).
  static FontId char_font(char32_t ch);
  // In `face`: its own font when that covers ch (white space always), otherwise char_font(ch).
  static FontId char_font(char32_t ch, core::Face face);
};

}  // namespace morvanta::fonts
