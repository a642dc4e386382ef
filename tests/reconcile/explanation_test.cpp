#include "reconcile/explanation.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <variant>

#include "big_explanation.hpp"
#include "shapes.hpp"

namespace morvanta::reconcile {
namespace {

using core::SceneShapes;
using testing::shape;

// One circle item "p" whose x is the scene number times 100: a resolved frame's x tells
// which transition and local progress were picked (items move "linear").
SceneShapes scene_at(float x) { return {shape("circle", "p", x, 0)}; }

core::Result<Explanation> build(std::size_t scene_count, std::vector<float> durations,
                                std::vector<std::optional<core::Focus>> cameras = {}) {
  std::vector<SceneShapes> scenes;
  for (std::size_t i = 0; i < scene_count; ++i) scenes.push_back(scene_at(static_cast<float>(i) * 100));
  return explanation(std::move(scenes), std::move(cameras), {{"*", "linear", {}}}, 1280, 720,
                     std::move(durations));
}

float x_at(const Explanation& e, float seconds) {
  const auto nodes = e.resolve_at(seconds);
  EXPECT_EQ(nodes.size(), 1u);
  return nodes.empty() ? -1 : std::get<core::ConcretePrimitive>(nodes[0]).transform.pos.x;
}

TEST(Explanation, TimelineAndSampling) {
  const auto e = build(3, {1, 2});
  ASSERT_TRUE(e) << e.error();
  EXPECT_EQ(e->name(), "explanation");
  EXPECT_EQ(e->duration(), 3);
  ASSERT_EQ(e->segments().size(), 2u);
  EXPECT_EQ(e->segments()[1].start, 1);
  EXPECT_EQ(e->segments()[1].length, 2);
  struct Case {
    float t, x;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case c : {Case{-1, 0}, Case{0.5f, 50}, Case{1, 100}, Case{2, 150}, Case{3, 200}, Case{9, 200},
                       Case{nan, 200}}) {
    EXPECT_EQ(x_at(*e, c.t), c.x) << "t = " << c.t;
  }
  EXPECT_EQ(e->resolve(0.5f), e->resolve_at(1.5f));
}

// Transitions are built as frames need them and only a few are kept: sampling back and forth
// across many events still finds each event's own.
TEST(Explanation, SamplingBackAndForthFindsEachEventsTransition) {
  const auto e = build(13, std::vector<float>(12, 1));
  ASSERT_TRUE(e) << e.error();
  for (const float t : {0.5f, 11.5f, 1.25f, 10.5f, 2.5f, 9.5f, 3.5f, 8.5f, 0.75f, 11.25f, 5.5f, 6.5f, 5.25f}) {
    EXPECT_EQ(x_at(*e, t), 100 * t) << "t = " << t;
  }
}

TEST(Explanation, EventsWithoutPositiveDurationAreCuts) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> durations;
    std::size_t segments;
    float x_at_start, x_at_end, duration;
  };
  const Case cases[] = {
      {{1, 0}, 1, 0, 100, 1},      // scene 2 is never shown
      {{0, 3}, 1, 100, 200, 3},    // scene 0 is never shown
      {{nan, -1, 2}, 1, 200, 300, 2},
  };
  for (const Case& c : cases) {
    const auto e = build(c.durations.size() + 1, c.durations);
    ASSERT_TRUE(e) << e.error();
    EXPECT_EQ(e->segments().size(), c.segments);
    EXPECT_EQ(e->duration(), c.duration);
    EXPECT_EQ(x_at(*e, 0), c.x_at_start);
    EXPECT_EQ(x_at(*e, c.duration), c.x_at_end);
  }
}

TEST(Explanation, Failures) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::string nothing = "nothing to render — no events with a positive duration";
  EXPECT_EQ(build(2, {}).error(), "got 2 scenes for 0 durations — expected 1");
  EXPECT_EQ(build(0, {}).error(), "got 0 scenes for 0 durations — expected 1");
  EXPECT_EQ(build(1, {}).error(), nothing);
  EXPECT_EQ(build(2, {-1}).error(), nothing);
  EXPECT_EQ(build(2, {nan}).error(), nothing);
  EXPECT_EQ(build(3, {0, 0}).error(), nothing);

  // The kind check runs over all scenes before any framing.
  std::vector<SceneShapes> scenes{scene_at(0), scene_at(1)};
  scenes[1].push_back(shape("Rect", "odd\tname"));
  EXPECT_EQ(explanation(scenes, {core::Focus{{"ghost"}, 0, 0, {}}}, {}, 1280, 720, {1}).error(),
            "unknown kind \"Rect\" on item \"odd\\tname\" — Morvanta draws rect, circle, text, line, formula, "
            "polygon, curve, svg, image, arc");
}

TEST(Explanation, EverySceneIsFramedInOrder) {
  const core::Focus ghost{{"ghost"}, 0, 0, {}};
  const std::string message = "focus(ghost) — no shape by that name in this scene";
  // Scene 2 follows a zero-length event and is never shown, yet its focus is still checked.
  EXPECT_EQ(build(3, {1, 0}, {std::nullopt, std::nullopt, ghost}).error(), message);
  // Cameras beyond the last scene are never read; a shorter list leaves the rest unfocused.
  EXPECT_TRUE(build(2, {1}, {std::nullopt, std::nullopt, ghost}));
  EXPECT_TRUE(build(3, {1, 1}, {std::nullopt}));
  // A framing failure comes before the failure of an earlier transition it follows.
  std::vector<SceneShapes> scenes{scene_at(0), {shape("rect", "p")}, scene_at(2)};
  EXPECT_EQ(explanation(scenes, {std::nullopt, ghost}, {}, 1280, 720, {1, 1}).error(), message);
  EXPECT_EQ(explanation(scenes, {}, {}, 1280, 720, {1, 1}).error(),
            "item \"p\" changed kind from \"circle\" to \"rect\" — an Item keeps one shape kind");
}

TEST(Explanation, ConcurrentResolvingMatchesSerial) {
  auto in = testing::big_input(200, 100);
  const auto e = explanation(std::move(in.scenes), std::move(in.cameras), std::move(in.rules), 1280, 720,
                             std::move(in.durations));
  ASSERT_TRUE(e) << e.error();
  constexpr int samples = 1000;
  const auto time_of = [&](int i) { return e->duration() * static_cast<float>(i) / (samples - 1); };
  std::vector<std::vector<core::ConcreteNode>> serial(samples), parallel(samples);
  for (int i = 0; i < samples; ++i) serial[i] = e->resolve_at(time_of(i));
  std::thread first([&] {
    for (int i = 0; i < samples; i += 2) parallel[i] = e->resolve_at(time_of(i));
  });
  std::thread second([&] {
    for (int i = 1; i < samples; i += 2) parallel[i] = e->resolve_at(time_of(i));
  });
  first.join();
  second.join();
  for (int i = 0; i < samples; ++i) ASSERT_EQ(parallel[i], serial[i]) << "sample " << i;
  EXPECT_FALSE(serial[samples / 2].empty());
}

}  // namespace
}  // namespace morvanta::reconcile
