#pragma once
// Coverage of long strokes that come back unchanged frame after frame: a plotted curve of
// thousands of points stays put for a whole event, and scan-converting its stroke again in
// every frame costs more than all the rest of a busy frame. Its coverage is kept once drawn.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/path.hpp"
#include "render/coverage.hpp"
#include "render/damage.hpp"

namespace morvanta::render {

// Used by one thread at a time, like the canvas that holds it.
class StrokeCache {
 public:
  // Strokes of fewer segments are cheap to draw again and are not kept.
  static constexpr std::size_t fewest_segments = 16;
  // Kept coverage stops growing past this many bytes; what a frame no longer draws goes.
  static constexpr std::size_t capacity_bytes = std::size_t{8} << 20;

  // Strokes path (never filled) with colour and width from its kept coverage, when the same
  // stroke came in the previous frame too, marking in damage what it covers; false otherwise,
  // and the caller strokes it as usual. cr draws onto an ARGB32 image.
  bool draw(cairo_t* cr, const core::Path& path, core::Color colour, float width, Damage& damage);

  // Called before each frame: strokes the last frame did not draw are let go.
  void start_frame();

  // Bytes of coverage kept.
  std::size_t bytes() const { return bytes_; }

 private:
  // Coverage over a box of the frame, one byte per pixel, rows cairo_format_stride apart.
  struct Entry {
    std::vector<float> signature;
    PixelBox box;
    int stride = 0;
    std::vector<std::uint8_t> coverage;
    CoveredTiles tiles;
    bool used = false;
  };
  // The stroke as drawn: matrix, width, then the outline with a tag per segment.
  void sign(const cairo_matrix_t& m, const core::Path& path, float width);
  // Strokes path onto a frame of A8 scratch and keeps the box it may cover; false when
  // cairo refuses.
  bool rasterize(cairo_t* cr, const core::Path& path, float width, Entry& entry);

  std::vector<float> signature_;     // reused from call to call
  std::vector<std::uint8_t> scratch_;  // a frame of A8, clear between uses
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::unordered_set<std::uint64_t> seen_, seeing_;  // keys of the last frame, of this one
  std::size_t bytes_ = 0;
};

}  // namespace morvanta::render
