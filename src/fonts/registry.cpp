/*
 * Looks up the bytes of carried fonts by id and picks a font for one character. White space goes
 * to id 0. Other characters go to the first ENTRIES entry whose sorted coverage ranges hold them,
 * or to 0 if none does. A face other than Mono first tries its own FACES entry. carried() numbers
 * FACES on after ENTRIES.
 */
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
  // Only ENTRIES ids resolve here, so a face id gives an empty span; carried() also reaches FACES.
  if (id >= ENTRIES.size()) return {};
  return ENTRIES[id].data;
}

std::span<const std::uint8_t> carried(FontId id) {
  if (id < ENTRIES.size()) return ENTRIES[id].data;
  // Here id is at least ENTRIES.size(), so the subtraction cannot wrap. With three entries, id 4
  // reads FACES[1].
  if (id - ENTRIES.size() < FACES.size()) return FACES[id - ENTRIES.size()].data;
  return {};
}

namespace {

bool covers(const FontEntry& entry, char32_t ch) {
  // Ranges are sorted and disjoint: the first range ending at or after ch decides.
  auto it = std::lower_bound(entry.coverage.begin(), entry.coverage.end(), ch,
                             [](CodeRange range, char32_t c) { return range.last < c; });
  // With ranges {0x20,0x7E} and {0xA0,0xFF}, ch 0x90 lands on the second range, whose first 0xA0
  // exceeds ch, so it is not covered.
  return it != entry.coverage.end() && it->first <= ch;
}

}  // namespace

FontId FontRegistry::char_font(char32_t ch) {
  if (is_white_space(ch)) return 0;
  for (const FontEntry& entry : ENTRIES) {
    if (covers(entry, ch)) return entry.id;
  }
  return 0;
}

FontId FontRegistry::char_font(char32_t ch, core::Face face) {
  if (face == core::Face::Mono) return char_font(ch);
  // The face's enum value minus one indexes FACES, so this needs a value from 1 up to
  // FACES.size().
  const FontEntry& own = FACES[static_cast<std::size_t>(face) - 1];
  return is_white_space(ch) || covers(own, ch) ? own.id : char_font(ch);
}

}  // namespace morvanta::fonts
