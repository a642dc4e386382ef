// Cost of text per frame: 72 short labels shaped and drawn at 1280 x 720, and measure().
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "glyph/measure.hpp"
#include "glyph/runs.hpp"
#include "render/draw.hpp"
#include "render/raster.hpp"

namespace {

using namespace morvanta;

// Short labels as an explanation puts beside its items: names, numbers, a few CJK.
std::vector<render::RenderCommand> labels(int count) {
  const char* words[] = {"node", "edge", "queue", "visited", "\u4E2D\u6587", "head", "tail", "max"};
  std::vector<render::RenderCommand> commands;
  for (int i = 0; i < count; ++i) {
    const float x = 60.0f + float(i % 9) * 140.0f, y = 60.0f + float(i / 9) * 85.0f;
    commands.push_back(render::command::Text{std::string(words[i % 8]) + " " + std::to_string(i),
                                             {1, 1, 1, 1}, x, y, 24, i % 2 == 0});
  }
  return commands;
}

// The whole frame through the rasterizer: clearing, 72 labels, reading back the bitmap.
void BM_FrameWith72Labels(benchmark::State& state) {
  const auto commands = labels(72);
  for (auto _ : state) {
    auto bitmap = render::rasterize_commands(commands, 1280, 720, 1);
    benchmark::DoNotOptimize(bitmap);
  }
}
BENCHMARK(BM_FrameWith72Labels)->Unit(benchmark::kMillisecond);

// The same frame without labels, to separate text from clearing and read-back.
void BM_EmptyFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto bitmap = render::rasterize_commands({}, 1280, 720, 1);
    benchmark::DoNotOptimize(bitmap);
  }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

// Shaping and drawing only, into a surface kept across frames.
void BM_ShapeAndDraw72Labels(benchmark::State& state) {
  const auto commands = labels(72);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    for (const auto& command : commands) {
      const auto& text = std::get<render::command::Text>(command);
      render::render_text(cr, text.text, text.color, text.centered, text.x, text.y, text.size);
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_ShapeAndDraw72Labels)->Unit(benchmark::kMillisecond);

// Shaping alone: the share of the frame that a cache of shaped runs could save.
void BM_Shape72Labels(benchmark::State& state) {
  const auto commands = labels(72);
  for (auto _ : state) {
    for (const auto& command : commands) {
      const auto& text = std::get<render::command::Text>(command);
      benchmark::DoNotOptimize(glyph::shaped_runs(text.text, text.color, text.size));
    }
  }
}
BENCHMARK(BM_Shape72Labels)->Unit(benchmark::kMillisecond);

void BM_Measure(benchmark::State& state) {
  const char* texts[] = {"visited 12", "\u4E2D\u6587 3", "x"};
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(glyph::measure_text(texts[i++ % 3], 24));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Measure);

}  // namespace
