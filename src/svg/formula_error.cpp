/*
 * Turns a formula error into readable text. text_of picks the one string each case carries, and
 * describe puts the case name, found by the variant's index, in front of that string in quoted
 * form.
 */
#include "svg/formula_error.hpp"

#include "core/quoted.hpp"

namespace morvanta::svg {

namespace {
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
}  // namespace

const std::string& text_of(const FormulaError& error) {
  return std::visit(Overloaded{
                        [](const formula_error::LatexConvert& e) -> const std::string& { return e.message; },
                        [](const formula_error::TypstSpawn& e) -> const std::string& { return e.message; },
                        [](const formula_error::TypstCompile& e) -> const std::string& { return e.stderr_text; },
                        [](const formula_error::Svg& e) -> const std::string& { return e.message; },
                        [](const formula_error::SvgText& e) -> const std::string& { return e.message; },
                    },
                    error);
}

std::string describe(const FormulaError& error) {
  // Kept in the variant's case order so that index() picks the matching name; a new case needs its
  // name added here at the same position.
  static constexpr const char* names[] = {"LatexConvert", "TypstSpawn", "TypstCompile", "Svg", "SvgText"};
  return std::string(names[error.index()]) + "(" + core::quoted(text_of(error)) + ")";
}

}  // namespace morvanta::svg
