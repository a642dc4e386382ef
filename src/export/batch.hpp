#pragma once
// Rendering a batch of video frames on the worker pool.
#include <oneapi/tbb/task_arena.h>

#include <span>
#include <vector>

#include "animation/playable.hpp"
#include "core/value.hpp"
#include "render/bitmap.hpp"

namespace morvanta::exporting {

// The process-wide pool: one worker per logical processor.
oneapi::tbb::task_arena& worker_pool();

// Fills `bitmaps` with one bitmap per time, in time order whichever worker finishes first,
// reusing the storage of the bitmaps already there. A frame is drawn with the unscaled
// rasterizer when scale is 1 and the scaled one above; the first failure (a refused buffer
// size) is returned instead.
core::Result<void> render_batch(const animation::Playable& playable, std::span<const float> times, float width,
                                float height, float scale, oneapi::tbb::task_arena& pool,
                                std::vector<render::Bitmap>& bitmaps);

}  // namespace morvanta::exporting
