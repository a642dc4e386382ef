#pragma once
// Typesetting a Typst document to SVG with the external `typst` program, through the disk
// cache shared by every process of the user.
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "svg/formula_error.hpp"

namespace morvanta::tex {

// The SVG text for the document: read from the cache when it has been typeset before,
// otherwise typeset by `typst` (found on PATH) into the cache first.
std::expected<std::string, svg::FormulaError> typst_compile(std::string_view document);

// Whether the document is in the disk cache, so that typst_compile reads it without a run.
bool typst_cached(std::string_view document);

// The SVG text of each markup's document (typst_document), as typst_compile gives it, with the
// documents missing from the cache typeset together: a few `typst` runs at once, each setting a
// share of them as the pages of one document (typst_pages). A run that fails is split in two
// until a failing document runs alone, as typst_compile runs it, and fails as it does there.
std::vector<std::expected<std::string, svg::FormulaError>> typst_compile_all(std::span<const std::string> markups);

// The environment `typst` runs in: ours, except that its font discovery is pointed at the
// fonts folder alone (configured by `font_config`), so what is typeset does not depend on the
// machine's fonts and no time goes into scanning them.
std::vector<std::string> typst_environment(const std::string& font_config);

}  // namespace morvanta::tex
