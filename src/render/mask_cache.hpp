#pragma once
// Coverage masks of outlines that come back frame after frame at the same place: a formula
// or a drawing on screen for a whole video would otherwise be scan-converted again in every
// frame, glyph by glyph. Compositing a colour through a kept mask colours the same pixels by
// the same coverage, at a small part of the cost.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/path.hpp"
#include "render/coverage.hpp"
#include "render/image_cache.hpp"

namespace morvanta::render {

// Used by one thread at a time, like the canvas that holds it.
class MaskCache {
 public:
  // Masks larger than this on either side are not kept: big outlines are few.
  static constexpr int largest_side = 512;
  // Past this many bytes of masks the cache starts afresh (a frame in flight holds one cache).
  static constexpr std::size_t capacity_bytes = std::size_t{4} << 20;

  // An A8 coverage mask to composite at device pixel (x, y).
  struct Mask {
    cairo_surface_t* surface;
    int x, y;
  };

  // The mask of filling drawable path under cr's matrix, whose device box is box, when the
  // same outline has come at the same sub-pixel position before; nothing the first time
  // (the caller fills it as usual), so outlines that move are never kept.
  std::optional<Mask> find(cairo_t* cr, const core::Path& path, const core::Box& box);

  // Called before each frame: a cache that filled up during the last one starts afresh.
  void start_frame();

  // Paints colour through masks that cover no pixel in common.
  void composite(cairo_t* cr, std::span<const Mask> masks, core::Color colour);

 private:
  struct Entry {
    std::vector<float> signature;
    std::uint64_t glance;
    SurfacePtr surface;
  };
  // A key from the outline's size in pixels, segment count and first point relative to (x, y).
  static std::uint64_t glance(const cairo_matrix_t& m, const core::Path& path, double x, double y, double width,
                              double height);
  // The outline in device pixels relative to (x, y), with a tag per segment, into signature_.
  void sign(const cairo_matrix_t& m, const core::Path& path, double x, double y);
  SurfacePtr rasterize(const cairo_matrix_t& m, const core::Path& path, int x, int y, int width, int height) const;

  std::vector<float> signature_;      // reused from call to call
  std::vector<CoverageMask> coverages_;  // of the masks composited together, reused
  std::unordered_map<std::uint64_t, Entry> masks_;
  std::unordered_set<std::uint64_t> seen_;  // glances at outlines met before
  std::size_t bytes_ = 0;
  bool full_ = false;
};

}  // namespace morvanta::render
