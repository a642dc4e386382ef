#pragma once
// Why a formula could not be typeset or a drawing could not be imported.
#include <string>
#include <variant>

namespace morvanta::svg {

namespace formula_error {
struct LatexConvert {  // the converter rejected the LaTeX; its message
  std::string message;
  friend bool operator==(const LatexConvert&, const LatexConvert&) = default;
};
struct TypstSpawn {  // `typst` could not be started; the operating system's message
  std::string message;
  friend bool operator==(const TypstSpawn&, const TypstSpawn&) = default;
};
struct TypstCompile {  // `typst` ran and failed; its standard error, lossily decoded as UTF-8
  std::string stderr_text;
  friend bool operator==(const TypstCompile&, const TypstCompile&) = default;
};
struct Svg {  // a cache file or folder failed, or the SVG text did not parse
  std::string message;
  friend bool operator==(const Svg&, const Svg&) = default;
};
struct SvgText {  // the drawing lays out its labels in a way we cannot redraw
  std::string message;
  friend bool operator==(const SvgText&, const SvgText&) = default;
};
}  // namespace formula_error

// Cases in this order.
using FormulaError = std::variant<formula_error::LatexConvert, formula_error::TypstSpawn, formula_error::TypstCompile,
                                  formula_error::Svg, formula_error::SvgText>;

// The case name with its text in quoted form in parentheses: Svg("no root element").
std::string describe(const FormulaError& error);

// The case's text alone.
const std::string& text_of(const FormulaError& error);

}  // namespace morvanta::svg
