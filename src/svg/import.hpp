#pragma once
// SVG drawings as filled outlines with their colours.
#include <expected>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/path.hpp"
#include "svg/formula_error.hpp"
#include "svg/tree.hpp"

namespace morvanta::svg {

struct SvgPath {
  core::Path path;  // not marked closed; Close segments end its contours
  std::optional<core::Color> colour;
  friend bool operator==(const SvgPath&, const SvgPath&) = default;
};

// Every visible path of the drawing that has segments, in document order, in the document's
// user space. Fails with Svg and the normaliser's message.
std::expected<std::vector<SvgPath>, FormulaError> import_svg(std::string_view svg_text);

// A path node's segments in the document's user space; a stroke-only path gives the outline
// of its stroke. Empty when the node's transform cannot be applied.
std::vector<core::Segment> extract_segments(const SvgPathNode& node);

// One line per path: its colour, then its segments, e.g. "#ff0000ff M 0 0 L 10 0 Z".
void PrintTo(const SvgPath& path, std::ostream* os);

}  // namespace morvanta::svg
