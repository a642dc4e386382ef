// A reference picture of Latin, CJK and Khmer lines drawn through the rasterizer.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "render/raster.hpp"

namespace morvanta::render {
namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Repacks the bitmap's four bytes per pixel, taken as R, G, B, A, into cairo's native 32-bit ARGB
// words, row by row at cairo's stride, since cairo rows may be padded.
SurfacePtr to_surface(const Bitmap& bitmap) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(bitmap.width), int(bitmap.height)),
                     cairo_surface_destroy);
  auto* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (std::uint32_t y = 0; y < bitmap.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (std::uint32_t x = 0; x < bitmap.width; ++x) {
      const std::uint8_t* p = &bitmap.data[(y * bitmap.width + x) * 4];
      // For example, bytes (255, 128, 0, 255) become 0xFFFF8000.
      row[x] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
  }
  // Cairo has to be told about writes made straight to its memory before it encodes the surface.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

TEST(TextGolden, LatinCjkAndKhmerLines) {
  const std::vector<RenderCommand> commands = {
      command::Text{"Text & shapes: 0123", {1, 1, 1, 1}, 12, 34, 24, false},
      command::Text{"\u4E2D\u6587\u5B57\u5E55 \u304B\u306A \u30AB\u30CA", {1, 0.8f, 0.3f, 1}, 12, 74, 28, false},
      command::Text{"\u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A", {0.4f, 0.9f, 1, 1}, 180, 118, 28,
                    true},
      command::Text{"\U0001F600 \uAC01", {0.6f, 0.6f, 0.6f, 0.7f}, 300, 118, 16, false},
  };
  // The picture is 360 × 130 at scale 1, and the golden file must match those dimensions.
  const auto bitmap = rasterize_commands(commands, 360, 130, 1);
  ASSERT_TRUE(bitmap);
  const std::string golden = std::string(MORVANTA_TEXT_GOLDEN_DIR) + "/lines.png";
  const std::string actual = std::string(MORVANTA_TEXT_OUTPUT_DIR) + "/lines.actual.png";
  SurfacePtr drawn = to_surface(*bitmap);
  cairo_surface_write_to_png(drawn.get(), actual.c_str());
  // With MORVANTA_UPDATE_GOLDEN set, the reference is overwritten by this run's picture, so the
  // comparison below then reads back what was just written.
  if (std::getenv("MORVANTA_UPDATE_GOLDEN")) cairo_surface_write_to_png(drawn.get(), golden.c_str());

  // A missing or unreadable file gives an error surface, so the status check reports the path
  // instead of reading bad data.
  SurfacePtr expected(cairo_image_surface_create_from_png(golden.c_str()), cairo_surface_destroy);
  ASSERT_EQ(cairo_surface_status(expected.get()), CAIRO_STATUS_SUCCESS) << "missing " << golden;
  ASSERT_EQ(cairo_image_surface_get_width(expected.get()), int(bitmap->width));
  ASSERT_EQ(cairo_image_surface_get_height(expected.get()), int(bitmap->height));
  // Anti-aliasing may differ by a few levels between cairo builds; glyph shapes may not.
  int worst = 0, differing = 0;
  const auto* want = cairo_image_surface_get_data(expected.get());
  const auto* got = cairo_image_surface_get_data(drawn.get());
  // Both surfaces are ARGB32 with equal width, so this one stride indexes both buffers.
  const int stride = cairo_image_surface_get_stride(drawn.get());
  for (std::uint32_t y = 0; y < bitmap->height; ++y) {
    // Compares raw bytes, four channel bytes per pixel across the row, not whole pixels.
    for (std::uint32_t x = 0; x < bitmap->width * 4; ++x) {
      const int diff = std::abs(int(want[y * stride + x]) - int(got[y * stride + x]));
      worst = std::max(worst, diff);
      // Differences of up to 8 levels count as anti-aliasing noise. At most 40 channel bytes may
      // exceed that.
      differing += diff > 8;
    }
  }
  EXPECT_LE(differing, 40) << "worst channel difference " << worst << "; see " << actual;
}

}  // namespace
}  // namespace morvanta::render
