#pragma once
// Rendering batches of video frames on the worker pool.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "animation/playable.hpp"
#include "core/value.hpp"
#include "render/bitmap.hpp"
#include "render/canvas.hpp"

namespace morvanta::exporting {

// Frames per batch: bounds memory to eight frames while keeping the pool busy.
inline constexpr std::size_t batch_size = 8;

// The process-wide pool: one worker per logical processor.
oneapi::tbb::task_arena& worker_pool();

// Frames drawn on a pool while the caller takes them in time order: frame i can be
// written to the encoder while later ones are still being drawn. Each frame goes to
// whichever thread claims it first, the caller included while it waits, so the caller
// draws instead of idling and a pool without workers still finishes.
// Bitmaps are recycled: a frame is drawn into storage an earlier frame released. Fresh
// frame-sized memory is costly (a page fault per 4 KiB), reused memory is not, so the pool
// draws at most frames_ahead() frames past the last one released, one more than it has
// threads: with an encoder slower than drawing, that many bitmaps serve the whole video.
class FrameBatch {
 public:
  explicit FrameBatch(oneapi::tbb::task_arena& pool) : pool_(pool) {}
  FrameBatch(const FrameBatch&) = delete;
  FrameBatch& operator=(const FrameBatch&) = delete;
  ~FrameBatch() { finish(); }

  // Starts one frame per time (at most batch_size), each drawn with the unscaled
  // rasterizer when scale is 1 and the scaled one above. The playable must outlive finish().
  void start(const animation::Playable& playable, std::span<const float> times, float width, float height, float scale);
  // Blocks until frame i is drawn, drawing others meanwhile; its failure (a refused buffer
  // size) or success.
  const core::Result<void>& wait(std::size_t i);
  // Frame i after wait(i), until release(i) or the next start().
  const render::Bitmap& bitmap(std::size_t i) const { return canvases_[i].bitmap; }
  // Hands frame i's storage to the frames still to be drawn; call after wait(i).
  void release(std::size_t i);
  std::size_t size() const { return count_; }
  // How far past the frames released the pool may draw: one frame per thread and one
  // more, within the batch.
  std::size_t frames_ahead() const;
  // Blocks until every started frame is drawn, helping to draw them.
  void finish();
  // All frames of the finished batch, in time order; the storage is no longer recycled.
  std::vector<render::Bitmap> take();

 private:
  // Draws the next frame nobody has claimed yet if it comes before `limit`; false if not.
  bool draw_next(std::size_t limit);
  // A worker's share: the next frame once it is within frames_ahead() of the released ones.
  void draw_ahead();
  void draw(std::size_t i);
  void spare(render::Canvas&& canvas);
  render::Canvas take_spare();

  oneapi::tbb::task_arena& pool_;
  oneapi::tbb::task_group group_;
  const animation::Playable* playable_ = nullptr;
  std::array<float, batch_size> times_{};
  float width_ = 0, height_ = 0, factor_ = 1;
  std::size_t count_ = 0;
  std::size_t ahead_ = batch_size;        // frames_ahead()
  std::atomic<std::size_t> next_{0};      // the first frame not yet claimed
  std::atomic<std::size_t> released_{0};  // frames released, or count_ once finishing
  std::array<std::atomic<bool>, batch_size> ready_{};
  std::array<core::Result<void>, batch_size> results_{};
  std::vector<render::Canvas> canvases_;
  std::mutex spare_mutex_;
  std::vector<render::Canvas> spare_;  // released storage, any size
  bool running_ = false;
};

// One bitmap per time, in time order, drawn on `pool` (caller included) a batch at a time;
// the first failure is returned instead.
core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool);

}  // namespace morvanta::exporting
