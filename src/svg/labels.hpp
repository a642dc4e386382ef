#pragma once
// Text labels of an SVG drawing, read from the raw XML so our own text rendering redraws them.
#include <expected>
#include <optional>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.hpp"
#include "svg/formula_error.hpp"

namespace morvanta::svg {

struct SvgText {
  std::string text;    // trimmed
  std::string anchor;  // the inherited text-anchor, "start" when absent
  float x = 0, y = 0;  // user units
  float font_size = 16;
  std::optional<core::Color> fill;  // alpha 1
  friend bool operator==(const SvgText&, const SvgText&) = default;
};

// The labels in document order. Fails with Svg and the XML parser's message (a document type
// declaration is refused), or with SvgText when labels are laid out in a way we cannot redraw:
// tspan or textPath anywhere, or a transform on a label or around it.
std::expected<std::vector<SvgText>, FormulaError> import_svg_text(std::string_view svg_text);

// The value of the attribute with this local name on the element or its nearest ancestor that
// has one, trimmed of White_Space. Style declarations are not read.
std::optional<std::string> inherited_str(const pugi::xml_node& element, std::string_view name);

// The number at the start of inherited_str: its longest prefix of 0-9, "-" and "." read as a
// decimal; units and anything after are ignored. None when absent or not a number.
std::optional<float> inherited(const pugi::xml_node& element, std::string_view name);

void PrintTo(const SvgText& text, std::ostream* os);

}  // namespace morvanta::svg
