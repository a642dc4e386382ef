#include "export/batch.hpp"

#include <oneapi/tbb/parallel_for.h>

#include <optional>

#include "export/frame.hpp"
#include "render/raster.hpp"

namespace morvanta::exporting {

oneapi::tbb::task_arena& worker_pool() {
  static oneapi::tbb::task_arena pool;  // default concurrency: the logical processors
  return pool;
}

core::Result<std::vector<render::Bitmap>> render_batch(const animation::Playable& playable, std::span<const float> times,
                                                       float width, float height, float scale,
                                                       oneapi::tbb::task_arena& pool) {
  std::vector<std::optional<core::Result<render::Bitmap>>> drawn(times.size());
  pool.execute([&] {
    oneapi::tbb::parallel_for(std::size_t{0}, times.size(), [&](std::size_t i) {
      const render::RenderFrame frame = sample_render_frame(playable, width, height, times[i]);
      drawn[i] = scale > 1.0f ? render::rasterize_scaled(frame, scale) : render::rasterize(frame);
    });
  });
  std::vector<render::Bitmap> bitmaps;
  bitmaps.reserve(drawn.size());
  for (auto& bitmap : drawn) {
    if (!*bitmap) return std::unexpected(std::move(bitmap->error()));
    bitmaps.push_back(std::move(**bitmap));
  }
  return bitmaps;
}

}  // namespace morvanta::exporting
