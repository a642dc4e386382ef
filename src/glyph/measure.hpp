#pragma once
// Text measurement for layout: the camera, labels and the module's measure().
#include <string_view>

#include "core/face.hpp"

namespace morvanta::glyph {

struct TextSize {
  float width = 0;
  float height = 0;
};

// Width from the shaped runs (or the fallback metrics); height is one line of `size`.
TextSize measure_text(std::string_view text, float size, core::Face face = core::Face::Mono);

}  // namespace morvanta::glyph
