#pragma once
// The small grammars inside SVG attribute values: numbers, lengths, flags and transform lists.
#include <cstddef>
#include <optional>
#include <string_view>

#include "svg/tree.hpp"

namespace morvanta::svg {

// A cursor over an attribute value. Every reader either consumes what it returns or leaves
// the position where it was.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  std::size_t position() const { return pos_; }
  void advance(std::size_t n = 1) { pos_ += n; }
  std::string_view rest() const { return text_.substr(pos_); }

  void skip_spaces();
  // Spaces, then at most one comma, then spaces.
  void skip_separator();
  // The SVG number grammar: sign, digits, fraction, exponent ("1.5.5" is 1.5 then .5;
  // "1e" is 1 followed by "e"). None when there is no number here or it overflows a double.
  std::optional<double> number();
  // An arc flag: a single 0 or 1, which needs no separator after it.
  std::optional<bool> flag();

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool is_svg_space(char c);
// Without XML spaces at both ends.
std::string_view trim_spaces(std::string_view text);
// Without Unicode White_Space characters at both ends (the text is UTF-8).
std::string_view trim_white_space(std::string_view text);

// A number alone (spaces around it allowed), e.g. an opacity or an offset.
std::optional<double> parse_number(std::string_view text);

// What a percentage or a font-relative unit is measured against.
struct LengthBasis {
  double percent_of = 100;  // the length that 100% stands for
  double font_size = 16;
};

// A length with an optional unit (px, pt, pc, mm, cm, in, em, ex, %), in user units.
std::optional<double> parse_length(std::string_view text, const LengthBasis& basis);

// A transform list such as "translate(10) rotate(45 5 5)"; none when any part is malformed
// (the attribute then counts as absent).
std::optional<Affine> parse_transform(std::string_view text);

}  // namespace morvanta::svg
