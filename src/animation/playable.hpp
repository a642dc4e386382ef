#pragma once
// Anything that plays over time and can be sampled by the exporters.
#include <string>
#include <vector>

#include "core/scene.hpp"

namespace morvanta::animation {

class Playable {
 public:
  virtual ~Playable() = default;
  virtual std::string name() const = 0;
  virtual float duration() const = 0;
  // progress is a fraction of the whole duration.
  virtual std::vector<core::ConcreteNode> resolve(float progress) const = 0;
  // t is in seconds.
  virtual std::vector<core::ConcreteNode> resolve_at(float t) const = 0;
};

}  // namespace morvanta::animation
