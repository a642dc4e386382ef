// Per-frame path work of a drawing-on animation: prefix and point_at on a 500-segment path.
#include <benchmark/benchmark.h>

#include "core/core.hpp"

namespace morvanta::core {
namespace {

// A chained outline alternating lines, quadratics and cubics, like an imported drawing.
Path long_path(int n) {
  Path p;
  p.segments.reserve(static_cast<std::size_t>(n));
  Vec2 pen{0, 0};
  for (int i = 0; i < n; ++i) {
    const Vec2 next{pen.x + 3, pen.y + static_cast<float>(i % 7) - 3};
    switch (i % 3) {
      case 0: p.segments.push_back(Line{pen, next}); break;
      case 1: p.segments.push_back(Quad{pen, {pen.x + 1, pen.y + 4}, next}); break;
      default: p.segments.push_back(Cubic{pen, {pen.x + 1, pen.y - 2}, {pen.x + 2, pen.y + 2}, next}); break;
    }
    pen = next;
  }
  return p;
}

// Sweeps the fraction so every call lands in a different segment.
template <auto Along>
void BM_Along500(benchmark::State& state) {
  const Path path = long_path(500);
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Along(path, x));
    x = x < 1 ? x + 0.013f : 0;
  }
}
BENCHMARK(BM_Along500<&prefix>)->Name("BM_Prefix500")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Along500<&point_at>)->Name("BM_PointAt500")->Unit(benchmark::kMicrosecond);

void BM_Lerp500(benchmark::State& state) {
  const Path a = long_path(500);
  const Path b = long_path(480);
  for (auto _ : state) benchmark::DoNotOptimize(lerp(a, b, 0.4f));
}
BENCHMARK(BM_Lerp500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace morvanta::core
