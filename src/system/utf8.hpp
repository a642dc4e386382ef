#pragma once
// Walking UTF-8 text one Unicode scalar value at a time, and checking it.
#include <cstddef>
#include <string_view>

namespace morvanta::system {

// Decodes the character starting at `pos` and moves `pos` past it. Malformed or
// truncated sequences and surrogates decode as U+FFFD, consuming one byte, so a walk
// always ends and never reads past the text.
inline char32_t next_char(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t ch = 0, min = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, ch = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, ch = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, ch = lead & 0x07, min = 0x10000;
  }
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    ch = (ch << 6) | (byte(pos + i) & 0x3F);
  }
  if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return ch;
}

// Whether the text is well-formed UTF-8. A malformed sequence decodes as U+FFFD from a single
// byte; a real U+FFFD takes three.
inline bool is_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    if (next_char(text, pos) == 0xFFFD && pos - at == 1) return false;
  }
  return true;
}

}  // namespace morvanta::system
