// Resolution cost of a scene the size of a busy explanation, and of single animated values.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/core.hpp"

namespace morvanta::core {
namespace {

// 1,000 primitives of every geometry with tweened placement and style, as transitions build them.
Scene thousand_primitives() {
  // One 4 x 4 picture of 64 bytes, held by a shared pointer so that every image primitive points
  // at the same pixels.
  const auto pixels = std::make_shared<const Pixels>(Pixels{std::vector<std::uint8_t>(64, 255), 4, 4});
  Scene scene;
  scene.nodes.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    const float f = static_cast<float>(i);
    // i % 5 takes the geometries in turn: 0 circle, 1 rect, 2 a path tweened from a rect outline
    // to a circle outline, 3 text, 4 image, so the 1,000 nodes hold 200 of each.
    Geometry g = i % 5 == 0   ? Geometry{geometry::Circle{tween<float>(f * 0.01f, 20.0f)}}
                 : i % 5 == 1 ? Geometry{geometry::Rect{tween<float>(10.0f, 40.0f), tween<float>(30.0f, 5.0f)}}
                 : i % 5 == 2 ? Geometry{geometry::Path{tween<Path>(rect_path(-5, -5, 10, 10), circle_path(0, 0, 8))}}
                 : i % 5 == 3 ? Geometry{geometry::Text{std::string("node label"), tween<float>(12.0f, 18.0f), true}}
                              : Geometry{geometry::Image{pixels, tween<float>(10.0f, 20.0f), 12.0f}};
    Primitive p(std::move(g));
    // Every primitive tweens position, style, rotation, opacity and scale, so each resolve
    // evaluates all of them; the pivot is i % 5 cast to Pivot.
    p.pos(tween<Vec2>(Vec2{f, 0}, Vec2{0, f}))
        .style(tween<Style>(Style{{1, 0, 0, 1}, {0, 0, 0, 1}, 1}, Style{{0, 1, 0, 1}, {1, 1, 1, 1}, 2}))
        .rotate(tween<float>(0.0f, 90.0f))
        .opacity(tween<float>(0.0f, 1.0f))
        .scale_xy(tween<Vec2>(Vec2{1, 1}, Vec2{2, 2}))
        .pivot(static_cast<Pivot>(i % 5));
    scene.nodes.push_back(std::move(p));
  }
  return scene;
}

void BM_ResolveScene1000(benchmark::State& state) {
  const Scene scene = thousand_primitives();
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.resolve(t));
    // t climbs by 0.001 and drops back to 0 once it reaches 1, so resolve sees about a thousand
    // different times.
    t = t < 1 ? t + 0.001f : 0;
  }
  // Each iteration resolves the 1,000 primitives, so items per second counts primitives.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResolveScene1000)->Unit(benchmark::kMicrosecond);

void BM_ConstantVec2(benchmark::State& state) {
  // Built from a single value, with no tween, so at() is timed without any interpolation.
  const Animated<Vec2> v{Vec2{3, 4}};
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v.at(t));
    t += 0.001f;
  }
}
BENCHMARK(BM_ConstantVec2);

void BM_TweenStyle(benchmark::State& state) {
  // A tween from a default Style to a filled, outlined Style of width 4.
  const Animated<Style> s = tween<Style>(Style{}, Style{{0, 0, 0, 1}, {1, 0, 0, 1}, 4});
  float t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.at(t));
    t += 0.001f;
  }
}
BENCHMARK(BM_TweenStyle);

}  // namespace
}  // namespace morvanta::core
