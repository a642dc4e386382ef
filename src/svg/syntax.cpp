/*
 * Reads the small grammars inside attribute values with a Scanner cursor whose position only moves
 * on a successful read. parse_number and parse_length read one number through Scanner::number.
 * That reader tries the exact fast path in exact_decimal first and falls back to std::from_chars.
 * parse_transform reads function names and their parenthesised argument lists, then multiplies the
 * resulting maps left to right.
 */
#include "svg/syntax.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "system/utf8.hpp"

namespace morvanta::svg {

// XML white space only; non-ASCII spaces are left to trim_white_space.
bool is_svg_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && is_svg_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_svg_space(text.back())) text.remove_suffix(1);
  return text;
}

namespace {
bool white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace

std::string_view trim_white_space(std::string_view text) {
  // first starts past the end and last at zero, so text with no other character leaves first >=
  // last and gives an empty view.
  std::size_t first = text.size(), last = 0, pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    // next_char moves pos past one whole UTF-8 character, so last always ends on a character
    // boundary.
    if (!white_space(system::next_char(text, pos))) {
      first = std::min(first, at);
      last = pos;
    }
  }
  return first < last ? text.substr(first, last - first) : std::string_view{};
}

void Scanner::skip_spaces() {
  while (!at_end() && is_svg_space(text_[pos_])) ++pos_;
}

void Scanner::skip_separator() {
  skip_spaces();
  if (peek() == ',') {
    ++pos_;
    skip_spaces();
  }
}

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// Most numbers in drawings have a few digits and a small exponent: then the decimal is an
// integer below 2^53 times or divided by an exact power of ten, and one multiplication or
// division rounds it correctly. False when that does not hold; the caller parses it fully.
bool exact_decimal(std::string_view literal, double& value) {
  // Every power of ten up to 1e22 is exact as a double, which is why the exponent range stops at
  // 22.
  static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  std::size_t i = 0;
  // Leading zeros count as digits too. Each fraction digit lowers the exponent: "12.5" gives
  // mantissa 125, exponent -1.
  for (; i < literal.size() && digit(literal[i]); ++i, ++digits) mantissa = mantissa * 10 + (literal[i] - '0');
  if (i < literal.size() && literal[i] == '.') {
    for (++i; i < literal.size() && digit(literal[i]); ++i, ++digits, --exponent)
      mantissa = mantissa * 10 + (literal[i] - '0');
  }
  // Scanner::number only passes literals of digits, a dot and an exponent, so any character left
  // here is e or E.
  if (i < literal.size()) {  // an exponent
    bool negative = false;
    if (++i < literal.size() && (literal[i] == '+' || literal[i] == '-')) negative = literal[i++] == '-';
    int e = 0;
    for (; i < literal.size(); ++i) {
      e = e * 10 + (literal[i] - '0');
      // Capping the exponent keeps the int from overflowing on a very long exponent; such values
      // take the slow path anyway.
      if (e > 1000) return false;
    }
    exponent += negative ? -e : e;
  }
  // At most 15 digits keeps the mantissa below 2^53, so it converts exactly and one operation
  // rounds once: "1.5e3" is 15 × 1e2 = 1500.
  if (digits > 15 || exponent < -22 || exponent > 22) return false;
  value = exponent < 0 ? static_cast<double>(mantissa) / powers[-exponent]
                       : static_cast<double>(mantissa) * powers[exponent];
  return true;
}

}  // namespace

std::optional<double> Scanner::number() {
  std::size_t i = pos_;
  // Past the end this yields '\0', which matches no digit, sign, dot or e, so lookahead needs no
  // bounds checks.
  const auto at = [&](std::size_t k) { return k < text_.size() ? text_[k] : '\0'; };
  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = at(i++) == '-';
  const std::size_t start = i;
  std::size_t digits = 0;
  while (digit(at(i))) ++i, ++digits;
  // A dot belongs to the number only next to a digit: ".5" and "5." read, "." alone does not.
  if (at(i) == '.' && digit(at(i + 1))) {
    ++i;
    while (digit(at(i))) ++i, ++digits;
  } else if (at(i) == '.' && digits > 0) {
    ++i;  // "5." is a number
  }
  if (digits == 0) return std::nullopt;
  // The exponent is taken only when a digit follows it, so "1e+" reads 1 and leaves "e+".
  if (at(i) == 'e' || at(i) == 'E') {
    std::size_t k = i + 1;
    if (at(k) == '+' || at(k) == '-') ++k;
    if (digit(at(k))) {
      while (digit(at(k))) ++k;
      i = k;
    }
  }
  double value = 0;
  // The sign is kept out of the literal and applied at the end, so both paths see an unsigned
  // number.
  if (!exact_decimal(text_.substr(start, i - start), value)) {
    const auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + i, value);
    // from_chars reports both underflow and overflow this way; a negative exponent tells them
    // apart, so "1e-5000" reads as 0 and "1e5000" fails.
    if (ec == std::errc::result_out_of_range) {
      // Magnitudes below the smallest double are zero; ones beyond the largest are refused.
      const std::string_view literal = text_.substr(start, i - start);
      if (literal.find("e-") == std::string_view::npos && literal.find("E-") == std::string_view::npos)
        return std::nullopt;
      value = 0;
    } else if (ec != std::errc{} || end != text_.data() + i) {
      return std::nullopt;
    }
  }
  // Moving only on success keeps a failed read from consuming anything.
  pos_ = i;
  return negative ? -value : value;
}

