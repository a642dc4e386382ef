// Glyph blocks: a run of glyph outlines measured by the boxes of their paths.
#include "core/glyph_block.hpp"

#include <limits>

namespace morvanta::core {

GlyphBlock GlyphBlock::from_glyphs(std::vector<PathNode> glyphs) {
  return from_glyphs_and_width(std::move(glyphs), std::nullopt);
}

GlyphBlock GlyphBlock::from_glyphs_with_width(std::vector<PathNode> glyphs, float width) {
  return from_glyphs_and_width(std::move(glyphs), width);
}

GlyphBlock GlyphBlock::from_glyphs_and_width(std::vector<PathNode> glyphs, std::optional<float> width) {
  constexpr float big = std::numeric_limits<float>::max();
  Vec2 lo{big, big};
  Vec2 hi{-big, -big};
  for (const PathNode& glyph : glyphs) {
    // Glyphs are measured as they stand at t = 0; only the outline matters for the extent.
    const std::optional<Box> box = bounding_box(glyph.path.at(0.0f));
    if (!box) continue;
    // Strict comparisons, so a NaN coordinate never replaces a number.
    if (box->min_x < lo.x) lo.x = box->min_x;
    if (box->min_y < lo.y) lo.y = box->min_y;
    if (box->max_x > hi.x) hi.x = box->max_x;
    if (box->max_y > hi.y) hi.y = box->max_y;
  }
  GlyphBlock block;
  block.width = width.value_or(hi.x > lo.x ? hi.x - lo.x : 0.0f);
  block.height = lo.y < hi.y ? hi.y - lo.y : 0.0f;
  block.glyphs = std::move(glyphs);
  return block;
}

}  // namespace morvanta::core
