#pragma once

// What the drawing caches key an outline by: its points (mapped as the cache needs), a tag per
// segment and whether it closes, so two outlines sign alike exactly when they draw alike.

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/path.hpp"

namespace morvanta::render {

// A word at a time: outlines are hashed every frame.
std::uint64_t hash_of(std::span<const float> values);

// Appends the path's signature to `out`; `add` appends one point (in whatever space the cache
// compares in).
template <class Add>
void append_signature(std::vector<float>& out, const core::Path& path, Add add) {
  for (const core::Segment& segment : path.segments) {
    out.push_back(static_cast<float>(segment.index()));
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, core::Move>) {
            add(s.to);
          } else if constexpr (std::is_same_v<S, core::Line>) {
            add(s.from), add(s.to);
          } else if constexpr (std::is_same_v<S, core::Quad>) {
            add(s.from), add(s.ctrl), add(s.to);
          } else if constexpr (std::is_same_v<S, core::Cubic>) {
            add(s.from), add(s.ctrl1), add(s.ctrl2), add(s.to);
          }
        },
        segment);
  }
  out.push_back(path.closed ? 1.0f : 0.0f);
}

}  // namespace morvanta::render
