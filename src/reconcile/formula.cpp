/*
 * Turns LaTeX into glyph outlines through the tex layer, centres them on the origin, orders them
 * by left edge and keeps them in a process-wide MediaCache keyed by the LaTeX text. formula_glyphs
 * is the path every other function takes to the outlines: formula_size and extent_of measure their
 * joint box, formula_parts locates a sub-formula's glyphs inside a whole one through find_glyphs,
 * and sized_glyphs shares scaled copies through a second static cache. Every failure on the way is
 * turned into one message for the user by message_for, which quotes the LaTeX.
 */
#include "reconcile/formula.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/glyph_block.hpp"
#include "core/quoted.hpp"
#include "reconcile/glyph_match.hpp"
#include "reconcile/left_edge.hpp"
#include "reconcile/media_cache.hpp"
#include "reconcile/outline_points.hpp"
#include "tex/tex.hpp"

namespace morvanta::reconcile {

namespace {

namespace fe = svg::formula_error;

// Builds one message for each FormulaError alternative, each quoting the LaTeX; any alternative
// not named below falls through to its own message field.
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

// typst paints text black unless the LaTeX asks for a colour (the converter writes black
// asked for as #000001, one step off).
std::optional<core::Color> ink_of(const std::optional<core::Color>& painted) {
  // Both a missing colour and exactly {0, 0, 0, 1} give none, so the glyph takes the item's
  // colour; any other colour is kept as asked.
  if (!painted || *painted == core::Color{0, 0, 0, 1}) return std::nullopt;
  return painted;
}

// Each glyph's points are shifted by the centre of the joint box. For example, a box from x = 2 to
// x = 10 has its centre at 6, so a point at x = 2 moves to -4.
core::Result<FormulaOutlines> typeset(std::string_view latex) {
  auto paths = tex::formula_paths(latex);
  if (!paths) return std::unexpected(message_for(paths.error(), latex));
  std::vector<svg::SvgPath> glyphs = std::move(*paths);
  const auto path_of = [](const svg::SvgPath& glyph) -> const core::Path& { return glyph.path; };
  const std::optional<core::Box> box = joint_box(glyphs, path_of);
  // No joint box means nothing visible came out of typesetting. That is reported as a failure, not
  // returned as an empty formula.
  if (!box) return std::unexpected(core::quoted(latex) + " typeset to nothing visible");
  const core::Vec2 centre{(box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f};
  for (svg::SvgPath& glyph : glyphs) {
    map_points(glyph.path, [centre](core::Vec2 p) { return core::Vec2{p.x - centre.x, p.y - centre.y}; });
  }
  // Sorting happens after centring, and paths and inks are then filled in that same order, so
  // index i in both vectors names the same glyph.
  sort_by_left_edge(glyphs, path_of);
  FormulaOutlines outlines;
  outlines.paths.reserve(glyphs.size());
  outlines.inks.reserve(glyphs.size());
  for (svg::SvgPath& glyph : glyphs) {
    outlines.paths.push_back(std::move(glyph.path));
    outlines.inks.push_back(ink_of(glyph.colour));
  }
  return outlines;
}

// A function-local static is built on the first call and shared by every later call for the rest
// of the process.
MediaCache<FormulaOutlines>& formulas() {
  static MediaCache<FormulaOutlines> cache;
  return cache;
}

}  // namespace

core::Result<std::shared_ptr<const FormulaOutlines>> formula_glyphs(std::string_view latex) {
  // typeset runs only when the cache has no entry for this text.
  return formulas().get(latex, typeset);
}

core::Result<void> check_latex(std::string_view latex) {
  // The error is wrapped as LatexConvert, so this message matches the one a render gives for the
  // same unreadable LaTeX.
  if (auto markup = tex::latex_to_typst(latex); !markup)
    return std::unexpected(message_for(svg::FormulaError{fe::LatexConvert{std::move(markup.error())}}, latex));
  return {};
}

core::Vec2 extent_of(const FormulaOutlines& outlines) {
  const std::optional<core::Box> box = joint_box(outlines.paths);
  // For example, a box from (-3, -1) to (3, 2) gives an extent of 6 x 3.
  if (!box) return {0, 0};
  return {box->max_x - box->min_x, box->max_y - box->min_y};
}

core::Result<core::Vec2> formula_size(std::string_view latex, float scale) {
  const auto outlines = formula_glyphs(latex);
  if (!outlines) return std::unexpected(outlines.error());
  const core::Vec2 extent = extent_of(**outlines);
  // With scale 2, an extent of 6 x 3 becomes 12 x 6.
  return core::Vec2{scale * extent.x, scale * extent.y};
}

core::Result<std::vector<FormulaPart>> formula_parts(std::string_view latex, std::string_view part) {
  // Both in one typst run when neither has been typeset yet, with the formulas expected.
  const std::array<std::string, 2> both{std::string(latex), std::string(part)};
  // The result of typeset_ahead is not checked. Any failure shows up in the formula_glyphs calls
  // below.
  tex::typeset_ahead(both, tex::Expected::along);
  const auto whole = formula_glyphs(latex);
  if (!whole) return std::unexpected(whole.error());
  const auto alone = formula_glyphs(part);
  if (!alone) return std::unexpected(alone.error());
  const std::vector<core::Path>& paths = (*whole)->paths;
  std::vector<FormulaPart> places;
  // Each place is a list of indices into the whole's paths. Its box is taken over those paths, and
  // a place whose glyphs give no box is dropped.
  for (std::vector<std::size_t>& glyphs : find_glyphs(paths, (*alone)->paths)) {
    std::vector<const core::Path*> chosen;
    for (std::size_t i : glyphs) chosen.push_back(&paths[i]);
    const auto box = joint_box(chosen, [](const core::Path* path) -> const core::Path& { return *path; });
    if (box) places.push_back({std::move(glyphs), *box});
  }
  return places;
}

std::shared_ptr<const SizedGlyphs> sized_glyphs(std::string_view latex, const FormulaOutlines& outlines,
                                                float size) {
  // A LaTeX text typesets to the same outlines for the whole process: it names them.
  static SizedOutlineCache cache;
  // Entries are keyed by the LaTeX text, the size and the glyph count. The accessor hands out the
  // unscaled path i from the given outlines.
  return cache.get(latex, size, outlines.paths.size(),
                   [&outlines](std::size_t i) -> const core::Path& { return outlines.paths[i]; });
}

}  // namespace morvanta::reconcile
