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

FrameClock clock_of(std::span<const float> times) {
  return [times, at = std::size_t{0}]() mutable -> std::optional<float> {
    if (at == times.size()) return std::nullopt;
    return times[at++];
  };
}

FrameDrawing draw_frames(const animation::Playable& playable, float width, float height, float scale) {
  // rasterize_scaled above 1, rasterize (scale 1) otherwise.
  const float factor = scale > 1.0f ? scale : 1.0f;
  return [&playable, width, height, factor](float time, render::Canvas& canvas) {
    render::RenderFrame frame = sample_render_frame(playable, width, height, time, &canvas.outlines);
    return render::rasterize_into(std::move(frame.commands), frame.width, frame.height, factor, canvas);
  };
}

FrameBatch::FrameBatch(oneapi::tbb::task_arena& pool)
    : pool_(pool),
      ahead_(std::clamp<std::size_t>(static_cast<std::size_t>(std::max(pool.max_concurrency(), 1)) + 1, 2,
                                     most_frames_ahead)),
      slots_(std::make_unique<Slot[]>(ahead_)) {
  // Frames side by side show mostly the same outlines: one canvas's masks serve them all.
  const auto masks = std::make_shared<render::MaskStore>();
  for (std::size_t i = 0; i < ahead_; ++i) slots_[i].canvas.masks = render::MaskCache(masks);
}

void FrameBatch::start(FrameClock clock, FrameDrawing drawing) {
  finish();
  clock_ = std::move(clock);
  drawing_ = std::move(drawing);
  for (std::size_t i = 0; i < ahead_; ++i) slots_[i].state.store(pending, std::memory_order_relaxed);
  next_ = 0;
  released_ = 0;
  over_ = false;
  running_ = true;
  // One long task per thread that may draw; each draws frames until there are no more.
  hand_over(&group_);
  pool_.execute([&] {
    for (int i = 0; i < pool_.max_concurrency(); ++i)
      group_.run([this] {
        take_over(&group_);
        draw_ahead();
        hand_over(&group_);
      });
  });
}

bool FrameBatch::draw_next(std::unique_lock<std::mutex>& lock) {
  if (over_ || next_ >= released_ + ahead_) return false;
  const std::size_t i = next_;
  Slot& s = slot(i);
  const std::optional<float> time = clock_();
  if (!time) {
    over_ = true;
    s.state.store(past_end, std::memory_order_release);
    s.state.notify_all();
    opened_.notify_all();
    return false;
  }
  ++next_;
  lock.unlock();
  s.result = drawing_(*time, s.canvas);
  s.state.store(drawn, std::memory_order_release);
  s.state.notify_all();
  lock.lock();
  return true;
}

void FrameBatch::draw_ahead() {
  std::unique_lock lock(mutex_);
  while (!over_)
    // Held back: the caller releases frames in order and, when it stops, ends the batch.
    if (!draw_next(lock)) opened_.wait(lock, [&] { return over_ || next_ < released_ + ahead_; });
}

const core::Result<void>* FrameBatch::wait(std::size_t i) {
  Slot& s = slot(i);
  for (;;) {
    const int state = s.state.load(std::memory_order_acquire);
    if (state == drawn) return &s.result;
    if (state == past_end) return nullptr;
    // The caller draws too, as far ahead as the workers may, while its frame is not done.
    std::unique_lock lock(mutex_);
    if (!draw_next(lock)) {
      lock.unlock();
      s.state.wait(pending, std::memory_order_acquire);
    }
  }
}

void FrameBatch::release(std::size_t i) {
  slot(i).state.store(pending, std::memory_order_relaxed);
  {
    const std::lock_guard lock(mutex_);
    ++released_;
  }
  opened_.notify_all();
}

void FrameBatch::finish() {
  if (!running_) return;
  {
    const std::lock_guard lock(mutex_);
    over_ = true;
  }
  opened_.notify_all();
  pool_.execute([&] { group_.wait(); });
  take_over(&group_);
  running_ = false;
}

core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool) {
  std::vector<render::Bitmap> bitmaps;
  bitmaps.reserve(times.size());
  FrameBatch batch(pool);
  batch.start(clock_of(times), draw_frames(playable, width, height, scale));
  for (std::size_t i = 0;; ++i) {
    const core::Result<void>* drawn = batch.wait(i);
    if (!drawn) return bitmaps;
    if (!*drawn) return std::unexpected(drawn->error());
    // Taken away, so the canvas's next frame starts on fresh storage.
    bitmaps.push_back(std::move(batch.bitmap(i)));
    batch.release(i);
  }
}

}  // namespace morvanta::exporting
