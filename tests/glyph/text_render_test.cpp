/*
 * Tests two text paths against real pixels: render_text, which draws through a cairo context, and
 * draw_fallback_text, which writes into a raw PixelTarget with fonts parsed once in a fixture.
 * Frame owns a filled ARGB32 surface and its context. Every pixel read goes through row, which
 * flushes first, so earlier cairo drawing is visible. Ink bounds are checked against
 * glyph::measure_text or glyph::text_width. Centred drawing is checked by exact pixel equality
 * with an uncentred draw shifted left by half the measured width.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "glyph/fallback.hpp"
#include "glyph/measure.hpp"
#include "render/draw.hpp"
#include "render/text_fallback.hpp"
#include "on_threads.hpp"

namespace morvanta::render {
namespace {

constexpr core::Color kWhite{1, 1, 1, 1};

// An opaque black ARGB32 frame with a context, as the rasterizer draws text into.
class Frame {
 public:
  // The background is written straight into surface memory, then marked dirty so cairo does not
  // draw over stale cached data.
  Frame(int width, int height, std::uint32_t background = 0xFF000000u)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy),
        cr_(cairo_create(surface_.get()), cairo_destroy) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) row(y)[x] = background;
    }
    cairo_surface_mark_dirty(surface_.get());
  }
  cairo_t* cr() const { return cr_.get(); }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  // Each call flushes, so pending cairo drawing reaches memory before the raw row is read. The row
  // offset uses the surface stride.
  std::uint32_t* row(int y) const {
    cairo_surface_flush(surface_.get());
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_.get()) +
                                            y * cairo_image_surface_get_stride(surface_.get()));
  }
  std::uint32_t at(int x, int y) const { return row(y)[x]; }
  // Exposes the raw buffer, stride and size, so the fallback renderer writes pixels itself instead
  // of using cairo.
  PixelTarget target() const {
    cairo_surface_flush(surface_.get());
    return {cairo_image_surface_get_data(surface_.get()), cairo_image_surface_get_stride(surface_.get()), width(),
            height()};
  }
  std::vector<std::uint32_t> pixels() const {
    std::vector<std::uint32_t> all;
    for (int y = 0; y < height(); ++y) all.insert(all.end(), row(y), row(y) + width());
    return all;
  }
  // The columns and rows holding any pixel other than the background.
  struct Ink {
    // The bounds start inverted, so the first ink pixel sets all four. With no ink, pixels stays 0
    // and each max stays below its min.
    int pixels = 0, min_x = 1 << 30, max_x = -1, min_y = 1 << 30, max_y = -1;
  };
  Ink ink(std::uint32_t background = 0xFF000000u) const {
    Ink ink;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        // Compares whole 32-bit words, so a change in any channel counts as ink.
        if (at(x, y) == background) continue;
        ++ink.pixels;
        ink.min_x = std::min(ink.min_x, x), ink.max_x = std::max(ink.max_x, x);
        ink.min_y = std::min(ink.min_y, y), ink.max_y = std::max(ink.max_y, y);
      }
    }
    return ink;
  }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr_;
};

TEST(RenderText, DrawsInkForEveryScriptWithinTheMeasuredBox) {
  struct Case {
    const char* label;
    std::string_view text;
  };
  const Case cases[] = {
      {"latin", "Morvanta"},
      {"cjk", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"},                             // 中文字
      {"khmer", "\xE1\x9E\x80\xE1\x9E\x98\xE1\x9F\x92\xE1\x9E\x96\xE1\x9E\xBB\xE1\x9E\x87"},  // កម្ពុជ
      {"emoji", "\xF0\x9F\x98\x80"},                                              // the missing-glyph box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Frame frame(400, 100);
    render_text(frame.cr(), c.text, kWhite, false, 10, 70, 40);
    const auto ink = frame.ink();
    EXPECT_GT(ink.pixels, 50);
    const float width = glyph::measure_text(c.text, 40).width;
    // Two pixels of slack on each side allow for anti-aliased edges beyond the measured width.
    EXPECT_GE(ink.min_x, 10 - 2);
    EXPECT_LE(ink.max_x, 10 + width + 2);
    // Rows grow downward, so ink above the baseline at y = 70 has a smaller y.
    EXPECT_LT(ink.min_y, 70);  // ink above the baseline
  }
}

TEST(RenderText, EmptyTextDrawsNothing) {
  Frame frame(50, 50);
  render_text(frame.cr(), "", kWhite, true, 25, 25, 20);
  EXPECT_EQ(frame.ink().pixels, 0);
}

TEST(RenderText, DegenerateSizesAndPositionsDrawNothingOrStayInsideTheFrame) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  struct Case {
    float x, y, size;
  };
  // Zero or NaN size, a NaN or infinite position, and an x far off the frame each expect an
  // untouched frame.
  const Case nothing[] = {{10, 40, 0}, {10, 40, nan}, {nan, 40, 20}, {10, inf, 20}, {-1e9f, 40, 20}};
  for (const Case& c : nothing) {
    Frame frame(60, 60);
    render_text(frame.cr(), "A\xE4\xB8\xAD", kWhite, true, c.x, c.y, c.size);
    EXPECT_EQ(frame.ink().pixels, 0) << c.x << " " << c.y << " " << c.size;
  }
  // Huge or mirrored glyphs still only touch the frame's own pixels.
  for (float size : {-30.0f, 1e7f, 1e30f, inf}) {
    Frame frame(60, 60);
    render_text(frame.cr(), "A\xE4\xB8\xAD", kWhite, false, 10, 40, size);
  }
}

TEST(RenderText, CentredTextStartsHalfItsWidthLeft) {
  const std::string_view text = "AB \xE4\xB8\xAD";
  const float width = glyph::measure_text(text, 32).width;
  Frame centred(300, 60), shifted(300, 60), plain(300, 60);
  render_text(centred.cr(), text, kWhite, true, 150, 40, 32);
  render_text(shifted.cr(), text, kWhite, false, 150 - width / 2, 40, 32);
  render_text(plain.cr(), text, kWhite, false, 150, 40, 32);
  EXPECT_EQ(centred.pixels(), shifted.pixels());
  // The plain draw shows that centring really moved the text, so the equality above is not
  // vacuous.
  EXPECT_NE(centred.pixels(), plain.pixels());
}

TEST(RenderText, SameFramesFromManyThreads) {
  const std::string_view lines[] = {"Hello 72 labels", "\xE4\xB8\xAD\xE6\x96\x87 mixed",
                                    "\xE1\x9E\x80\xE1\x9E\x98\xE1\x9F\x92\xE1\x9E\x96\xE1\x9E\xBB\xE1\x9E\x87",
                                    "\xF0\x9F\x98\x80"};
  auto draw = [&] {
    Frame frame(320, 160);
    for (int i = 0; i < 4; ++i) {
      // Odd-numbered lines are centred, each line sits 35 px below the last, and the colour has
      // 0.8 alpha, so blending is exercised too.
      render_text(frame.cr(), lines[i], {0.9f, 0.6f, 0.2f, 0.8f}, i % 2 == 1, 20, 30 + 35 * i, 24);
    }
    return frame.pixels();
  };
  const auto serial = draw();
  // Each thread builds its own Frame, so the only thing shared between threads is the text
  // machinery.
  const auto results = testing_support::results_on_threads(8, 5, draw);
  for (const auto& result : results) EXPECT_EQ(result, serial);
}

// --- the per-character fallback --------------------------------------------------

class FallbackText : public testing::Test {
 protected:
  // value() throws if a font fails to parse, so such a failure surfaces while the fixture is set
  // up.
  glyph::ParsedFont primary = glyph::parse_font(0).value();
  glyph::ParsedFont secondary = glyph::parse_font(1).value();
};

TEST_F(FallbackText, BlendsFullCoverageWithIntegerSourceOver) {
  // U+2588 FULL BLOCK: its inside is fully covered.
  struct Case {
    core::Color color;
    std::uint32_t background, expected;
  };
  const Case cases[] = {
      // C8 = 255, 127, 0; A8 = 127: s = C8·127/255, d·128/255 rounded.
      {{1, 0.5f, 0, 0.5f}, 0xFF000000u, 0xFF7F3F00u},
      {{1, 0.5f, 0, 0.5f}, 0xFF204080u, 0xFF8F5F40u},
      // Channels outside [0, 1] are held to the byte range; negatives count as 0.
      {{2, -1, 0, 1}, 0xFF000000u, 0xFFFF0000u},
      // Onto a transparent frame the result stays premultiplied.
      {{0, 0, 1, 1}, 0x00000000u, 0xFF0000FFu},
  };
  // Second case, per channel: R = 127 + round(32·128/255 = 16.06) = 143 = 0x8F; G =
  // round(127·127/255 = 63.25) + round(64·128/255 = 32.1) = 95 = 0x5F; B = 0 + round(128·128/255 =
  // 64.25) = 64 = 0x40.
  for (const Case& c : cases) {
    Frame frame(60, 60, c.background);
    // A 50-px block drawn at x 10 with its baseline at y 50 covers (20, 30), while (2, 2) lies
    // outside it and must keep the background.
    draw_fallback_text(frame.target(), primary, &secondary, "\xE2\x96\x88", c.color, false, 10, 50, 50);
    EXPECT_EQ(frame.at(20, 30), c.expected) << std::hex << c.background;
    EXPECT_EQ(frame.at(2, 2), c.background);
  }
}

TEST_F(FallbackText, ClipsAtTheFrameEdgesInsteadOfWrapping) {
  // Blocks hanging over every edge: only pixels inside the frame change.
  Frame frame(40, 40);
  // The blocks at x 30 and −15 overhang the right and left edges, those at y 5 and 60 the top and
  // bottom, and (−1e9, 1e9) lies wholly outside.
  for (auto [x, y] : {std::pair{30.0f, 20.0f}, {-15.0f, 20.0f}, {10.0f, 5.0f}, {10.0f, 60.0f}, {-1e9f, 1e9f}}) {
    draw_fallback_text(frame.target(), primary, &secondary, "\xE2\x96\x88", kWhite, false, x, y, 40);
  }
  // A pixel just inside each of the right, left and bottom edges is covered.
  EXPECT_EQ(frame.at(39, 20), 0xFFFFFFFFu);
  EXPECT_EQ(frame.at(0, 20), 0xFFFFFFFFu);
  EXPECT_EQ(frame.at(10, 39), 0xFFFFFFFFu);
  // The block at x = 30 reaches past the right edge; wrapped, it would reappear at the
  // start of the next rows, where no block (the one at x = -15 ends by column 6) reaches.
  for (int y = 0; y < 29; ++y) EXPECT_EQ(frame.at(8, y), 0xFF000000u) << y;
  // Nothing may spill into this bottom-right corner.
  EXPECT_EQ(frame.at(35, 39), 0xFF000000u);
}

TEST_F(FallbackText, PlacesCharactersByTheirFontsLineScaledAdvances) {
  const std::string_view text = "A\xE4\xB8\xAD";
  // The width is measured with the same fonts and size used for drawing, so half of it is exactly
  // the centring shift.
  const float width = glyph::text_width(primary, &secondary, text, 40);
  Frame centred(200, 60), shifted(200, 60);
  draw_fallback_text(centred.target(), primary, &secondary, text, kWhite, true, 100, 45, 40);
  draw_fallback_text(shifted.target(), primary, &secondary, text, kWhite, false, 100 - width / 2, 45, 40);
  // Centring in the fallback is the same as moving x left by half of text_width.
  EXPECT_EQ(centred.pixels(), shifted.pixels());
  const auto ink = centred.ink();
  EXPECT_GE(ink.min_x, 100 - width / 2 - 1);
  EXPECT_LE(ink.max_x, 100 + width / 2 + 1);
  // 中 comes from the secondary font: one line height wide at this scale.
  EXPECT_GT(ink.max_x - ink.min_x, 40 * 1233 / 2384.0f + 20);
}

}  // namespace
}  // namespace morvanta::render
