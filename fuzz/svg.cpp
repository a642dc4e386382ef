// The SVG normaliser, both passes: outlines with their colours, and the text labels.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "math/math.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvanta;
  const std::string_view svg(reinterpret_cast<const char*>(data), size);
  // Every refusal says why.
  if (const auto paths = math::import_svg(svg); !paths && math::text_of(paths.error()).empty()) std::abort();
  if (const auto labels = math::import_svg_text(svg); !labels && math::text_of(labels.error()).empty()) std::abort();
  return 0;
}
