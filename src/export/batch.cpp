#include "export/batch.hpp"

#include <algorithm>

#include "export/frame.hpp"
#include "render/raster.hpp"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace morvanta::exporting {

namespace {

// The pool hands a task to a worker, and its end back to group_.wait(), inside libtbb, which
// ThreadSanitizer does not see into (the library is not instrumented). These two tell it
// about those hand-overs in its builds and are nothing otherwise.
void hand_over([[maybe_unused]] void* point) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(point);
#endif
}
void take_over([[maybe_unused]] void* point) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(point);
#endif
}

}  // namespace

oneapi::tbb::task_arena& worker_pool() {
  static oneapi::tbb::task_arena pool;  // default concurrency: the logical processors
  return pool;
}

void FrameBatch::start(const animation::Playable& playable, std::span<const float> times, float width, float height,
                       float scale) {
  finish();
  for (render::Canvas& canvas : canvases_) spare(std::move(canvas));
  playable_ = &playable;
  count_ = std::min(times.size(), batch_size);
  std::copy_n(times.begin(), count_, times_.begin());
  width_ = width;
  height_ = height;
  // rasterize_scaled above 1, rasterize (scale 1) otherwise.
  factor_ = scale > 1.0f ? scale : 1.0f;
  canvases_.resize(count_);
  for (std::size_t i = 0; i < count_; ++i) ready_[i].store(false, std::memory_order_relaxed);
  next_.store(0, std::memory_order_relaxed);
  released_.store(0, std::memory_order_relaxed);
  ahead_ = frames_ahead();
  running_ = true;
  // One task per frame; a task that finds every frame claimed has nothing to do.
  hand_over(&group_);
  pool_.execute([&] {
    for (std::size_t i = 0; i < count_; ++i)
      group_.run([this] {
        take_over(&group_);
        draw_ahead();
        hand_over(&group_);
      });
  });
}

bool FrameBatch::draw_next(std::size_t limit) {
  const std::size_t end = std::min(limit, count_);
  for (std::size_t i = next_.load(std::memory_order_relaxed); i < end;) {
    if (next_.compare_exchange_weak(i, i + 1, std::memory_order_relaxed)) {
      draw(i);
      return true;
    }
  }
  return false;
}

void FrameBatch::draw_ahead() {
  while (next_.load(std::memory_order_relaxed) < count_) {
    const std::size_t released = released_.load(std::memory_order_acquire);
    if (draw_next(released + ahead_)) return;
    // Held back: the caller releases frames in order and, when it stops, opens the window.
    if (next_.load(std::memory_order_relaxed) >= released + ahead_) released_.wait(released, std::memory_order_acquire);
  }
}

void FrameBatch::draw(std::size_t i) {
  render::Canvas canvas = take_spare();
  render::RenderFrame frame = sample_render_frame(*playable_, width_, height_, times_[i]);
  results_[i] = render::rasterize_into(std::move(frame.commands), frame.width, frame.height, factor_, canvas);
  canvases_[i] = std::move(canvas);
  ready_[i].store(true, std::memory_order_release);
  ready_[i].notify_one();
}

const core::Result<void>& FrameBatch::wait(std::size_t i) {
  // The caller may draw up to frame i itself, and ahead as far as the workers may.
  while (!ready_[i].load(std::memory_order_acquire)) {
    const std::size_t limit = std::max(i + 1, released_.load(std::memory_order_acquire) + ahead_);
    if (!draw_next(limit)) ready_[i].wait(false, std::memory_order_acquire);
  }
  return results_[i];
}

std::size_t FrameBatch::frames_ahead() const {
  return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(pool_.max_concurrency(), 1)) + 1, 2, batch_size);
}

void FrameBatch::release(std::size_t i) {
  spare(std::move(canvases_[i]));
  released_.fetch_add(1, std::memory_order_release);
  released_.notify_all();
}

void FrameBatch::spare(render::Canvas&& canvas) {
  if (canvas.bitmap.data.capacity() == 0) return;  // nothing to hand on, or already handed back
  const std::lock_guard lock(spare_mutex_);
  spare_.push_back(std::move(canvas));
  canvas = {};
}

render::Canvas FrameBatch::take_spare() {
  const std::lock_guard lock(spare_mutex_);
  if (spare_.empty()) return {};
  render::Canvas canvas = std::move(spare_.back());
  spare_.pop_back();
  return canvas;
}

void FrameBatch::finish() {
  if (!running_) return;
  // Workers still held back may now draw whatever is left.
  released_.store(count_, std::memory_order_release);
  released_.notify_all();
  pool_.execute([&] { group_.wait(); });
  take_over(&group_);
  running_ = false;
}

std::vector<render::Bitmap> FrameBatch::take() {
  finish();
  std::vector<render::Bitmap> bitmaps;
  bitmaps.reserve(canvases_.size());
  for (render::Canvas& canvas : canvases_) bitmaps.push_back(std::move(canvas.bitmap));
  canvases_.clear();
  return bitmaps;
}

core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool) {
  std::vector<render::Bitmap> bitmaps;
  bitmaps.reserve(times.size());
  FrameBatch batch(pool);
  for (std::size_t at = 0; at < times.size(); at += batch_size) {
    batch.start(playable, times.subspan(at, std::min(batch_size, times.size() - at)), width, height, scale);
    batch.finish();
    for (std::size_t i = 0; i < batch.size(); ++i)
      if (const auto& drawn = batch.wait(i); !drawn) return std::unexpected(drawn.error());
    for (render::Bitmap& bitmap : batch.take()) bitmaps.push_back(std::move(bitmap));
  }
  return bitmaps;
}

}  // namespace morvanta::exporting
