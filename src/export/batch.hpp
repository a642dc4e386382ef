#pragma once
// Rendering batches of video frames on the worker pool.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "animation/playable.hpp"
#include "core/value.hpp"
#include "render/bitmap.hpp"

namespace morvanta::exporting {

// Frames per batch: bounds memory to eight frames while keeping the pool busy.
inline constexpr std::size_t batch_size = 8;

// The process-wide pool: one worker per logical processor.
oneapi::tbb::task_arena& worker_pool();

// Frames drawn on a pool while the caller takes them in time order: frame i
// can be written to the encoder while later ones are still being drawn. The bitmaps are
// recycled from batch to batch.
class FrameBatch {
 public:
  explicit FrameBatch(oneapi::tbb::task_arena& pool) : pool_(pool) {}
  FrameBatch(const FrameBatch&) = delete;
  FrameBatch& operator=(const FrameBatch&) = delete;
  ~FrameBatch() { finish(); }

  // Starts one frame per time, each drawn with the unscaled rasterizer
  // when scale is 1 and the scaled one above. The playable must outlive finish().
  void start(const animation::Playable& playable, std::span<const float> times, float width, float height, float scale);
  // Blocks until frame i is drawn; its failure (a refused buffer size) or success.
  const core::Result<void>& wait(std::size_t i);
  const render::Bitmap& bitmap(std::size_t i) const { return bitmaps_[i]; }
  std::size_t size() const { return count_; }
  // Blocks until every started frame is drawn, helping to draw them.
  void finish();
  // All frames of the finished batch, in time order; the storage is no longer recycled.
  std::vector<render::Bitmap> take();

 private:
  oneapi::tbb::task_arena& pool_;
  oneapi::tbb::task_group group_;
  std::vector<render::Bitmap> bitmaps_;
  std::vector<core::Result<void>> results_;
  std::unique_ptr<std::atomic<bool>[]> ready_;
  std::size_t capacity_ = 0;  // of ready_
  std::size_t count_ = 0;
  bool running_ = false;
};

// One bitmap per time, in time order, drawn on `pool` (caller included); the first failure
// is returned instead.
core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool);

}  // namespace morvanta::exporting
