#pragma once
// Stroke coverage kept apart from the frame, one byte per pixel, and blended into it later:
// drawn at the very pixels and under the very matrix of the frame, cairo builds the same
// polygon and covers each pixel alike, and the colour is blended as cairo blends it, so the
// frame gets the bytes that stroking it would have given.
#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/path.hpp"
#include "render/damage.hpp"

namespace morvanta::render {

// A box of device pixels.
struct PixelBox {
  int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of cr's frame that stroking path width wide may cover: its points grown by the
// longest miter (limit 4: twice the width) under cr's matrix and a pixel of anti-aliasing,
// within the frame; none when that is nothing.
std::optional<PixelBox> stroke_reach(cairo_t* cr, const core::Path& path, float width);

// Strokes path in white onto coverage, which holds the pixels of area of cr's frame in A8
// with rows stride apart, under cr's matrix, touching only frame rows [top, bottom) (and only
// there when they are not all of area's). Moved by whole pixels, cairo covers each pixel
// alike; area must hold every pixel the stroke reaches within the frame. False when cairo
// refuses.
bool stroke_coverage(cairo_t* cr, const core::Path& path, float width, std::uint8_t* coverage, int stride,
                     PixelBox area, int top, int bottom);

// The tiles of a frame (Damage's) in which kept coverage has any pixel covered: a thin curve
// crosses a few of the tiles of its box, and only those are blended, converted and cleared.
class CoveredTiles {
 public:
  // None covered, on a frame of width × height pixels.
  void reset(int width, int height);
  // Looks again at the tile rows meeting rows [top, bottom) of box, whose coverage starts at
  // coverage (pixel (box.x, box.y)) with rows stride apart; tiles outside box are left as they are.
  void scan(const std::uint8_t* coverage, int stride, PixelBox box, int top, int bottom);
  // Calls f(y0, y1, x0, x1) for every run of covered tiles in a tile row, in pixels within the frame.
  template <class F>
  void for_each_run(F&& f) const;

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> covered_;  // rows_ × columns_, 1 where covered
};

// Paints colour into cr's ARGB32 frame over box through coverage (its first row first, rows
// stride apart), as stroking with that coverage does, within cr's clip, and marks in damage the
// covered tiles; tiles tells which those are.
void blend_coverage(cairo_t* cr, const std::uint8_t* coverage, int stride, PixelBox box, core::Color colour,
                    const CoveredTiles& tiles, Damage& damage);

// An A8 coverage mask over box, its first row first, rows stride apart.
struct CoverageMask {
  const std::uint8_t* coverage;
  int stride;
  PixelBox box;
};

// Paints colour into cr's ARGB32 frame through masks that cover no pixel in common, as filling
// with their coverage does, within cr's clip.
void blend_masks(cairo_t* cr, std::span<const CoverageMask> masks, core::Color colour);

template <class F>
void CoveredTiles::for_each_run(F&& f) const {
  constexpr int tw = Damage::tile_width, th = Damage::tile_height;
  for (int row = 0; row < rows_; ++row) {
    const std::uint8_t* covered = covered_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
    for (int c = 0; c < columns_;) {
      if (!covered[c]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < columns_ && covered[c]) ++c;
      f(row * th, std::min(height_, (row + 1) * th), first * tw, std::min(width_, c * tw));
    }
  }
}

}  // namespace morvanta::render
