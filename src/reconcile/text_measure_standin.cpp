#include "glyph/measure.hpp"

namespace morvanta::glyph {

// A monospaced estimate: 0.6 em per byte, one line high.
TextSize measure_text(std::string_view text, float size) {
  return {static_cast<float>(text.size()) * 0.6f * size, size};
}

}  // namespace morvanta::glyph
