#pragma once
// A carried font opened with HarfBuzz: the face over the registry's bytes (read in place,
// never copied) and a font in font units for metrics, character map and outlines.
#include <hb-ot.h>
#include <hb.h>

#include <memory>
#include <optional>

#include "core/value.hpp"
#include "fonts/registry.hpp"

namespace morvanta::glyph {

struct HbDelete {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_font_t* p) const { hb_font_destroy(p); }
  void operator()(hb_buffer_t* p) const { hb_buffer_destroy(p); }
};
template <class T>
using HbPtr = std::unique_ptr<T, HbDelete>;

// Face index 0 over the font bytes; an empty face when the bytes are not a font.
HbPtr<hb_face_t> open_face(fonts::FontId id);

// A parsed font for metrics and the fallback path. Owned by one thread at a time.
struct ParsedFont {
  fonts::FontId id = 0;
  HbPtr<hb_face_t> face;
  HbPtr<hb_font_t> font;  // scale = units per em: every query answers in font units
  float ascender = 0;     // horizontal header (or typographic, where the font asks for it)
  float descender = 0;    // negative below the baseline

  // Pixels per font unit when one unit of size spans ascender to descender.
  float line_scale(float size) const { return size / (ascender - descender); }
  // The glyph the character map gives, if it is not the missing glyph.
  std::optional<hb_codepoint_t> glyph(char32_t ch) const;
  // Horizontal advance in font units (0 when the font has none for it).
  float advance(hb_codepoint_t gid) const;
};

// Fails with the reason the bytes of font `id` are not a usable font.
core::Result<ParsedFont> parse_font(fonts::FontId id);

// The first entry, in fallback order, other than `primary` whose data parses.
std::optional<ParsedFont> secondary_font(fonts::FontId primary);

}  // namespace morvanta::glyph
