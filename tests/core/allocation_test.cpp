// Evaluating constant plain values happens per frame and per node: it must not allocate.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/core.hpp"

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions for this test binary. Kept out of
// line so the compiler does not pair an inlined free() with the caller's new expression.
[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace morvanta::core {
namespace {

TEST(Allocation, ConstantPlainValuesEvaluateWithoutAllocating) {
  const Animated<float> f{2.0f};
  const Animated<Vec2> v{Vec2{1, 2}};
  const Animated<Color> c{Color{1, 0, 0, 1}};
  const Animated<Style> s{Style{}};
  float sink = 0;
  const long before = allocations.load();
  for (int i = 0; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100;
    sink += f.at(t) + v.at(t).y + c.at(t).r + s.at(t).stroke_width;
  }
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(sink, 500);
}

TEST(Allocation, TweenOfPlainValuesEvaluatesWithoutAllocating) {
  const Animated<Vec2> v = tween<Vec2>(Vec2{0, 0}, Vec2{10, 20});
  const long before = allocations.load();
  const Vec2 p = v.at(0.5f);
  EXPECT_EQ(allocations.load() - before, 0);
  EXPECT_EQ(p, (Vec2{5, 10}));
}

}  // namespace
}  // namespace morvanta::core
