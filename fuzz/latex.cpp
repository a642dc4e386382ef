// The LaTeX converter and the Typst document it makes: any text converts or is refused with a
// message, and what the user wrote reaches Typst only as maths or inside string literals, never
// as code (which could read files or run more code) and never as a comment or raw text that
// would swallow the formula's closing dollar.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tex/tex.hpp"

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A length the converter writes: an optional minus, digits with a point, a unit.
std::size_t length_end(std::string_view s, std::size_t i) {
  if (i < s.size() && s[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < s.size() && (is_digit(s[i]) || s[i] == '.')) ++i;
  if (i == digits) std::abort();
  const std::size_t unit = i;
  while (i < s.size() && is_lower(s[i])) ++i;
  const std::string_view name = s.substr(unit, i - unit);
  if (name != "em" && name != "pt" && name != "cm" && name != "mm" && name != "in") std::abort();
  return i;
}

// Walks Typst maths from the formula's opening dollar to the end of the document.
void check_maths(std::string_view s) {
  bool in_string = false;
  std::size_t dollars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      else if (static_cast<unsigned char>(c) < 0x20) std::abort();
      continue;
    }
    if (c == '\\') {
      ++i;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '$') {
      ++dollars;
    } else if (c == '`' || (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*'))) {
      std::abort();
    } else if (c == '#') {
      // Only the converter's own code: keywords, boxes, spacing, sizes and matrix lines.
      std::size_t end = i + 1;
      while (end < s.size() && is_lower(s[end])) ++end;
      const std::string_view word = s.substr(i + 1, end - i - 1);
      if (word == "h") {
        if (end >= s.size() || s[end] != '(') std::abort();
        end = length_end(s, end + 1);
        if (end >= s.size() || s[end] != ')') std::abort();
      } else if (word.empty()) {
        if (end >= s.size() || (s[end] != '(' && !is_digit(s[end]))) std::abort();
      } else if (word != "none" && word != "true" && word != "box" && word != "hide") {
        std::abort();
      }
    }
  }
  if (in_string || dollars % 2 != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvanta;
  const std::string_view latex(reinterpret_cast<const char*>(data), size);
  const auto markup = tex::latex_to_typst(latex);
  if (!markup) {
    if (markup.error().empty()) std::abort();
    return 0;
  }
  const std::string document = tex::typst_document(*markup);
  const std::size_t formula = document.find("\n$ ");
  if (formula == std::string::npos) std::abort();
  check_maths(std::string_view(document).substr(formula + 1));
  return 0;
}