std::optional<bool> Scanner::flag() {
  const char c = peek();
  if (c != '0' && c != '1') return std::nullopt;
  ++pos_;
  return c == '1';
}

std::optional<double> parse_number(std::string_view text) {
  Scanner s(text);
  s.skip_spaces();
  const auto value = s.number();
  s.skip_spaces();
  // Anything after the number fails, so "5px" is refused here though parse_length takes it.
  if (!value || !s.at_end()) return std::nullopt;
  return value;
}

std::optional<double> parse_length(std::string_view text, const LengthBasis& basis) {
  Scanner s(text);
  s.skip_spaces();
  const auto value = s.number();
  if (!value) return std::nullopt;
  std::string_view unit = trim_spaces(s.rest());
  // OR-ing 0x20 lowercases ASCII letters, so "PX" and "Px" match; "%" is compared exactly.
  const auto is = [&](std::string_view u) {
    if (unit.size() != u.size()) return false;
    for (std::size_t i = 0; i < u.size(); ++i)
      if ((unit[i] | 0x20) != u[i]) return false;
    return true;
  };
  double scale = 1;
  // Scales are to 96 user units per inch: "2in" is 192, and "50%" against 200 is 100.
  if (unit.empty() || is("px")) {
    scale = 1;
  } else if (is("pt")) {
    scale = 4.0 / 3.0;
  } else if (is("pc")) {
    scale = 16;
  } else if (is("mm")) {
    scale = 96 / 25.4;
  } else if (is("cm")) {
    scale = 96 / 2.54;
  } else if (is("in")) {
    scale = 96;
  } else if (is("em")) {
    scale = basis.font_size;
  } else if (is("ex")) {
    scale = basis.font_size / 2;
  } else if (unit == "%") {
    scale = basis.percent_of / 100;
  } else {
    return std::nullopt;
  }
  return *value * scale;
}

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The arguments of one transform function, between its parentheses.
std::optional<std::vector<double>> arguments(Scanner& s) {
  s.skip_spaces();
  if (s.peek() != '(') return std::nullopt;
  s.advance();
  std::vector<double> args;
  s.skip_spaces();
  while (s.peek() != ')') {
    const auto v = s.number();
    if (!v || args.size() == 6) return std::nullopt;
    args.push_back(*v);
    s.skip_separator();
  }
  s.advance();
  return args;
}

// Argument counts must match exactly; rotate with a centre moves it to the origin, turns, then
// moves it back, so rotate(90 5 5) keeps (5,5) fixed.
std::optional<Affine> function(std::string_view name, const std::vector<double>& v) {
  const std::size_t n = v.size();
  if (name == "matrix" && n == 6) return Affine{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate" && (n == 1 || n == 2)) return Affine{1, 0, 0, 1, v[0], n == 2 ? v[1] : 0};
  if (name == "scale" && (n == 1 || n == 2)) return Affine{v[0], 0, 0, n == 2 ? v[1] : v[0], 0, 0};
  if (name == "rotate" && (n == 1 || n == 3)) {
    const double a = radians(v[0]), cos = std::cos(a), sin = std::sin(a);
    const Affine turn{cos, sin, -sin, cos, 0, 0};
    if (n == 1) return turn;
    return Affine{1, 0, 0, 1, v[1], v[2]} * turn * Affine{1, 0, 0, 1, -v[1], -v[2]};
  }
  if (name == "skewX" && n == 1) return Affine{1, 0, std::tan(radians(v[0])), 1, 0, 0};
  if (name == "skewY" && n == 1) return Affine{1, std::tan(radians(v[0])), 0, 1, 0, 0};
  return std::nullopt;
}

}  // namespace

// Each function is multiplied on the right, so the last listed acts first on points:
// "translate(10) scale(2)" maps (1,0) to (2,0), then to (12,0). Empty text gives the identity.
std::optional<Affine> parse_transform(std::string_view text) {
  Scanner s(text);
  Affine result;
  s.skip_spaces();
  while (!s.at_end()) {
    const std::size_t start = s.position();
    while (!s.at_end() && ((s.peek() >= 'a' && s.peek() <= 'z') || (s.peek() >= 'A' && s.peek() <= 'Z'))) s.advance();
    const std::string_view name = text.substr(start, s.position() - start);
    const auto args = arguments(s);
    // A character that is neither a letter nor an opening call makes the name or arguments empty
    // and fails here, so the loop never stalls.
    if (name.empty() || !args) return std::nullopt;
    const auto m = function(name, *args);
    if (!m) return std::nullopt;
    result = result * *m;
    s.skip_separator();
  }
  return result;
}

}  // namespace morvanta::svg
