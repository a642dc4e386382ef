#include "reconcile/explanation.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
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

// The transitions built lately, by segment. Frames are drawn in time order, a few at once,
// so the transitions in use are among the last few built.
struct Explanation::Built {
  static constexpr std::size_t kept = 4;
  struct Entry {
    std::size_t segment;
    std::uint64_t used;
    std::shared_ptr<const core::Scene> scene;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
  std::uint64_t clock = 0;
};

Explanation::Explanation(std::vector<TimelineSegment> segments, std::vector<SceneItems> framed,
                         std::vector<core::MotionRule> rules)
    : segments_(std::move(segments)),
      framed_(std::move(framed)),
      rules_(std::move(rules)),
      built_(std::make_unique<Built>()) {
  for (TimelineSegment& segment : segments_) {
    segment.start = duration_;
    duration_ += segment.length;
  }
}

Explanation::Explanation(Explanation&&) noexcept = default;
Explanation& Explanation::operator=(Explanation&&) noexcept = default;
Explanation::~Explanation() = default;

std::shared_ptr<const core::Scene> Explanation::scene_of(std::size_t segment) const {
  Built& built = *built_;
  // Built under the lock: threads drawing frames of the same transition wait for one build
  // instead of each making its own.
  const std::lock_guard lock(built.mutex);
  ++built.clock;
  for (Built::Entry& entry : built.entries) {
    if (entry.segment != segment) continue;
    entry.used = built.clock;
    return entry.scene;
  }
  const std::size_t from = segments_[segment].from;
  auto scene = build_segment_items(framed_[from], framed_[from + 1], rules_);
  // Built once already when the explanation was made, from the same items: it cannot fail
  // now. Were it to, the frame would show nothing rather than stop the render.
  auto shared = std::make_shared<const core::Scene>(scene ? std::move(*scene) : core::Scene{});
  if (built.entries.size() < Built::kept) {
    built.entries.push_back({segment, built.clock, shared});
  } else {
    *std::min_element(built.entries.begin(), built.entries.end(), [](const auto& a, const auto& b) {
      return a.used < b.used;
    }) = {segment, built.clock, shared};
  }
  return shared;
}

std::string Explanation::name() const { return "explanation"; }

float Explanation::duration() const { return duration_; }

std::vector<core::ConcreteNode> Explanation::resolve(float progress) const {
  if (segments_.empty()) return {};
  const float u = clamp01(progress) * duration_;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    const TimelineSegment& segment = segments_[i];
    if (segment.start + segment.length > u) {
      return scene_of(i)->resolve(clamp01((u - segment.start) / segment.length));
    }
  }
  return scene_of(segments_.size() - 1)->resolve(1.0f);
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
  std::vector<SceneItems> framed;
  framed.reserve(decoded.size());
  std::vector<TimelineSegment> segments;
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    auto items = framed_items(std::move(decoded[i]), focus(i), width, height);
    if (!items) return std::unexpected(std::move(items.error()));
    framed.push_back(std::move(*items));
    if (i == 0) continue;
    const float length = durations[i - 1];
    if (length > 0) {  // false for zero, negative and NaN: the event is a cut
      // Built here only to be checked: a frame that needs it builds it again.
      auto scene = build_segment_items(framed[i - 1], framed[i], rules);
      if (!scene) return std::unexpected(std::move(scene.error()));
      segments.push_back({0, length, i - 1});
    }
  }
  if (segments.empty()) return std::unexpected("nothing to render — no events with a positive duration");
  return Explanation(std::move(segments), std::move(framed), std::move(rules));
}

}  // namespace morvanta::reconcile
