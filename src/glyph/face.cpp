/*
 * Opens carried fonts with HarfBuzz, reading the registry bytes in place. parse_font rejects data
 * that has no glyphs or no distinct horizontal ascender and descender. secondary_font walks
 * ENTRIES in fallback order for the first font, other than the primary, that parses.
 */
#include "glyph/face.hpp"

namespace morvanta::glyph {

HbPtr<hb_face_t> open_face(fonts::FontId id) {
  const auto bytes = fonts::carried(id);
  // The blob handle is released on return; the face created from it holds its own reference, so
  // the face stays usable.
  HbPtr<hb_blob_t> blob(hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                       static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                       nullptr));
  return HbPtr<hb_face_t>(hb_face_create(blob.get(), 0));
}

std::optional<hb_codepoint_t> ParsedFont::glyph(char32_t ch) const {
  hb_codepoint_t gid = 0;
  // Glyph 0 is the missing glyph, so mapping to it counts as unmapped.
  if (!hb_font_get_nominal_glyph(font.get(), ch, &gid) || gid == 0) return std::nullopt;
  return gid;
}

float ParsedFont::advance(hb_codepoint_t gid) const {
  return static_cast<float>(hb_font_get_glyph_h_advance(font.get(), gid));
}

core::Result<ParsedFont> parse_font(fonts::FontId id) {
  if (fonts::carried(id).empty()) return std::unexpected("no font data");
  // The font stays null until the face is shown to have glyphs.
  ParsedFont parsed{id, open_face(id), nullptr};
  // HarfBuzz opens anything; a face without glyphs or units per em was not a font file.
  if (hb_face_get_glyph_count(parsed.face.get()) == 0) return std::unexpected("not a font file");
  parsed.font.reset(hb_font_create(parsed.face.get()));
  hb_position_t ascender = 0, descender = 0;
  if (!hb_ot_metrics_get_position(parsed.font.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender) ||
      !hb_ot_metrics_get_position(parsed.font.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender) ||
      ascender == descender) {
    return std::unexpected("no horizontal metrics");
  }
  parsed.ascender = static_cast<float>(ascender);
  parsed.descender = static_cast<float>(descender);
  return parsed;
}

std::optional<ParsedFont> secondary_font(fonts::FontId primary) {
  for (const fonts::FontEntry& entry : fonts::ENTRIES) {
    if (entry.id == primary) continue;
    if (auto parsed = parse_font(entry.id)) return std::move(*parsed);
  }
  return std::nullopt;
}

}  // namespace morvanta::glyph
