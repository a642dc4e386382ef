/*
 * Shapes one run with HarfBuzz. shape opens the carried font's face and shapes the UTF-8 text at
 * the fixed-point scale from shaping_scale, which is 64 units per pixel. It then draws each
 * glyph's outline, in font units, through an unscaled sibling font into a reused OutlineCollector.
 * Each outline is placed at the running pen plus the glyph's offset. describe turns either error
 * alternative into text.
 */
#include "glyph/shape.hpp"

#include <cmath>
#include <limits>

#include "glyph/face.hpp"
#include "glyph/outline.hpp"

namespace morvanta::glyph {

std::string describe(const ShapeError& error) {
  if (const auto* missing = std::get_if<NoFontData>(&error)) {
    return "no font data for font " + std::to_string(missing->id);
  }
  return std::get<ShapeMessage>(error).text;
}

int shaping_scale(float size) {
  // Example: size 12.5 gives 800.
  const double scaled = std::trunc(static_cast<double>(size) * 64.0);
  // A NaN size stays NaN through multiply and trunc, so it is caught before the cast.
  if (std::isnan(scaled)) return 0;
  // Saturating keeps the int cast in range. Size 1e9 gives the int maximum.
  if (scaled >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (scaled <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(scaled);
}

std::expected<core::GlyphBlock, ShapeError> shape(std::string_view text, fonts::FontId id, core::Color color,
                                                  float size) {
  // Empty text returns an empty block before any font lookup, so it succeeds even for a font with
  // no carried data.
  if (text.empty()) return core::GlyphBlock{};
  if (fonts::carried(id).empty()) return std::unexpected(NoFontData{id});
  // HarfBuzz takes the length as an int.
  if (text.size() > std::size_t(std::numeric_limits<int>::max())) {
    return std::unexpected(ShapeMessage{"text too long to shape"});
  }

  const HbPtr<hb_face_t> face = open_face(id);
  // A face with no glyphs means the carried bytes did not parse as a font.
  if (hb_face_get_glyph_count(face.get()) == 0) return std::unexpected(ShapeMessage{"ttf_face: not a font file"});
  const HbPtr<hb_blob_t> glyf(hb_face_reference_table(face.get(), HB_TAG('g', 'l', 'y', 'f')));
  // A face whose glyf table is absent or empty is refused.
  if (hb_blob_get_length(glyf.get()) == 0) return std::unexpected(ShapeMessage{"no glyf table"});

  const HbPtr<hb_font_t> font(hb_font_create(face.get()));
  const int scale = shaping_scale(size);
  // The same scale on both axes, so every position below comes back in 1/64 pixel.
  hb_font_set_scale(font.get(), scale, scale);
  // Outlines come in font units from a sibling font left at the face's units per em.
  const HbPtr<hb_font_t> outlines(hb_font_create(face.get()));

  const HbPtr<hb_buffer_t> buffer(hb_buffer_create());
  hb_buffer_set_content_type(buffer.get(), HB_BUFFER_CONTENT_TYPE_UNICODE);
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font.get(), buffer.get(), nullptr, 0);

  unsigned info_count = 0, position_count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &info_count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &position_count);
  // Taking the smaller count keeps i in range of both arrays.
  const unsigned n = std::min(info_count, position_count);

  // Converts font units to pixels. Size 16 at 2048 units per em gives 0.0078125 pixels per unit.
  const float em_scale = size / static_cast<float>(hb_face_get_upem(face.get()));
  std::vector<core::PathNode> nodes;
  nodes.reserve(n);
  float pen = 0;
  OutlineCollector collector;
  for (unsigned i = 0; i < n; ++i) {
    // The collector is reused, so it is reset before each glyph or the segments would carry over.
    collector.segments.clear();
    collector.last = {};
    collector.origin_x = pen + static_cast<float>(positions[i].x_offset) / 64.0f;
    // HarfBuzz offsets grow upward, and the output is y down, so the offset is negated.
    collector.origin_y = -static_cast<float>(positions[i].y_offset) / 64.0f;
    collector.scale = em_scale;
    // After shaping, codepoint holds the glyph index, not a character.
    draw_outline(outlines.get(), static_cast<std::uint16_t>(infos[i].codepoint), collector);
    // A glyph with no outline, such as a space, adds no node but still moves the pen.
    if (!collector.segments.empty()) {
      core::PathNode node;
      node.path = core::Path{std::move(collector.segments), false};
      node.fill = color;
      nodes.push_back(std::move(node));
    }
    // Example: an x_advance of 640 moves the pen 10 pixels.
    pen = pen + static_cast<float>(positions[i].x_advance) / 64.0f;
  }
  // The width is the final pen, so trailing spaces count toward it.
  return core::GlyphBlock::from_glyphs_with_width(std::move(nodes), pen);
}

}  // namespace morvanta::glyph
