// The SVG normaliser, both passes: outlines with their colours, and the text labels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "svg/svg.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvanta;
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  // Every refusal says why.
  if (const auto paths = svg::import_svg(svg); !paths && svg::text_of(paths.error()).empty()) std::abort();
  if (const auto labels = svg::import_svg_text(svg); !labels && svg::text_of(labels.error()).empty()) std::abort();
  return 0;
}
