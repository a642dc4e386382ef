#pragma once
// The steps of a `typst` run, shared by the run that typesets one document and the runs that
// typeset many documents as the pages of one.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "svg/formula_error.hpp"
#include "system/process.hpp"

namespace morvanta::tex {

using Typeset = std::expected<std::string, svg::FormulaError>;

// A cache folder or file that cannot be made, written or read.
std::unexpected<svg::FormulaError> svg_error(std::string message);

// The SVG text of a typeset file: refused through a link and unless it is UTF-8.
Typeset read_typeset(const std::filesystem::path& svg);

// The environment for `typst` with the carried fonts alone, written into the cache folder
// `dir` (which must exist) the first time.
std::expected<std::vector<std::string>, svg::FormulaError> typst_child_environment(const std::filesystem::path& dir);

// `typst compile --format svg typ out`, started with `environment`; TypstSpawn when it cannot
// start.
std::expected<system::Child, svg::FormulaError> start_typst(const std::filesystem::path& typ,
                                                            const std::filesystem::path& out,
                                                            const std::vector<std::string>& environment);

// Waits for a started run; TypstCompile with its standard error when it did not succeed.
std::expected<void, svg::FormulaError> finish_typst(system::Child& child);

}  // namespace morvanta::tex
