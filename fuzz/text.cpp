// The UTF-8 walk, the quoted form of user values and text measurement, over arbitrary bytes.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/quoted.hpp"
#include "glyph/measure.hpp"
#include "system/utf8.hpp"

namespace {

using namespace morvanta;

// An independent check of well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1 < s.size() ? i + 1 : i]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F))
      return false;
    i += n;
  }
  return true;
}

// The characters a quoted form stands for; aborts on anything a quoted form cannot hold.
std::u32string unquoted(std::string_view inner) {
  std::u32string out;
  for (std::size_t i = 0; i < inner.size();) {
    const char32_t c = system::next_char(inner, i);
    if (c < 0x20 || c == 0x7F || c == U'"') std::abort();
    if (c != U'\\') {
      out.push_back(c);
      continue;
    }
    if (i == inner.size()) std::abort();
    const char e = inner[i++];
    if (e == '\\' || e == '"') {
      out.push_back(static_cast<char32_t>(e));
    } else if (e == 't' || e == 'r' || e == 'n' || e == '0') {
      out.push_back(e == 't' ? U'\t' : e == 'r' ? U'\r' : e == 'n' ? U'\n' : U'\0');
    } else if (e == 'u' && i < inner.size() && inner[i] == '{') {
      const std::size_t close = inner.find('}', i);
      if (close == std::string_view::npos) std::abort();
      std::uint32_t value = 0;
      const auto digits = inner.substr(i + 1, close - i - 1);
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
      if (error != std::errc{} || end != digits.data() + digits.size()) std::abort();
      out.push_back(static_cast<char32_t>(value));
      i = close + 1;
    } else {
      std::abort();
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The walk always advances, stays inside the text and agrees with decode_utf8.
  const std::u32string decoded = core::decode_utf8(text);
  std::size_t pos = 0, count = 0;
  while (pos < text.size()) {
    const std::size_t before = pos;
    const char32_t ch = system::next_char(text, pos);
    if (pos <= before || pos > text.size() || count >= decoded.size() || decoded[count] != ch) std::abort();
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) std::abort();
    ++count;
  }
  if (count != decoded.size()) std::abort();
  // Valid input decodes without replacement characters it did not contain.
  if (valid_utf8(text) && text.find("\xEF\xBF\xBD") == std::string_view::npos)
    for (const char32_t ch : decoded)
      if (ch == 0xFFFD) std::abort();

  // The quoted form is valid UTF-8 between double quotes, shows no control character raw,
  // and reads back as the text (bytes that are not UTF-8 as U+FFFD).
  const std::string quoted = core::quoted(text);
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"' || !valid_utf8(quoted)) std::abort();
  if (unquoted(std::string_view(quoted).substr(1, quoted.size() - 2)) != decoded) std::abort();

  // Shaping and measuring any bytes gives finite, non-negative sizes.
  const float text_size = static_cast<float>(4 + size % 40);
  const glyph::TextSize measured = glyph::measure_text(text.substr(0, 4096), text_size);
  if (!(measured.width >= 0 && measured.height >= 0) || !std::isfinite(measured.width)) std::abort();
  return 0;
}
