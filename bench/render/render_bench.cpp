// Frames drawn into a recycled canvas, as video workers draw them: a large image shown
// scaled down (converted for cairo once, then only sampled), and a frame of boxes whose
// items move (only what the previous frame drew is cleared and converted).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/path.hpp"
#include "render/raster.hpp"

namespace {

using namespace morvanta;

void BM_LargeImageScaledDown(benchmark::State& state) {
  const auto pixels =
      std::make_shared<const core::Pixels>(core::Pixels{std::vector<std::uint8_t>(1000 * 1000 * 4, 200), 1000, 1000});
  const std::vector<render::RenderCommand> commands{render::command::Image{pixels, {0.3f, 0, 0, 0.3f, 100, 100}, 1}};
  render::Canvas canvas;
  for (auto _ : state) benchmark::DoNotOptimize(render::rasterize_into(commands, 1280, 720, 1, canvas));
}
BENCHMARK(BM_LargeImageScaledDown)->Unit(benchmark::kMillisecond);

// 48 translucent outlined boxes and circles spread over the frame, moving every frame.
void BM_MovingBoxes(benchmark::State& state) {
  render::Canvas canvas;
  float shift = 0;
  for (auto _ : state) {
    std::vector<render::RenderCommand> commands;
    for (int i = 0; i < 24; ++i) {
      const float x = 40 + float(i % 6) * 200 + shift, y = 60 + float(i / 6) * 160;
      commands.push_back(
          render::command::Path{core::rect_path(x, y, 60, 40), {0.9f, 0.4f, 0.3f, 0.75f}, {1, 1, 1, 1}, 2});
      commands.push_back(
          render::command::Path{core::circle_path(x + 100, y + 60, 20), {0.3f, 0.4f, 0.9f, 0.6f}, {}, 0});
    }
    benchmark::DoNotOptimize(render::rasterize_into(commands, 1280, 720, 1, canvas));
    shift = shift > 60 ? 0 : shift + 3;
  }
}
BENCHMARK(BM_MovingBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
