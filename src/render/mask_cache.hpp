#pragma once
// Coverage masks of outlines that come back frame after frame at the same place: a formula
// or a drawing on screen for a whole video would otherwise be scan-converted again in every
// frame, glyph by glyph. Compositing a colour through a kept mask colours the same pixels by
// the same coverage, at a small part of the cost.
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/path.hpp"
#include "render/coverage.hpp"
#include "render/image_cache.hpp"
#include "render/mask_store.hpp"

namespace morvanta::render {

// Used by one thread at a time, like the canvas that holds it; the masks themselves come
// from a store that canvases drawing the same video share.
class MaskCache {
 public:
  // Masks larger than this on either side are not kept: big outlines are few.
  static constexpr int largest_side = 512;

  explicit MaskCache(std::shared_ptr<MaskStore> store = std::make_shared<MaskStore>());

  // An A8 coverage mask to composite at device pixel (x, y).
  struct Mask {
    cairo_surface_t* surface;
    int x, y;
  };

  // The mask of filling drawable path under cr's matrix, whose device box is box, when the
  // same outline has come at the same sub-pixel position before, to this canvas or another
  // sharing the store; nothing the first time (the caller fills it as usual), so outlines
  // that move are never kept.
  std::optional<Mask> find(cairo_t* cr, const core::SharedPath& path, const core::Box& box);

  // Called before each frame: masks the store has let go of since are dropped here too.
  void start_frame();

  // Paints colour through masks that cover no pixel in common.
  void composite(cairo_t* cr, std::span<const Mask> masks, core::Color colour);

 private:
  // A key from the outline's size in pixels, segment count and first point relative to (x, y).
  static std::uint64_t glance(const cairo_matrix_t& m, const core::Path& path, double x, double y, double width,
                              double height);
  // The outline in device pixels relative to (x, y), with a tag per segment, into signature_.
  void sign(const cairo_matrix_t& m, const core::Path& path, double x, double y);
  SurfacePtr rasterize(const cairo_matrix_t& m, const core::Path& path, int x, int y, int width, int height) const;

  std::vector<float> signature_;      // reused from call to call
  std::vector<CoverageMask> coverages_;  // of the masks composited together, reused
  std::shared_ptr<MaskStore> store_;
  // The masks this canvas met since the store's last restart, kept alive while in use and
  // found here without a lock.
  std::unordered_map<std::uint64_t, MaskStore::Handle> held_;
  std::size_t held_bytes_ = 0;
  // Outlines met at a pixel place, by glance and place, with their masks: still content
  // comes back as the same points under the same matrix, known again without signing.
  struct Met {
    core::SharedPath path;  // the very outline met again is known at a glance
    cairo_matrix_t matrix;
    MaskStore::Handle mask;
  };
  std::unordered_map<std::uint64_t, Met> met_;
  std::uint64_t generation_ = 0;            // the store's, when held_ and met_ were started
  std::unordered_set<std::uint64_t> seen_;  // glances the store has seen
};

}  // namespace morvanta::render
