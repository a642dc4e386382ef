#include "reconcile/explanation.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "reconcile/camera.hpp"
#include "reconcile/primitives.hpp"
#include "core/quoted.hpp"
#include "reconcile/transition.hpp"

namespace morvanta::reconcile {

namespace {

float clamp01(float v) {
  // NaN passes through both comparisons unchanged.
  if (v < 0.0f) v = 0.0f;
  if (v > 1.0f) v = 1.0f;
  return v;
}

std::string kind_list() {
  std::string out;
  for (std::string_view kind : kinds) {
    if (!out.empty()) out += ", ";
    out += kind;
  }
  return out;
}

core::Result<void> check_kinds(const std::vector<core::SceneShapes>& scenes) {
  for (const core::SceneShapes& scene : scenes) {
    for (const core::Shape& shape : scene) {
      if (std::find(kinds.begin(), kinds.end(), shape.kind) != kinds.end()) continue;
      return std::unexpected("unknown kind " + core::quoted(shape.kind) + " on item " + core::quoted(shape.item) +
                             " — Morvanta draws " + kind_list());
    }
  }
  return {};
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
  if (auto kinds_ok = check_kinds(scenes); !kinds_ok) return std::unexpected(std::move(kinds_ok.error()));

  const auto focus = [&](std::size_t i) -> const std::optional<core::Focus>& {
    static const std::optional<core::Focus> none;
    return i < cameras.size() ? cameras[i] : none;
  };
  auto previous = framed(std::move(scenes[0]), focus(0), width, height);
  if (!previous) return std::unexpected(std::move(previous.error()));
  std::vector<TimelineSegment> segments;
  for (std::size_t i = 1; i < scenes.size(); ++i) {
    auto next = framed(std::move(scenes[i]), focus(i), width, height);
    if (!next) return std::unexpected(std::move(next.error()));
    const float length = durations[i - 1];
    if (length > 0) {  // false for zero, negative and NaN: the event is a cut
      auto scene = build_segment(*previous, *next, rules);
      if (!scene) return std::unexpected(std::move(scene.error()));
      segments.push_back({0, length, std::move(*scene)});
    }
    previous = std::move(next);
  }
  if (segments.empty()) return std::unexpected("nothing to render — no events with a positive duration");
  return Explanation(std::move(segments));
}

}  // namespace morvanta::reconcile
