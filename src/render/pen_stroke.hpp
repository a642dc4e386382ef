#pragma once
// A stroke drawn on frame by frame: a pen drawing a curve of thousands of points strokes a
// little more of it in each frame (or less, running back), so everything but the rows about
// its moving end covers the same pixels as in the frame before. Its coverage is kept over a
// box about what it reaches, grown as it grows, and only those rows are stroked again.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/path.hpp"
#include "render/coverage.hpp"
#include "render/damage.hpp"

namespace morvanta::render {

// Used by one thread at a time, like the canvas that holds it.
class PenStroke {
 public:
  // Strokes path (never filled) with colour and width, when the stroke the last call met
  // shares its start with it under the same matrix and width and its coverage needs at most
  // `room` bytes, marking in damage what it covers; false otherwise (it is remembered for the
  // next call) and the caller strokes it. cr draws onto an ARGB32 image.
  bool draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage, std::size_t room);

  // Called before each frame: coverage the last frame did not use is let go.
  void start_frame();

  // Bytes of coverage kept.
  std::size_t bytes() const { return coverage_.capacity(); }

  // Whether this frame drew with it already; whether it remembers a stroke; whether that
  // stroke starts as path does.
  bool used() const { return used_; }
  bool holds() const { return !path_.segments.empty(); }
  bool starts_like(const core::Path& path) const {
    return holds() && !path.segments.empty() && path.segments.front() == path_.segments.front();
  }

 private:
  // Stroked again in full when more than this part of its rows change.
  static constexpr int most_changed_rows_in_8 = 4;

  // Makes box_ hold reach, keeping what coverage_ holds; false past room.
  bool hold(PixelBox reach, int frame_width, int frame_height, std::size_t room);
  void clear_rows(int top, int bottom);
  void forget();

  std::vector<float> style_;  // frame size, matrix and width of path_
  core::Path path_;
  PixelBox box_;                        // the pixels of the frame coverage_ holds
  int stride_ = 0;                      // of coverage_'s rows
  std::vector<std::uint8_t> coverage_;  // A8 over box_, holding path_'s stroke when drawn_
  CoveredTiles tiles_;                  // of coverage_ when drawn_
  bool drawn_ = false;
  int top_ = 0, bottom_ = 0, left_ = 0, right_ = 0;  // where coverage_ may not be clear, in the frame
  bool used_ = false;
};

// The strokes a canvas draws on at once (glyphs of formulas traced side by side, curves drawn
// on together): each goes on with the pen that drew its start in the frame before, or takes a
// free one, while their coverage keeps within capacity_bytes.
class Pens {
 public:
  static constexpr std::size_t most = 64;
  static constexpr std::size_t capacity_bytes = std::size_t{4} << 20;

  // As PenStroke::draw, with the pen that goes on with path; false when no pen can take it.
  bool draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage);
  void start_frame();
  std::size_t bytes() const;

 private:
  std::vector<PenStroke> pens_;
};

}  // namespace morvanta::render
