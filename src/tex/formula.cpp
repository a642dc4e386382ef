#include "tex/formula.hpp"

#include "svg/import.hpp"
#include "tex/document.hpp"
#include "tex/latex.hpp"
#include "tex/typst.hpp"

namespace morvanta::tex {

std::expected<std::vector<svg::SvgPath>, svg::FormulaError> formula_paths(std::string_view latex) {
  auto markup = latex_to_typst(latex);
  if (!markup) return std::unexpected(svg::FormulaError{svg::formula_error::LatexConvert{std::move(markup.error())}});
  auto svg = typst_compile(typst_document(*markup));
  if (!svg) return std::unexpected(std::move(svg.error()));
  return svg::import_svg(*svg);
}

void typeset_ahead(std::span<const std::string> latex) {
  std::vector<std::string> markups;
  for (const std::string& text : latex) {
    if (auto markup = latex_to_typst(text)) markups.push_back(std::move(*markup));
  }
  typst_compile_all(markups);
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
