// One scene resolved from several threads at once gives what a single thread gives.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "support.hpp"

namespace morvanta::core {
namespace {

constexpr int kThreads = 8;
constexpr int kSamples = 1000;

// Every kind of animated value and node, sharing handles between nodes as built scenes do.
Scene busy_scene() {
  const auto pixels = std::make_shared<const Pixels>(Pixels{std::vector<std::uint8_t>(16, 255), 2, 2});
  const Animated<Vec2> path_pos = tween<Vec2>(Vec2{0, 0}, Vec2{640, 360});
  const Animated<Style> style = tween<Style>(Style{{1, 0, 0, 1}, {0, 0, 0, 1}, 1}, Style{{0, 0, 1, 0.5f}, {1, 1, 1, 1}, 3});
  const Animated<Path> morph = tween<Path>(rect_path(-20, -20, 40, 40), circle_path(0, 0, 25));
  Scene scene;
  for (int i = 0; i < 40; ++i) {
    const float f = static_cast<float>(i);
    Geometry g = i % 5 == 0   ? Geometry{geometry::Circle{tween<float>(f, f + 10)}}
                 : i % 5 == 1 ? Geometry{geometry::Rect{tween<float>(10.0f, 2 * f), 12.0f}}
                 : i % 5 == 2 ? Geometry{geometry::Path{morph}}
                 : i % 5 == 3 ? Geometry{geometry::Text{std::string("label"), tween<float>(10.0f, 20.0f), true}}
                              : Geometry{geometry::Image{pixels, 30.0f, tween<float>(5.0f, 50.0f)}};
    Primitive p(std::move(g));
    p.pos(path_pos).style(style).rotate(tween<float>(0.0f, 3 * f)).opacity(tween<float>(0.0f, 1.0f));
    p.scale_xy(tween<Vec2>(Vec2{1, 1}, Vec2{2, 0.5f})).pivot(static_cast<Pivot>(i % 5));
    scene.nodes.push_back(std::move(p));
  }
  const Connection connection{{tween<Vec2>(Vec2{0, 50}, Vec2{50, 0})}, Vec2{0, 0},      Vec2{200, 100}, 2.0f,
                              Color{1, 1, 1, 1},                      tween<float>(0.0f, 12.0f), tween<float>(0.0f, 1.0f)};
  PathNode glyph;
  glyph.path = morph;
  scene.nodes.push_back(glyph);
  scene.nodes.push_back(connection);
  scene.nodes.push_back(Pulse{connection, tween<float>(1.0f, 0.0f), 3.0f, Color{0, 1, 0, 1}});
  scene.nodes.push_back(Text{1.0f, tween<float>(0.0f, 9.0f), std::string("caption"), 16.0f, Color{1, 1, 1, 1}, false});
  return scene;
}

float sample_t(int k) { return static_cast<float>(k) / (kSamples - 1); }

TEST(Concurrency, ParallelResolutionEqualsSerial) {
  const Scene scene = busy_scene();
  std::vector<std::vector<ConcreteNode>> serial(kSamples);
  for (int k = 0; k < kSamples; ++k) serial[k] = scene.resolve(sample_t(k));

  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int w = 0; w < kThreads; ++w) {
    threads.emplace_back([&, w] {
      // Each worker walks all t values from a different starting point, so the threads
      // hit the same shared values at different t at the same time.
      for (int i = 0; i < kSamples; ++i) {
        const int k = (i + w * kSamples / kThreads) % kSamples;
        if (scene.resolve(sample_t(k)) != serial[k]) ++mismatches[w];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int w = 0; w < kThreads; ++w) EXPECT_EQ(mismatches[w], 0) << "thread " << w;
}

}  // namespace
}  // namespace morvanta::core
