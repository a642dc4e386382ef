#pragma once
// A run of glyph outlines with the block's width and height.
#include <optional>
#include <vector>

#include "core/scene.hpp"

namespace morvanta::core {

struct GlyphBlock {
  std::vector<PathNode> glyphs;
  float width = 0;
  float height = 0;

  static GlyphBlock from_glyphs(std::vector<PathNode> glyphs);
  static GlyphBlock from_glyphs_with_width(std::vector<PathNode> glyphs, float width);
  static GlyphBlock from_glyphs_and_width(std::vector<PathNode> glyphs, std::optional<float> width);
};

}  // namespace morvanta::core
