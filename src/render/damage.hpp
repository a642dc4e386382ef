#pragma once
// Which parts of a frame drawing may have touched, in tiles: the parts left alone still
// hold the black background, whose bytes read the same as cairo words and as straight
// RGBA. So a frame only converts what it drew, and a recycled frame only clears that.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morvanta::render {

class Damage {
 public:
  static constexpr std::uint32_t tile_width = 32;
  static constexpr std::uint32_t tile_height = 8;

  // Nothing touched yet, on a frame of this many pixels.
  void reset(std::uint32_t width, std::uint32_t height);
  void mark_all() { all_ = true; }
  // Forgets the tiles wholly inside the device pixels [x0, x1) × [y0, y1), cleared to black.
  void clear_within(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1);
  // Marks the device pixels of a box, grown by a pixel of anti-aliasing on every side. A box
  // that is not finite or lies far outside marks everything, to stay on the safe side.
  void mark(double x0, double y0, double x1, double y1);
  // Marks the pixels [x0, x1) × [y0, y1) within the frame as they are: for drawing that knows
  // exactly which pixels it wrote.
  void mark_pixels(int x0, int y0, int x1, int y1);
  // Marks what filling (and, with stroke_width > 0, stroking) cr's current path may touch:
  // its extents under cr's matrix, grown by the longest miter (twice the stroke width).
  void mark_path(cairo_t* cr, double stroke_width);

  bool all() const { return all_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  // Calls f(y, x0, x1) for every pixel row y and column run [x0, x1) marked, each pixel once.
  template <class F>
  void for_each_run(F&& f) const;

 private:
  std::uint32_t width_ = 0, height_ = 0;
  std::uint32_t columns_ = 0, rows_ = 0;  // tiles
  bool all_ = true;
  std::vector<std::uint8_t> tiles_;  // rows_ × columns_, 1 where touched
};

template <class F>
void Damage::for_each_run(F&& f) const {
  if (all_) {
    for (std::uint32_t y = 0; y < height_; ++y) f(y, std::uint32_t{0}, width_);
    return;
  }
  for (std::uint32_t row = 0; row < rows_; ++row) {
    const std::uint8_t* tiles = tiles_.data() + std::size_t{row} * columns_;
    const std::uint32_t y_end = std::min(height_, (row + 1) * tile_height);
    for (std::uint32_t c = 0; c < columns_;) {
      if (!tiles[c]) {
        ++c;
        continue;
      }
      const std::uint32_t first = c;
      while (c < columns_ && tiles[c]) ++c;
      const std::uint32_t x0 = first * tile_width, x1 = std::min(width_, c * tile_width);
      for (std::uint32_t y = row * tile_height; y < y_end; ++y) f(y, x0, x1);
    }
  }
}

}  // namespace morvanta::render
