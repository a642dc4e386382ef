#pragma once
// The timeline of an explanation: one transition scene per event with a positive duration.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/playable.hpp"
#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// One transition on the timeline, played over [start, start + length) seconds: the event
// from framed scene `from` to the one after it.
struct TimelineSegment {
  float start = 0;
  float length = 0;
  std::size_t from = 0;
};

// Immutable once built, as far as callers see: any number of threads may sample it at once.
// A transition's scene is built when a frame first needs it and dropped some events later, so
// a long video holds its framed scenes and a few transitions, not every transition at once.
class Explanation final : public animation::Playable {
 public:
  // Starts are the running sum of the lengths, accumulated in list order. Every segment's
  // transition must build: the explanation() below checks that before making one.
  Explanation(std::vector<TimelineSegment> segments, std::vector<SceneItems> framed,
              std::vector<core::MotionRule> rules);
  Explanation(Explanation&&) noexcept;
  Explanation& operator=(Explanation&&) noexcept;
  ~Explanation() override;

  const std::vector<TimelineSegment>& segments() const { return segments_; }

  std::string name() const override;
  float duration() const override;
  // At a boundary between two segments the later one is shown, at its start.
  std::vector<core::ConcreteNode> resolve(float progress) const override;
  std::vector<core::ConcreteNode> resolve_at(float t) const override;

 private:
  struct Built;
  std::shared_ptr<const core::Scene> scene_of(std::size_t segment) const;

  std::vector<TimelineSegment> segments_;
  std::vector<SceneItems> framed_;
  std::vector<core::MotionRule> rules_;
  std::unique_ptr<Built> built_;
  float duration_ = 0;
};

// Scene i is framed with cameras[i] when present; event i (from scene i to i + 1) lasts
// durations[i] seconds, and an event without a positive duration is a cut.
core::Result<Explanation> explanation(std::vector<core::SceneShapes> scenes,
                                      std::vector<std::optional<core::Focus>> cameras,
                                      std::vector<core::MotionRule> rules, float width, float height,
                                      std::vector<float> durations);

}  // namespace morvanta::reconcile
