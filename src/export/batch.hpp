#pragma once
// Rendering the frames of a video on the worker pool.
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "animation/playable.hpp"
#include "core/value.hpp"
#include "render/bitmap.hpp"
#include "render/canvas.hpp"

namespace morvanta::exporting {

// The most frames drawn ahead of the one being written, whatever the processor count:
// it bounds memory to that many frames.
inline constexpr std::size_t most_frames_ahead = 8;

// The process-wide pool: one worker per logical processor.
oneapi::tbb::task_arena& worker_pool();

// The next frame time, called in frame order, until there is none.
using FrameClock = std::function<std::optional<float>()>;
// The times given, in their order; they must outlive the clock.
FrameClock clock_of(std::span<const float> times);
// Draws the frame of one time into a canvas (which keeps what an earlier frame left there).
using FrameDrawing = std::function<core::Result<void>(float time, render::Canvas& canvas)>;

// Draws a playable's frame of each time, with the unscaled rasterizer when scale is 1 and
// the scaled one above. The playable must outlive the drawing.
FrameDrawing draw_frames(const animation::Playable& playable, float width, float height, float scale);

// Frames drawn on a pool while the caller takes them in time order: frame i can be written
// to the encoder while later ones are still being drawn, the whole video through. Each frame
// goes to whichever thread claims it first, the caller included while it waits, so the
// caller draws instead of idling and a pool without workers still finishes.
// Frames are drawn into a ring of frames_ahead() canvases: frame i into the one frame
// i - frames_ahead() left, once the caller has released that. Fresh frame-sized memory is
// costly (a page fault per 4 KiB), reused memory is not, and memory stays that of the
// frames in flight however long the video is.
class FrameBatch {
 public:
  explicit FrameBatch(oneapi::tbb::task_arena& pool);
  FrameBatch(const FrameBatch&) = delete;
  FrameBatch& operator=(const FrameBatch&) = delete;
  ~FrameBatch() { finish(); }

  // Starts drawing a frame per time of the clock, counted from 0; a batch still running is
  // finished first.
  void start(FrameClock clock, FrameDrawing drawing);
  // Blocks until frame i is drawn, drawing others meanwhile: its failure or success, or
  // nothing when the clock ended before it. Frames are waited for in order, and frame i
  // only once frame i - frames_ahead() is released.
  const core::Result<void>* wait(std::size_t i);
  // Frame i after wait(i) found it, until release(i).
  render::Bitmap& bitmap(std::size_t i) { return slot(i).canvas.bitmap; }
  // Hands frame i's canvas to the frame frames_ahead() later; call after wait(i).
  void release(std::size_t i);
  // How far past the frames released the pool may draw: one frame per thread and one more.
  std::size_t frames_ahead() const { return ahead_; }
  // Stops claiming frames and blocks until those being drawn are done.
  void finish();

 private:
  enum State : int { pending, drawn, past_end };
  struct Slot {
    std::atomic<int> state{pending};
    core::Result<void> result;
    render::Canvas canvas;
  };
  Slot& slot(std::size_t i) { return slots_[i % ahead_]; }
  // Claims and draws the next frame if there is one within the window; false if not.
  // Called with lock held, which it releases while drawing.
  bool draw_next(std::unique_lock<std::mutex>& lock);
  // A worker's share: frames as the window opens, until the clock ends or the batch stops.
  void draw_ahead();

  oneapi::tbb::task_arena& pool_;
  oneapi::tbb::task_group group_;
  const std::size_t ahead_;
  std::unique_ptr<Slot[]> slots_;
  FrameClock clock_;
  FrameDrawing drawing_;
  std::mutex mutex_;                // guards what follows, and calls to clock_
  std::condition_variable opened_;  // the window moved, the clock ended or the batch stops
  std::size_t next_ = 0;            // the first frame not yet claimed
  std::size_t released_ = 0;
  bool over_ = false;  // the clock ended or the batch stops: nothing more is claimed
  bool running_ = false;
};

// One bitmap per time, in time order, drawn on `pool` (caller included); the first failure
// is returned instead.
core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable,
                                                       std::span<const float> times, float width, float height,
                                                       float scale, oneapi::tbb::task_arena& pool);

}  // namespace morvanta::exporting
