#include "export/batch.hpp"

#include <oneapi/tbb/parallel_for.h>

#include "export/frame.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {

oneapi::tbb::task_arena& worker_pool() {
  static oneapi::tbb::task_arena pool;  // default concurrency: the logical processors
  return pool;
}

core::Result<void> render_batch(const animation::Playable& playable, std::span<const float> times, float width,
                                float height, float scale, oneapi::tbb::task_arena& pool,
                                std::vector<render::Bitmap>& bitmaps) {
  bitmaps.resize(times.size());
  std::vector<core::Result<void>> drawn(times.size());
  pool.execute([&] {
    oneapi::tbb::parallel_for(std::size_t{0}, times.size(), [&](std::size_t i) {
      const render::RenderFrame frame = sample_render_frame(playable, width, height, times[i]);
      // rasterize_scaled above 1, rasterize (scale 1) otherwise.
      drawn[i] = render::rasterize_into(frame.commands, frame.width, frame.height, scale > 1.0f ? scale : 1.0f,
                                        bitmaps[i]);
    });
  });
  for (auto& result : drawn)
    if (!result) return result;
  return {};
}

}  // namespace morvanta::exporting
