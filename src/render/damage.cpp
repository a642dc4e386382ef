/*
 * Keeps a grid of 32×8 pixel tiles, each set to 1 once drawing may have touched it, plus a flag
 * that stands for the whole frame. mark turns a device box of doubles into whole pixels and hands
 * it to mark_pixels, and mark_path builds such a box from cr's current path. clear_within forgets
 * tiles that a clear has restored. Once the flag is set, each call but reset returns at once, so
 * reset must start every frame.
 */
#include "render/damage.hpp"

#include <algorithm>
#include <cmath>

namespace morvanta::render {

void Damage::reset(std::uint32_t width, std::uint32_t height) {
  width_ = width;
  height_ = height;
  // Ceiling division: a width of 100 gives 4 columns, the last holding only pixels 96 to 99.
  columns_ = (width + tile_width - 1) / tile_width;
  rows_ = (height + tile_height - 1) / tile_height;
  all_ = false;
  tiles_.assign(std::size_t{columns_} * rows_, 0);
}

void Damage::mark(double x0, double y0, double x1, double y1) {
  if (all_) return;
  // Cairo holds coordinates in 24.8 fixed point: far beyond a million pixels they wrap, and
  // what is drawn is no longer where the numbers say.
  constexpr double far = 1e6;
  const auto near = [](double v) { return std::isfinite(v) && std::fabs(v) < far; };
  if (!near(x0) || !near(y0) || !near(x1) || !near(y1)) {
    all_ = true;
    return;
  }
  // Floor and ceil widen fractional edges to whole pixels, then one pixel more on each side: x
  // from 10.3 to 20.5 becomes [9, 22), before clamping to the frame.
  const double left = std::max(std::floor(std::min(x0, x1)) - 1, 0.0);
  const double top = std::max(std::floor(std::min(y0, y1)) - 1, 0.0);
  const double right = std::min(std::ceil(std::max(x0, x1)) + 1, static_cast<double>(width_));
  const double bottom = std::min(std::ceil(std::max(y0, y1)) + 1, static_cast<double>(height_));
  if (!(left < right && top < bottom)) return;  // wholly outside the frame
  mark_pixels(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

void Damage::mark_pixels(int x0, int y0, int x1, int y1) {
  if (all_) return;
  // Clamping in 64 bits holds a negative int at 0 before it becomes unsigned.
  const auto clamp = [](int v, std::uint32_t most) { return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, most)); };
  const std::uint32_t left = clamp(x0, width_), right = clamp(x1, width_);
  const std::uint32_t top = clamp(y0, height_), bottom = clamp(y1, height_);
  if (left >= right || top >= bottom) return;
  // Every tile holding any pixel of the box: pixels [30, 40) give columns 0 and 1 (c1 = 2).
  const std::uint32_t c0 = left / tile_width, c1 = (right + tile_width - 1) / tile_width;
  const std::uint32_t r0 = top / tile_height, r1 = (bottom + tile_height - 1) / tile_height;
  for (std::uint32_t r = r0; r < r1; ++r)
    std::fill(tiles_.begin() + std::size_t{r} * columns_ + c0, tiles_.begin() + std::size_t{r} * columns_ + c1, 1);
}

void Damage::clear_within(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1) {
  if (all_) return;
  // Tiles at the frame's right and bottom edges end there.
  const auto last_column = [&](std::uint32_t c) { return std::min(width_, (c + 1) * tile_width); };
  const auto last_row = [&](std::uint32_t r) { return std::min(height_, (r + 1) * tile_height); };
  // Starts are rounded up and each loop stops at the first tile that ends past x1 or y1, so only
  // wholly covered tiles are cleared: x [10, 100) clears columns 1 and 2, not 0 or 3.
  const std::uint32_t c0 = (x0 + tile_width - 1) / tile_width, r0 = (y0 + tile_height - 1) / tile_height;
  for (std::uint32_t r = r0; r < rows_ && last_row(r) <= y1; ++r)
    for (std::uint32_t c = c0; c < columns_ && last_column(c) <= x1; ++c) tiles_[std::size_t{r} * columns_ + c] = 0;
}

void Damage::mark_path(cairo_t* cr, double stroke_width) {
  if (all_) return;
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  if (stroke_width > 0) {
    const double miter = 2 * stroke_width;  // limit 4 times half the width
    x0 -= miter, y0 -= miter, x1 += miter, y1 += miter;
  }
  // Under a rotating matrix the user box maps to a parallelogram, so all four corners go to device
  // space and their bounds are marked.
  double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  mark(*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
       *std::max_element(ys, ys + 4));
}

}  // namespace morvanta::render
