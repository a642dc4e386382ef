/*
 * Tests two coverage helpers. CoveredTiles is reset to a frame size, scanned over
 * one-byte-per-pixel coverage of a box for a range of frame rows, then read back as tile runs
 * through for_each_run. The tests check which tiles each covered pixel marks, and that a later
 * scan revisits only the tile rows of the rows it is asked for. blend_masks is checked byte for
 * byte against cairo_mask_surface drawing the same coverage through the same clip.
 */
#include "render/coverage.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvanta::render {
namespace {

// A frame of 100 × 30: tiles of 32 × 8, the last column 4 pixels wide and the last row 6 high.
constexpr int frame_w = 100, frame_h = 30;

using TileRun = std::array<int, 4>;  // y0, y1, x0, x1

// Keeps the runs in the order for_each_run reports them, so the comparisons check that order too.
std::vector<TileRun> runs_of(const CoveredTiles& tiles) {
  std::vector<TileRun> runs;
  tiles.for_each_run([&](int y0, int y1, int x0, int x1) { runs.push_back({y0, y1, x0, x1}); });
  return runs;
}

// Coverage over box, one byte per pixel, with the given frame pixels covered faintly.
std::vector<std::uint8_t> covered(PixelBox box, const std::vector<std::pair<int, int>>& pixels) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(box.width * box.height), 0);
  // Pixels are given in frame coordinates, so each is shifted by the box origin and must lie
  // inside the box.
  for (const auto& [x, y] : pixels) bytes[static_cast<std::size_t>((y - box.y) * box.width + (x - box.x))] = 1;
  return bytes;
}

TEST(CoveredTiles, FindsTheTilesOfEveryCoveredPixelAndNoOthers) {
  const PixelBox frame{0, 0, frame_w, frame_h};
  const PixelBox inner{20, 5, 50, 20};
  // Runs are y0, y1, x0, x1 in pixels, clipped to the frame. Neighbouring tiles in one tile row
  // merge into one run. For example, pixels at x 31, 32 and 64 mark tile columns 0, 1 and 2, which
  // gives the run 0 to 96. The pixel (99, 29) lies in tile column 3 and tile row 3, so its run is
  // 24..30 by 96..100.
  const struct {
    std::string name;
    PixelBox box;
    std::vector<std::pair<int, int>> pixels;
    std::vector<TileRun> runs;
  } cases[] = {
      {"nothing", frame, {}, {}},
      {"last_pixel_of_a_tile", frame, {{31, 7}}, {{0, 8, 0, 32}}},
      {"first_pixel_of_a_tile", frame, {{32, 8}}, {{8, 16, 32, 64}}},
      {"partial_corner_tile", frame, {{99, 29}}, {{24, 30, 96, 100}}},
      {"neighbours_make_one_run", frame, {{31, 0}, {32, 0}, {64, 3}}, {{0, 8, 0, 96}}},
      {"apart_in_a_row", frame, {{0, 0}, {70, 7}}, {{0, 8, 0, 32}, {0, 8, 64, 96}}},
      {"box_inside_the_frame", inner, {{20, 5}, {69, 24}}, {{0, 8, 0, 32}, {24, 30, 64, 96}}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> bytes = covered(c.box, c.pixels);
    CoveredTiles tiles;
    tiles.reset(frame_w, frame_h);
    // The stride is the box width because covered packs its rows without padding.
    tiles.scan(bytes.data(), c.box.width, c.box, c.box.y, c.box.y + c.box.height);
    EXPECT_EQ(runs_of(tiles), c.runs) << c.name;
  }
}

TEST(CoveredTiles, LooksAgainOnlyAtTheTileRowsOfTheRowsAsked) {
  const PixelBox frame{0, 0, frame_w, frame_h};
  CoveredTiles tiles;
  tiles.reset(frame_w, frame_h);
  std::vector<std::uint8_t> bytes = covered(frame, {{5, 2}, {40, 12}});
  tiles.scan(bytes.data(), frame_w, frame, 0, frame_h);
  // The second pixel moves to another tile of its row; the first goes unseen.
  bytes = covered(frame, {{70, 9}});
  // Asking for row 12 rescans all of tile row 1 (rows 8 to 16). That finds (70, 9) and drops the
  // old tile at column 1. Tile row 0 is not looked at, so its run from (5, 2) stays.
  tiles.scan(bytes.data(), frame_w, frame, 12, 13);
  EXPECT_EQ(runs_of(tiles), (std::vector<TileRun>{{0, 8, 0, 32}, {8, 16, 64, 96}}));
}

TEST(BlendMasks, TranslucentColoursGiveTheBytesCairoMaskingGives) {
  // Every coverage (by row) over every under-channel value (by column), inside a clip that
  // cuts the masks, with colours of a fade that cairo paints as translucent words: the bytes
  // cairo's own masking gives.
  constexpr int side = 256;
  std::vector<std::uint8_t> cover(static_cast<std::size_t>(side * side));
  std::vector<std::uint32_t> under(cover.size());
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      cover[static_cast<std::size_t>(y * side + x)] = static_cast<std::uint8_t>(y);
      const auto u = static_cast<std::uint32_t>(x);
      // Opaque under words whose three channels differ by the XOR. For example, x = 0 gives
      // 0xff5a00a5.
      under[static_cast<std::size_t>(y * side + x)] = 0xff000000u | (u * 0x010101u ^ 0x5a00a5u);
    }
  }
  const int half = side / 2;
  // Two masks split the one coverage buffer at row 128, so blend_masks must place the second by
  // its box. cairo's reference uses the whole buffer as a single A8 mask.
  const std::vector<CoverageMask> masks{{cover.data(), side, {0, 0, side, half}},
                                        {cover.data() + half * side, side, {0, half, side, half}}};
  for (const core::Color colour : {core::Color{1, 1, 1, 0.5f}, core::Color{0.9f, 0.2f, 0.6f, 0.013f},
                                   core::Color{0.3f, 0.7f, 1, 0.99f}, core::Color{1, 0.5f, 0, 0.001f}}) {
    std::vector<std::uint32_t> ours = under, cairos = under;
    const auto frame = [&](std::vector<std::uint32_t>& words) {
      return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32,
                                                 side, side, side * 4);
    };
    cairo_surface_t* a = frame(ours);
    cairo_t* cr = cairo_create(a);
    // The clip spans x 3 to 249 and y 5 to 254, so it cuts into the masks on all four sides.
    cairo_rectangle(cr, 3, 5, side - 10, side - 7);
    cairo_clip(cr);
    blend_masks(cr, masks, colour);
    cairo_destroy(cr);
    cairo_surface_destroy(a);

    cairo_surface_t* b = frame(cairos);
    cairo_surface_t* mask =
        cairo_image_surface_create_for_data(cover.data(), CAIRO_FORMAT_A8, side, side, side);
    cr = cairo_create(b);
    cairo_rectangle(cr, 3, 5, side - 10, side - 7);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_destroy(cr);
    cairo_surface_destroy(mask);
    cairo_surface_destroy(b);
    // ASSERT stops at the first colour whose bytes differ and reports its alpha.
    ASSERT_EQ(ours, cairos) << "alpha " << colour.a;
  }
}

}  // namespace
}  // namespace morvanta::render
