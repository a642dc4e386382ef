#pragma once
// The timeline of an explanation: one transition scene per event with a positive duration.
#include <optional>
#include <string>
#include <vector>

#include "animation/playable.hpp"
#include "core/records.hpp"
#include "core/scene.hpp"

namespace morvanta::reconcile {

// One transition on the timeline, played over [start, start + length) seconds.
struct TimelineSegment {
  float start = 0;
  float length = 0;
  core::Scene scene;
};

// Immutable once built; resolving only reads, so any number of threads may sample it at once.
class Explanation final : public animation::Playable {
 public:
  // Starts are the running sum of the lengths, accumulated in list order.
  explicit Explanation(std::vector<TimelineSegment> segments);

  const std::vector<TimelineSegment>& segments() const { return segments_; }

  std::string name() const override;
  float duration() const override;
  // At a boundary between two segments the later one is shown, at its start.
  std::vector<core::ConcreteNode> resolve(float progress) const override;
  std::vector<core::ConcreteNode> resolve_at(float t) const override;

 private:
  std::vector<TimelineSegment> segments_;
  float duration_ = 0;
};

// Scene i is framed with cameras[i] when present; event i (from scene i to i + 1) lasts
// durations[i] seconds, and an event without a positive duration is a cut.
core::Result<Explanation> explanation(std::vector<core::SceneShapes> scenes,
                                      std::vector<std::optional<core::Focus>> cameras,
                                      std::vector<core::MotionRule> rules, float width, float height,
                                      std::vector<float> durations);

}  // namespace morvanta::reconcile
