#include "reconcile/motion.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/quoted.hpp"
#include "reconcile/ease.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Vec2;

// p + (q - p) * f, per axis, in that order.
Vec2 along(Vec2 p, Vec2 q, float f) { return {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f}; }

Animated<Vec2> straight(Vec2 a, Vec2 b) {
  return Animated<Vec2>::from_fn([a, b](float t) { return along(a, b, ease(t)); });
}

Animated<Vec2> linear(Vec2 a, Vec2 b) {
  return Animated<Vec2>::from_fn([a, b](float t) { return along(a, b, t); });
}

// Accelerating parts square their progress first: the drop at t = 1 lands at
// 10 + 40 * (u * u) = 49.999996 for u = 0.99999994, where (40 * u) * u would give 49.999992.
Animated<Vec2> fall(Vec2 a, Vec2 b) {
  return Animated<Vec2>::from_fn([a, b](float t) { return Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * (t * t)}; });
}

Animated<Vec2> lift_carry_drop(Vec2 a, Vec2 b, float clearance) {
  // fmin takes the other operand when one is NaN. y grows downwards, so subtracting lifts.
  const float carry = std::fmin(a.y, b.y) - clearance;
  const Vec2 lifted{a.x, carry};
  const Vec2 carried{b.x, carry};
  return Animated<Vec2>::from_fn([a, b, lifted, carried](float t) {
    constexpr float third = 1.0f / 3.0f;
    constexpr float two_thirds = 2.0f / 3.0f;
    if (t < third) return along(a, lifted, ease(3.0f * t));
    if (t < two_thirds) return along(lifted, carried, ease(3.0f * (t - third)));
    const float u = 3.0f * (t - two_thirds);
    return along(carried, b, u * u);
  });
}

using Params = std::unordered_map<std::string, float>;

// The path of that name from a to b; none for a name that is not a path.
std::optional<Animated<Vec2>> named_path(std::string_view path, const Params& params, Vec2 a, Vec2 b) {
  if (path == "straight") return straight(a, b);
  if (path == "linear") return linear(a, b);
  if (path == "fall") return fall(a, b);
  if (path == "lift_carry_drop") {
    const auto clearance = params.find("clearance");
    return lift_carry_drop(a, b, clearance == params.end() ? 40.0f : clearance->second);
  }
  return std::nullopt;
}

constexpr std::string_view path_names = " — use \"straight\", \"linear\", \"fall\" or \"lift_carry_drop\"";

const core::MotionRule* first_match(const std::vector<core::MotionRule>& rules, std::string_view name) {
  if (rules.empty()) return nullptr;
  const std::u32string chars = core::decode_utf8(name);
  for (const auto& rule : rules) {
    if (pattern_matches(core::decode_utf8(rule.pattern), chars)) return &rule;
  }
  return nullptr;
}

}  // namespace

bool pattern_matches(std::u32string_view pattern, std::u32string_view name) {
  std::size_t i = 0;
  std::size_t j = 0;
  std::optional<std::size_t> star;  // pattern index of the last "*"
  std::size_t mark = 0;             // name index that "*" last stopped at
  while (i < name.size()) {
    // A literal comparison comes first, so "*" in the pattern also matches "*" in the name.
    if (j < pattern.size() && (pattern[j] == U'?' || pattern[j] == name[i])) {
      ++i;
      ++j;
    } else if (j < pattern.size() && pattern[j] == U'*') {
      star = j;
      mark = i;
      ++j;
    } else if (star) {
      ++mark;
      i = mark;
      j = *star + 1;
    } else {
      return false;
    }
  }
  while (j < pattern.size() && pattern[j] == U'*') ++j;
  return j == pattern.size();
}

core::Result<Animated<Vec2>> motion_path(const std::vector<core::MotionRule>& rules, std::string_view name, Vec2 a,
                                         Vec2 b) {
  if (std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f) return Animated<Vec2>(a);
  const core::MotionRule* rule = first_match(rules, name);
  if (!rule) return straight(a, b);
  if (auto path = named_path(rule->path, rule->params, a, b)) return std::move(*path);
  return std::unexpected("unknown motion path " + core::quoted(rule->path) + std::string(path_names));
}

core::Result<Animated<Vec2>> own_motion_path(const core::Motion& motion, std::string_view item, Vec2 a, Vec2 b) {
  const std::string where = " on item " + core::quoted(item);
  // Checked even while the item stands still: the author asked for this path by name.
  auto path = named_path(motion.path, motion.params, a, b);
  if (!path)
    return std::unexpected("unknown motion path " + core::quoted(motion.path) + where + std::string(path_names));
  const bool takes_clearance = motion.path == "lift_carry_drop";
  const std::string* refused = nullptr;  // the first in name order, so the message is stable
  for (const auto& entry : motion.params) {
    if (takes_clearance && entry.first == "clearance") continue;
    if (refused == nullptr || entry.first < *refused) refused = &entry.first;
  }
  if (refused != nullptr) {
    return std::unexpected("motion path " + core::quoted(motion.path) + where + " takes " +
                           (takes_clearance ? "only \"clearance\"" : "no parameters") + ", not " +
                           core::quoted(*refused));
  }
  if (std::fabs(a.x - b.x) < 0.0001f && std::fabs(a.y - b.y) < 0.0001f) return Animated<Vec2>(a);
  return std::move(*path);
}

}  // namespace morvanta::reconcile
