#include "render/image_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "render/image_sample.hpp"

namespace morvanta::render {
namespace {

// A translucent image with sharp detail, so that a misplaced sample or weight shows.
ArgbImage picture(int w, int h, bool opaque) {
  ArgbImage image{ArgbImage::allocate(w, h), w, h, opaque};
  std::mt19937 random(7);
  for (int i = 0; i < w * h; ++i) {
    const std::uint32_t a = opaque ? 255 : random() % 256;
    std::uint32_t word = a << 24;
    for (int shift = 0; shift < 24; shift += 8) word |= (random() % (a + 1)) << shift;
    image.words[i] = word;
  }
  return image;
}

struct Frame {
  SurfacePtr surface;
  explicit Frame(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {
    // Half-transparent stripes under the image, so that compositing over them shows.
    auto* words = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
    for (int i = 0; i < w * h; ++i) words[i] = (i / 3) % 2 ? 0x80402010u : 0xff00a0ffu;
    cairo_surface_mark_dirty(surface.get());
  }
  std::uint32_t at(int x, int y) const {
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    return reinterpret_cast<const std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()))[x];
  }
};

// What cairo draws for the same image, matrix, opacity and clip.
void through_cairo(const ArgbImage& image, const cairo_matrix_t& m, float opacity, const PixelRect& clip,
                   cairo_surface_t* frame) {
  const SurfacePtr source(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.words.get()),
                                                              CAIRO_FORMAT_ARGB32, image.width, image.height,
                                                              image.width * 4));
  cairo_t* cr = cairo_create(frame);
  cairo_rectangle(cr, clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
  cairo_clip(cr);
  cairo_transform(cr, &m);
  cairo_set_source_surface(cr, source.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, 0, 0, image.width, image.height);
  cairo_clip(cr);
  cairo_paint_with_alpha(cr, opacity);
  cairo_destroy(cr);
}

int channel_difference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most = std::max(most, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
  return most;
}

struct Case {
  const char* name;
  double sx, sy, tx, ty;
  float opacity;
  PixelRect clip;
  bool opaque = true;
  int inside = 0;  // the largest channel difference from cairo away from the image's outline
};

// Scales up and down, mirrored, fractional offsets, opacity, clips, the image's edges in view.
// Where the image covers the whole clip along an axis cairo samples through another routine of
// pixman, a level or two away in places; everywhere else the bytes are cairo's.
const Case cases[] = {
    {"shrunk by 5 at a fraction", 0.2, 0.2, 10.37, 6.81, 1, {0, 0, 64, 48}},
    {"shrunk, half opaque", 0.2, 0.2, 10.5, 6.25, 0.5f, {0, 0, 64, 48}},
    {"shrunk, translucent image", 0.2, 0.2, 3.9, 2.1, 1, {0, 0, 64, 48}, false},
    {"shrunk, clipped", 0.2, 0.2, 10.37, 6.81, 1, {17, 9, 40, 30}},
    {"enlarged past the clip", 3.3, 3.3, -250.6, -180.2, 1, {0, 0, 64, 48}, true, 2},
    {"enlarged, edges in view", 3.3, 2.7, 5.4, 3.7, 0.7f, {0, 0, 64, 48}, false},
    {"stretched unevenly", 0.31, 1.9, 1.2, -40.5, 1, {0, 0, 64, 48}, true, 2},
    {"mirrored", -0.25, 0.4, 60.3, 1.6, 1, {0, 0, 64, 48}},
    {"shifted by whole pixels", 1, 1, -20, -30, 1, {0, 0, 64, 48}},
};

TEST(ImageScale, VectorSamplesEqualPortableOnes) {
  const ArgbImage image = picture(37, 5, false);
  std::mt19937 random(3);
  for (const int count : {1, 8, 13, 64, 150}) {  // 150: blocks of columns fetched ahead, and a rest
    std::vector<Tap> columns(count);
    for (Tap& t : columns) t = {int(random() % 36), int(random() % 129)};
    columns.front() = {0, 0}, columns.back() = {35, 128};  // both edges of the image
    const RowSampler portable(columns, RowSampler::Kernel::portable);
    for (const auto kernel : {RowSampler::Kernel::sse2, RowSampler::Kernel::avx2}) {
      const RowSampler vector(columns, kernel);
      for (const int weight : {0, 1, 63, 64, 65, 127, 128}) {
        for (const std::ptrdiff_t ahead : {0, 37 * 4}) {
          std::vector<std::uint32_t> a(count), b(count);
          vector.sample(&image.words[37], &image.words[74], weight, a.data(), ahead);
          portable.sample(&image.words[37], &image.words[74], weight, b.data());
          EXPECT_EQ(a, b) << count << " columns, weight " << weight << ", kernel " << int(kernel) << ", ahead "
                          << ahead;
        }
      }
    }
  }
}

TEST(ImageScale, CompositesRunsAsPixelByPixel) {
  const ArgbImage source = picture(23, 1, false), under = picture(23, 2, false);
  for (const int mask : {0, 1, 128, 254, 255}) {
    std::vector<std::uint32_t> run(&under.words[23], &under.words[46]), one = run;
    over_run(run.data(), source.words.get(), 23, mask);
    for (int i = 0; i < 23; ++i) one[i] = over(one[i], source.words[i], mask);
    EXPECT_EQ(run, one) << mask;
  }
  EXPECT_EQ(over(0x80402010u, 0xff102030u, 255), 0xff102030u);  // opaque covers
  EXPECT_EQ(over(0x80402010u, 0xff102030u, 0), 0x80402010u);    // nothing shows through nothing
}

TEST(ImageScale, DrawsAsCairoDoes) {
  const ArgbImage opaque = picture(200, 150, true), translucent = picture(200, 150, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArgbImage& image = c.opaque ? opaque : translucent;
    cairo_matrix_t m;
    cairo_matrix_init(&m, c.sx, 0, 0, c.sy, c.tx, c.ty);
    Frame ours(64, 48), theirs(64, 48);
    ASSERT_TRUE(draw_scaled(image, m, c.opacity, c.clip, ours.surface.get()));
    through_cairo(image, m, c.opacity, c.clip, theirs.surface.get());
    // Pixels the image's outline cuts are compared apart: their coverage is rounded differently.
    const double x0 = std::min(c.tx, c.tx + c.sx * image.width), x1 = std::max(c.tx, c.tx + c.sx * image.width);
    const double y0 = std::min(c.ty, c.ty + c.sy * image.height), y1 = std::max(c.ty, c.ty + c.sy * image.height);
    int inside = 0, edge = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int d = channel_difference(ours.at(x, y), theirs.at(x, y));
        const bool cut =
            (x < x1 && x + 1 > x1) || (x < x0 && x + 1 > x0) || (y < y1 && y + 1 > y1) || (y < y0 && y + 1 > y0);
        (cut ? edge : inside) = std::max(cut ? edge : inside, d);
      }
    }
    EXPECT_LE(inside, c.inside);
    EXPECT_LE(edge, 1);
  }
}

}  // namespace
}  // namespace morvanta::render
