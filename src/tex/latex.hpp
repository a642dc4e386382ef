#pragma once
// LaTeX math to Typst math markup.
#include <expected>
#include <string>
#include <string_view>

namespace morvanta::tex {

// Typst math markup for the LaTeX math text `latex` (without dollar signs), or a message that
// names what could not be read and its place ("unknown command \foo at character 7").
// Nothing the user writes reaches Typst as code: text comes out as string literals and every
// character with a meaning in Typst markup is escaped.
std::expected<std::string, std::string> latex_to_typst(std::string_view latex);

}  // namespace morvanta::tex
