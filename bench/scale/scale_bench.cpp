// Time and memory of building an explanation and resolving a frame of it, as scenes grow wide
// (items per scene, up to a million) and long (scenes, up to a hundred thousand). Both should
// grow linearly: the fitted complexity is printed as "_BigO" and "_RMS", and "bytes_per_item"
// is the heap the built explanation holds per input shape.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <optional>

#include "big_explanation.hpp"
#include "reconcile/explanation.hpp"

namespace {

using namespace morvanta;

std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void run(benchmark::State& state, std::size_t scenes, std::size_t items) {
  const auto input = reconcile::testing::big_input(scenes, items);
  std::size_t shapes = 0;
  for (const auto& scene : input.scenes) shapes += scene.size();
  std::size_t held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = input;
    const std::size_t before = heap_in_use();
    state.ResumeTiming();
    auto built = reconcile::explanation(std::move(copy.scenes), std::move(copy.cameras), std::move(copy.rules), 1280,
                                        720, std::move(copy.durations));
    if (!built) {
      state.SkipWithError(built.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(built->resolve_at(built->duration() / 2));
    state.PauseTiming();
    held = heap_in_use() - before;
    std::optional<reconcile::Explanation> dropped(std::move(*built));
    dropped.reset();
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<std::int64_t>(scenes * items));
  state.counters["bytes_per_item"] = static_cast<double>(held) / static_cast<double>(shapes);
}

void BM_ItemsInOneEvent(benchmark::State& state) { run(state, 2, static_cast<std::size_t>(state.range(0))); }
BENCHMARK(BM_ItemsInOneEvent)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Eight items: the generated cameras frame item0 and item7.
void BM_Scenes(benchmark::State& state) { run(state, static_cast<std::size_t>(state.range(0)), 8); }
BENCHMARK(BM_Scenes)->RangeMultiplier(10)->Range(1'000, 100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
