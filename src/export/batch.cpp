#include "export/batch.hpp"

#include <oneapi/tbb/global_control.h>

#include "export/frame.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {

oneapi::tbb::task_arena& worker_pool() {
  static oneapi::tbb::task_arena pool;  // default concurrency: the logical processors
  return pool;
}

void FrameBatch::start(const animation::Playable& playable, std::span<const float> times, float width, float height,
                       float scale) {
  finish();
  count_ = times.size();
  bitmaps_.resize(count_);
  results_.resize(count_);
  if (capacity_ < count_) {
    ready_ = std::make_unique<std::atomic<bool>[]>(count_);
    capacity_ = count_;
  }
  for (std::size_t i = 0; i < count_; ++i) ready_[i].store(false, std::memory_order_relaxed);
  running_ = true;
  // rasterize_scaled above 1, rasterize (scale 1) otherwise.
  const float factor = scale > 1.0f ? scale : 1.0f;
  pool_.execute([&] {
    for (std::size_t i = 0; i < count_; ++i) {
      group_.run([this, &playable, t = times[i], width, height, factor, i] {
        const render::RenderFrame frame = sample_render_frame(playable, width, height, t);
        results_[i] = render::rasterize_into(frame.commands, frame.width, frame.height, factor, bitmaps_[i]);
        ready_[i].store(true, std::memory_order_release);
        ready_[i].notify_one();
      });
    }
  });
  // Without a worker besides the caller nothing may draw while the caller waits for frame
  // 0: the caller then draws the whole batch itself, now.
  using oneapi::tbb::global_control;
  if (pool_.max_concurrency() < 2 || global_control::active_value(global_control::max_allowed_parallelism) < 2)
    finish();
}

const core::Result<void>& FrameBatch::wait(std::size_t i) {
  ready_[i].wait(false, std::memory_order_acquire);
  return results_[i];
}

void FrameBatch::finish() {
  if (!running_) return;
  pool_.execute([&] { group_.wait(); });
  running_ = false;
}

std::vector<render::Bitmap> FrameBatch::take() {
  finish();
  std::vector<render::Bitmap> bitmaps = std::move(bitmaps_);
  bitmaps_.clear();
  return bitmaps;
}

core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool) {
  FrameBatch batch(pool);
  batch.start(playable, times, width, height, scale);
  batch.finish();
  for (std::size_t i = 0; i < batch.size(); ++i)
    if (const auto& drawn = batch.wait(i); !drawn) return std::unexpected(drawn.error());
  return batch.take();
}

}  // namespace morvanta::exporting
