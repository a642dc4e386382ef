#include "core/quoted.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include "system/utf8.hpp"

namespace morvanta::core {

namespace {

// Both bounds are inclusive, so a single character is a range whose first equals its last.
struct Range {
  char32_t first, last;
};

// Characters shown as escapes besides the controls: format characters, separators other than
// the ASCII space, surrogates, private use and noncharacters.
constexpr std::array<Range, 36> invisible{{
    {0x00A0, 0x00A0},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x1680, 0x1680},   {0x180E, 0x180E},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x2064},   {0x2066, 0x206F},   {0x3000, 0x3000},   {0xD800, 0xF8FF},
    {0xFDD0, 0xFDEF},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0xFFFE, 0xFFFF},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0x1FFFE, 0x1FFFF}, {0x2FFFE, 0x2FFFF}, {0x3FFFE, 0x3FFFF},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F}, {0xEFFFE, 0xEFFFF}, {0xF0000, 0x10FFFF},
    {0x4FFFE, 0x4FFFF}, {0x5FFFE, 0x5FFFF}, {0x6FFFE, 0x6FFFF}, {0x7FFFE, 0x7FFFF},
}};

// C0 controls, DEL and 0x80 to 0x9F are never printable and the rest of ASCII always is, so the
// table is searched only from 0xA0 up; the search is linear and the entries need no order.
bool printable(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c < 0xA0) return true;
  return std::none_of(invisible.begin(), invisible.end(),
                      [c](Range r) { return c >= r.first && c <= r.last; });
}

// Standard UTF-8 bit layout, 1 to 4 bytes by range. Example: U+00E9 gives 0xC0 | 3 = 0xC3, then
// 0x80 | 0x29 = 0xA9. The four-byte branch takes every value from 0x10000 upward.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  // next_char advances i itself, so the loop has no step of its own.
  for (std::size_t i = 0; i < text.size();) out.push_back(system::next_char(text, i));
  return out;
}

std::string lossy_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    // A length of 0 marks a lead byte that cannot start a sequence: a lone continuation byte,
    // 0xC0, 0xC1, or 0xF5 and above.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    }
    std::size_t valid = length == 0 ? 0 : 1;
    // Counts the bytes that continue the sequence. It stops at the first byte that cannot continue
    // it or at the end of the text. Only the second byte has the narrowed range; later ones accept
    // any continuation byte.
    while (valid < length && i + valid < text.size()) {
      const unsigned char b = byte(i + valid);
      const bool fits = valid == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
      if (!fits) break;
      ++valid;
    }
    // A broken sequence costs one U+FFFD for all the bytes it consumed, and the byte that stopped
    // it is read again as a new lead. Example: E2 82 'x' takes valid to 2, writes one replacement
    // and steps 2, and 'x' is then copied.
    if (length > 0 && valid == length) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      i += valid == 0 ? 1 : valid;
    }
  }
  return out;
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = system::next_char(text, i);
    switch (c) {
      case U'\\': out += "\\\\"; break;
      case U'"': out += "\\\""; break;
      case U'\t': out += "\\t"; break;
      case U'\r': out += "\\r"; break;
      case U'\n': out += "\\n"; break;
      case U'\0': out += "\\0"; break;
      default:
        if (printable(c)) {
          append_utf8(out, c);
        } else {
          char hex[8];
          const auto end = std::to_chars(hex, hex + sizeof hex, static_cast<std::uint32_t>(c), 16).ptr;
          out += "\\u{";
          out.append(hex, end);
          out.push_back('}');
        }
    }
  }
  out.push_back('"');
  return out;
}

// std::to_chars with no format gives the shortest text that parses back to the same float; 64
// bytes holds any such result.
std::string shortest(float v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

}  // namespace morvanta::core
