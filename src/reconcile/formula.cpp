#include "reconcile/formula.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/glyph_block.hpp"
#include "core/quoted.hpp"
#include "reconcile/left_edge.hpp"
#include "reconcile/media_cache.hpp"
#include "reconcile/outline_points.hpp"
#include "tex/tex.hpp"

namespace morvanta::reconcile {

namespace {

namespace fe = svg::formula_error;

std::string message_for(const svg::FormulaError& error, std::string_view latex) {
  const std::string source = core::quoted(latex);
  return std::visit(
      [&](const auto& e) -> std::string {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, fe::LatexConvert>) {
          return "could not read the LaTeX " + source + ": " + e.message;
        } else if constexpr (std::is_same_v<E, fe::TypstSpawn>) {
          return "could not run `typst`, which Morvanta uses to typeset " + source +
                 ". Install it (macOS: `brew install typst`) — like ffmpeg it is an external tool, not a Python "
                 "dependency.";
        } else if constexpr (std::is_same_v<E, fe::TypstCompile>) {
          return "could not typeset " + source + ":\n" + e.stderr_text;
        } else if constexpr (std::is_same_v<E, fe::Svg>) {
          return "could not read the typeset " + source + ": " + e.message;
        } else {
          return e.message;
        }
      },
      error);
}

core::Result<FormulaOutlines> typeset(std::string_view latex) {
  auto block = tex::formula(latex, core::Color{1, 1, 1, 1});
  if (!block) return std::unexpected(message_for(block.error(), latex));
  FormulaOutlines outlines;
  outlines.reserve(block->glyphs.size());
  for (const core::PathNode& glyph : block->glyphs) outlines.push_back(glyph.path.at(0.0f));
  const std::optional<core::Box> box = joint_box(outlines);
  if (!box) return std::unexpected(core::quoted(latex) + " typeset to nothing visible");
  const core::Vec2 centre{(box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f};
  for (core::Path& outline : outlines) {
    map_points(outline, [centre](core::Vec2 p) { return core::Vec2{p.x - centre.x, p.y - centre.y}; });
  }
  sort_by_left_edge(outlines, [](const core::Path& path) -> const core::Path& { return path; });
  return outlines;
}

MediaCache<FormulaOutlines>& formulas() {
  static MediaCache<FormulaOutlines> cache;
  return cache;
}

}  // namespace

core::Result<std::shared_ptr<const FormulaOutlines>> formula_glyphs(std::string_view latex) {
  return formulas().get(latex, typeset);
}

core::Vec2 extent_of(const FormulaOutlines& outlines) {
  const std::optional<core::Box> box = joint_box(outlines);
  if (!box) return {0, 0};
  return {box->max_x - box->min_x, box->max_y - box->min_y};
}

core::Result<core::Vec2> formula_size(std::string_view latex, float scale) {
  const auto outlines = formula_glyphs(latex);
  if (!outlines) return std::unexpected(outlines.error());
  const core::Vec2 extent = extent_of(**outlines);
  return core::Vec2{scale * extent.x, scale * extent.y};
}

}  // namespace morvanta::reconcile
