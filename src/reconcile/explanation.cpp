#include "reconcile/explanation.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "reconcile/camera.hpp"
#include "reconcile/primitives.hpp"
#include "reconcile/transition.hpp"

namespace morvanta::reconcile {

namespace {

float clamp01(float v) {
  // NaN passes through both comparisons unchanged.
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  return v;
}

}  // namespace

Explanation::Explanation(std::vector<TimelineSegment> segments) : segments_(std::move(segments)) {
  for (TimelineSegment& segment : segments_) {
    segment.start = duration_;
    duration_ += segment.length;
  }
}

std::string Explanation::name() const { return "explanation"; }

float Explanation::duration() const { return duration_; }

std::vector<core::ConcreteNode> Explanation::resolve(float progress) const {
  if (segments_.empty()) return {};
  const float u = clamp01(progress) * duration_;
  for (const TimelineSegment& segment : segments_) {
    if (segment.start + segment.length > u) {
      return segment.scene.resolve(clamp01((u - segment.start) / segment.length));
    }
  }
  return segments_.back().scene.resolve(1.0f);
}

std::vector<core::ConcreteNode> Explanation::resolve_at(float t) const {
  return resolve(duration_ == 0.0f ? 1.0f : clamp01(t / duration_));
}

core::Result<Explanation> explanation(std::vector<core::SceneShapes> scenes,
                                      std::vector<std::optional<core::Focus>> cameras,
                                      std::vector<core::MotionRule> rules, float width, float height,
                                      std::vector<float> durations) {
  if (scenes.size() != durations.size() + 1) {
    return std::unexpected("got " + std::to_string(scenes.size()) + " scenes for " +
                           std::to_string(durations.size()) + " durations — expected " +
                           std::to_string(durations.size() + 1));
  }
  // Every kind is checked before any scene is framed.
  std::vector<SceneItems> decoded;
  decoded.reserve(scenes.size());
  for (core::SceneShapes& scene : scenes) {
    auto items = decode(std::move(scene));
    if (!items) return std::unexpected(std::move(items.error()));
    decoded.push_back(std::move(*items));
  }

  const auto focus = [&](std::size_t i) -> const std::optional<core::Focus>& {
    static const std::optional<core::Focus> none;
    return i < cameras.size() ? cameras[i] : none;
  };
  auto previous = framed_items(std::move(decoded[0]), focus(0), width, height);
  if (!previous) return std::unexpected(std::move(previous.error()));
  std::vector<TimelineSegment> segments;
  for (std::size_t i = 1; i < scenes.size(); ++i) {
    auto next = framed_items(std::move(decoded[i]), focus(i), width, height);
    if (!next) return std::unexpected(std::move(next.error()));
    const float length = durations[i - 1];
    if (length > 0) {  // false for zero, negative and NaN: the event is a cut
      auto scene = build_segment_items(*previous, *next, rules);
      if (!scene) return std::unexpected(std::move(scene.error()));
      segments.push_back({0, length, std::move(*scene)});
    }
    previous = std::move(next);
  }
  if (segments.empty()) return std::unexpected("nothing to render — no events with a positive duration");
  return Explanation(std::move(segments));
}

}  // namespace morvanta::reconcile
