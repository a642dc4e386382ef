// Build time of a 200-scene x 100-item explanation and the cost of resolving one frame of it.
#include <benchmark/benchmark.h>

#include "big_explanation.hpp"
#include "reconcile/explanation.hpp"

namespace {

using namespace morvanta;

// The input is taken by value and moved in; a failed build aborts, so the run stops instead of
// timing an error path.
reconcile::Explanation build(reconcile::testing::BigInput in) {
  auto e = reconcile::explanation(std::move(in.scenes), std::move(in.cameras), std::move(in.rules), 1280, 720,
                                  std::move(in.durations));
  if (!e) std::abort();
  return std::move(*e);
}

void BM_Build(benchmark::State& state) {
  const auto input = reconcile::testing::big_input(200, 100);
  for (auto _ : state) {
    state.PauseTiming();
    // The copy is made with the clock paused because building consumes its input.
    auto copy = input;
    state.ResumeTiming();
    benchmark::DoNotOptimize(build(std::move(copy)));
  }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

void BM_ResolveFrame(benchmark::State& state) {
  const auto e = build(reconcile::testing::big_input(200, 100));
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(e.resolve_at(t));
    t += 1.0f / 30.0f;
    // t steps one frame at 30 fps and wraps to 0 past the explanation's duration.
    if (t > e.duration()) t = 0;
  }
}
BENCHMARK(BM_ResolveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
