/*
 * Turns LaTeX formulas into glyph paths by converting them to Typst markup, typesetting them and
 * importing the resulting SVG. expect_formula only remembers converted markup in a process-wide
 * set. The next typesetting that needs a typst run drains that set and typesets the uncached
 * remembered formulas as extra pages of the same run.
 */
#include "tex/formula.hpp"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "svg/import.hpp"
#include "tex/document.hpp"
#include "tex/latex.hpp"
#include "tex/typst.hpp"

namespace morvanta::tex {

namespace {

using Typeset = std::expected<std::string, svg::FormulaError>;

// The converted formulas remembered by expect_formula, shared by every thread of the process.
struct ExpectedFormulas {
  std::mutex lock;
  std::set<std::string> markups;
};

ExpectedFormulas& expected_formulas() {
  static ExpectedFormulas expected;
  return expected;
}

std::set<std::string> take_expected() {
  ExpectedFormulas& expected = expected_formulas();
  const std::scoped_lock hold(expected.lock);
  // Leaves the set empty, so each remembered formula joins at most one run.
  return std::exchange(expected.markups, {});
}

bool uncached(const std::string& markup) { return !typst_cached(typst_document(markup)); }

// The SVG of each markup's document; when one of them needs a typst run, the remembered
// formulas missing from the cache join it as further pages.
std::vector<Typeset> typeset_markups(std::vector<std::string> markups, Expected expected) {
  const std::size_t asked = markups.size();
  // Forgotten discards the remembered formulas without typesetting them.
  if (expected == Expected::forgotten) {
    take_expected();
  } else if (std::ranges::any_of(markups, uncached)) {
    for (const std::string& markup : take_expected()) {
      if (uncached(markup)) markups.push_back(markup);
    }
  }
  std::vector<Typeset> typeset = typst_compile_all(markups);
  // The asked markups come first and the remembered ones after them, so this drops only the
  // remembered results, and result i still matches asked markup i.
  typeset.resize(asked);
  return typeset;
}

}  // namespace

void expect_formula(std::string_view latex) {
  auto markup = latex_to_typst(latex);
  // LaTeX that fails to convert is dropped silently; formula_paths reports the conversion error if
  // that formula is asked for.
  if (!markup) return;
  ExpectedFormulas& expected = expected_formulas();
  const std::scoped_lock hold(expected.lock);
  expected.markups.insert(std::move(*markup));
}

std::expected<std::vector<svg::SvgPath>, svg::FormulaError> formula_paths(std::string_view latex) {
  auto markup = latex_to_typst(latex);
  if (!markup) return std::unexpected(svg::FormulaError{svg::formula_error::LatexConvert{std::move(markup.error())}});
  auto svg = std::move(typeset_markups({std::move(*markup)}, Expected::along).front());
  if (!svg) return std::unexpected(std::move(svg.error()));
  return svg::import_svg(*svg);
}

void typeset_ahead(std::span<const std::string> latex, Expected expected) {
  std::vector<std::string> markups;
  for (const std::string& text : latex) {
    // Formulas that fail to convert are skipped, and the typeset results are not returned.
    if (auto markup = latex_to_typst(text)) markups.push_back(std::move(*markup));
  }
  typeset_markups(std::move(markups), expected);
}

std::expected<core::GlyphBlock, svg::FormulaError> formula(std::string_view latex, core::Color colour) {
  auto paths = formula_paths(latex);
  if (!paths) return std::unexpected(std::move(paths.error()));
  std::vector<core::PathNode> glyphs;
  glyphs.reserve(paths->size());
  for (auto& path : *paths) {
    core::PathNode glyph;
    glyph.path = std::move(path.path);  // the SVG's own colours are not used
    glyph.fill = colour;
    glyphs.push_back(std::move(glyph));
  }
  return core::GlyphBlock::from_glyphs(std::move(glyphs));
}

}  // namespace morvanta::tex
