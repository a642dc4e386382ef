/*
 * Typesets a LaTeX formula into outlines. The LaTeX is converted to typst markup, wrapped in a
 * document, compiled to SVG, and the SVG's paths are imported. formula then keeps only each path's
 * outline and fills every one with one colour.
 */
#include "math/formula.hpp"

#include "math/document.hpp"
#include "math/latex.hpp"
#include "math/svg_import.hpp"
#include "math/typst.hpp"

namespace morvanta::math {

std::expected<std::vector<SvgPath>, FormulaError> formula_paths(std::string_view latex) {
  auto markup = latex_to_typst(latex);
  // Conversion errors are wrapped in the LatexConvert alternative. typst_compile's error is passed
  // on as it stands.
  if (!markup) return std::unexpected(FormulaError{formula_error::LatexConvert{std::move(markup.error())}});
  auto svg = typst_compile(typst_document(*markup));
  if (!svg) return std::unexpected(std::move(svg.error()));
  return import_svg(*svg);
}

std::expected<core::GlyphBlock, FormulaError> formula(std::string_view latex, core::Color colour) {
  auto paths = formula_paths(latex);
  if (!paths) return std::unexpected(std::move(paths.error()));
  std::vector<core::PathNode> glyphs;
  glyphs.reserve(paths->size());
  // The paths are moved from, so they are not used after this loop.
  for (auto& path : *paths) {
    core::PathNode glyph;
    glyph.path = std::move(path.path);  // the SVG's own colours are not used
    glyph.fill = colour;
    glyphs.push_back(std::move(glyph));
  }
  return core::GlyphBlock::from_glyphs(std::move(glyphs));
}

}  // namespace morvanta::math
