/*
 * Draws a string onto a premultiplied ARGB32 pixel buffer one character at a time, without
 * shaping. draw_fallback_text walks the UTF-8 text, picks the primary or secondary font for each
 * character, scales it by that font's line scale and moves the pen by each glyph's advance.
 * draw_glyph finds the glyph's pixel box from its extents and clips it to the target. It renders
 * the outline into a cairo A8 coverage mask of that box, then blends each non-zero coverage byte
 * into the target with integer source-over. The colour is converted to 0..255 integers once and
 * reused for every glyph.
 */
#include "render/text_fallback.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "glyph/fallback.hpp"
#include "glyph/outline.hpp"
#include "render/draw.hpp"
#include "system/utf8.hpp"

namespace morvanta::render {
namespace {

// Deleter for unique_ptr holding either a cairo surface or a context, so both are released on
// every early return.
struct SurfaceDelete {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// trunc(channel × 255), 0 for negative or NaN; held to 255 so a channel above 1 cannot
// push the integer blend out of the byte range.
unsigned to_u8(float channel) {
  if (!(channel > 0)) return 0;
  return static_cast<unsigned>(std::min(channel * 255.0f, 255.0f));
}

// Straight (not premultiplied) channels in 0..255, as to_u8 yields them; blend does the
// premultiplying.
struct IntColor {
  unsigned r, g, b, a;
};

// Source-over of coverage a (1..255) in colour c onto one premultiplied ARGB32 word.
std::uint32_t blend(std::uint32_t pixel, unsigned a, IntColor c) {
  // Effective source alpha from coverage times colour alpha, e.g. a=128, c.a=255 gives sa=128.
  const unsigned sa = a * c.a / 255;
  // Destination scaled by (255 - sa)/255, rounded to nearest by the +128, e.g. d=200, sa=128:
  // (25400+128)/255 = 100, then s is added.
  const auto over = [&](unsigned s, unsigned d) { return std::min(255u, s + (d * (255 - sa) + 128) / 255); };
  // The word is read as an integer, so the shifts pick A, R, G, B regardless of byte order.
  const unsigned da = pixel >> 24, dr = (pixel >> 16) & 255, dg = (pixel >> 8) & 255, db = pixel & 255;
  // Source premultiplied by coverage and alpha, e.g. a=255, c.r=255, c.a=128 gives
  // 255·255·128/65025 = 128.
  const unsigned sr = a * c.r * c.a / (255 * 255), sg = a * c.g * c.a / (255 * 255), sb = a * c.b * c.a / (255 * 255);
  return (over(sa, da) << 24) | (over(sr, dr) << 16) | (over(sg, dg) << 8) | over(sb, db);
}

// Rasterizes one glyph outline (font units, scale k, origin at x, y) into the target,
// covering only the part of its pixel box that lies inside the frame.
void draw_glyph(const PixelTarget& target, const glyph::ParsedFont& font, hb_codepoint_t gid, float k, float x,
                float y, IntColor color) {
  hb_glyph_extents_t e{};
  // A glyph without extents draws nothing.
  if (!hb_font_get_glyph_extents(font.font.get(), gid, &e)) return;
  const float xmin = static_cast<float>(e.x_bearing), xmax = static_cast<float>(e.x_bearing + e.width);
  // Extents are in y-up font units with a negative height, so y_bearing is the top and y_bearing +
  // height the bottom.
  const float ymax = static_cast<float>(e.y_bearing), ymin = static_cast<float>(e.y_bearing + e.height);
  // Only the fractional part goes through floor and ceil with the scaled extent; the integer part
  // is added back in double.
  const float tx = std::trunc(x), ty = std::trunc(y), fx = x - tx, fy = y - ty;
  // The box in doubles: a huge size or far-off position must clip, not overflow an int.
  const double left = std::floor(fx + xmin * k) + tx, right = std::ceil(fx + xmax * k) + tx;
  // Font y points up and pixel rows go down, so the top row comes from -ymax.
  const double top = std::floor(fy - ymax * k) + ty, bottom = std::ceil(fy - ymin * k) + ty;
  // Clamped to the target, e.g. left -3, right 10 on a width of 8 gives columns 0..8.
  const int x0 = static_cast<int>(std::max(left, 0.0)), y0 = static_cast<int>(std::max(top, 0.0));
  const int x1 = static_cast<int>(std::min(right, double(target.width)));
  const int y1 = static_cast<int>(std::min(bottom, double(target.height)));
  if (!(x0 < x1 && y0 < y1)) return;

  glyph::OutlineCollector outline;
  // The origin is taken relative to the clipped box, so coverage pixel (0,0) is target pixel (x0,
  // y0); parts left of or above the box land at negative coordinates.
  outline.origin_x = x - static_cast<float>(x0);
  outline.origin_y = y - static_cast<float>(y0);
  outline.scale = k;
  glyph::draw_outline(font.font.get(), gid, outline);
  if (outline.segments.empty()) return;

  const int w = x1 - x0, h = y1 - y0;
  std::unique_ptr<cairo_surface_t, SurfaceDelete> coverage(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
  // A failed surface is reported through its status, so the glyph is skipped.
  if (cairo_surface_status(coverage.get()) != CAIRO_STATUS_SUCCESS) return;
  {
    // The context lives in its own scope so it is destroyed before the surface is flushed and
    // read. Only the coverage matters, hence opaque white.
    std::unique_ptr<cairo_t, SurfaceDelete> cr(cairo_create(coverage.get()));
    render_path(cr.get(), core::Path{std::move(outline.segments), false}, core::Color{1, 1, 1, 1}, {}, 0);
  }
  // The surface must be flushed before its raw bytes are read.
  cairo_surface_flush(coverage.get());
  const std::uint8_t* cov = cairo_image_surface_get_data(coverage.get());
  const int cov_stride = cairo_image_surface_get_stride(coverage.get());
  for (int row = 0; row < h; ++row) {
    // Stride is in bytes, so the row offset is applied to bytes before the cast; ptrdiff_t keeps
    // row × stride from overflowing int.
    auto* pixels = reinterpret_cast<std::uint32_t*>(target.data + std::ptrdiff_t(y0 + row) * target.stride) + x0;
    for (int col = 0; col < w; ++col) {
      const unsigned a = cov[row * cov_stride + col];
      // Zero coverage leaves the pixel untouched.
      if (a != 0) pixels[col] = blend(pixels[col], a, color);
    }
  }
}

}  // namespace

void draw_fallback_text(const PixelTarget& target, const glyph::ParsedFont& primary, const glyph::ParsedFont* secondary,
                        std::string_view text, core::Color color, bool centered, float x, float y, float size) {
  const IntColor c{to_u8(color.r), to_u8(color.g), to_u8(color.b), to_u8(color.a)};
  const float width = glyph::text_width(primary, secondary, text, size);
  // Centring uses the width measured with the same fonts and size, e.g. width 40 at x=100 starts
  // at 80.
  if (!text.empty() && centered) x = x - width / 2;
  for (std::size_t pos = 0; pos < text.size();) {
    // next_char moves pos past the character, which is the loop's only step.
    const char32_t ch = system::next_char(text, pos);
    const glyph::ParsedFont& font = glyph::font_for_char(ch, primary, secondary);
    const float k = font.line_scale(size);
    // A character missing from the chosen font falls back to glyph 0.
    const hb_codepoint_t gid = font.glyph(ch).value_or(0);
    draw_glyph(target, font, gid, k, x, y, c);
    // The advance is in font units, so it is scaled by the same k used for the outline.
    x = x + k * font.advance(gid);
  }
}

}  // namespace morvanta::render
