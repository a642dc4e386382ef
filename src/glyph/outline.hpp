#pragma once
// Glyph outlines from HarfBuzz's drawing API, mapped into frame pixels.
#include <hb.h>

#include <vector>

#include "core/path.hpp"

namespace morvanta::glyph {

// Receives one glyph outline in font units; a point (x, y) maps to
// (origin_x + x * scale, origin_y - y * scale): scaled, flipped to y-down, moved.
struct OutlineCollector {
  std::vector<core::Segment> segments;
  core::Vec2 last;
  float origin_x = 0;
  float origin_y = 0;
  float scale = 1;

  core::Vec2 map(float x, float y) const { return {origin_x + x * scale, origin_y - y * scale}; }
  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float x1, float y1, float x, float y);
  void cubic_to(float x1, float y1, float x2, float y2, float x, float y);
  void close();
};

// Draws glyph `gid` of `font` into the collector. The font's scale must equal its face's
// units per em so that HarfBuzz reports font units.
void draw_outline(hb_font_t* font, hb_codepoint_t gid, OutlineCollector& collector);

}  // namespace morvanta::glyph
