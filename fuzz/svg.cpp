// The SVG normaliser, both passes of the designed import (outlines with their colours, and the
// text labels) and the faithful import (fills, stroke bands with caps, joins and dashes, and
// laid-out label runs).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "svg/svg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvanta;
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  // Every refusal says why.
  if (const auto paths = svg::import_svg(svg); !paths && svg::text_of(paths.error()).empty()) std::abort();
  if (const auto labels = svg::import_svg_text(svg); !labels && svg::text_of(labels.error()).empty()) std::abort();
  // A monospaced stand-in for the carried fonts.
  const svg::TextMeasure measure = [](std::string_view text, float font_size, core::Face) {
    return 0.6f * font_size * static_cast<float>(text.size());
  };
  const auto pieces = svg::import_svg_faithful(svg, measure);
  if (!pieces) {
    if (pieces.error().empty()) std::abort();
    return 0;
  }
  // Label runs carry text and start at a finite place.
  for (const svg::SvgPiece& piece : *pieces)
    if (const auto* label = std::get_if<svg::SvgLabelRun>(&piece))
      if (label->run.text.empty() || !std::isfinite(label->run.origin.x) || !std::isfinite(label->run.origin.y))
        std::abort();
  return 0;
}
