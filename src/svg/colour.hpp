#pragma once
// Colours as SVG and CSS write them.
#include <optional>
#include <string_view>

#include "core/value.hpp"
#include "svg/tree.hpp"

namespace morvanta::svg {

struct CssColour {
  Rgb8 rgb;
  float alpha = 1;
  friend bool operator==(const CssColour&, const CssColour&) = default;
};

// Every CSS form: the named colours, #rgb, #rgba, #rrggbb, #rrggbbaa, rgb()/rgba() with
// numbers or percentages, hsl()/hsla() and transparent. Names are not case-sensitive.
std::optional<CssColour> parse_colour_value(std::string_view text);

// The label colour: only #rrggbb and #rgb, alpha 1; anything else is none.
std::optional<core::Color> parse_css_colour(std::string_view text);

}  // namespace morvanta::svg
