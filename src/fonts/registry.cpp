#include "fonts/registry.hpp"

#include <algorithm>

namespace morvanta::fonts {

bool is_white_space(char32_t ch) {
  switch (ch) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x0020: case 0x0085: case 0x00A0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return ch >= 0x2000 && ch <= 0x200A;
  }
}

std::span<const std::uint8_t> FontRegistry::data(FontId id) {
  if (id >= ENTRIES.size()) return {};
  return ENTRIES[id].data;
}

FontId FontRegistry::char_font(char32_t ch) {
  if (is_white_space(ch)) return 0;
  for (const FontEntry& entry : ENTRIES) {
    // Ranges are sorted and disjoint: the first range ending at or after ch decides.
    auto it = std::lower_bound(entry.coverage.begin(), entry.coverage.end(), ch,
                               [](CodeRange range, char32_t c) { return range.last < c; });
    if (it != entry.coverage.end() && it->first <= ch) return entry.id;
  }
  return 0;
}

}  // namespace morvanta::fonts
