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

// One bitmap per time, in time order whichever worker finishes first. A frame is drawn with
// the unscaled rasterizer when scale is 1 and the scaled one above; the first failure (a
// refused buffer size) is returned instead.
core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable, std::span<const float> times,
                                                       float width, float height, float scale,
                                                       oneapi::tbb::task_arena& pool);

}  // namespace morvanta::exporting
