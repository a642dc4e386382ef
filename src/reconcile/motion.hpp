#pragma once
// How an item travels between its positions in two consecutive scenes.
#include <string_view>
#include <vector>

#include "core/animated.hpp"
#include "core/records.hpp"

namespace morvanta::reconcile {

// Whole-name glob over Unicode characters: "?" is any one character, "*" any run.
bool pattern_matches(std::u32string_view pattern, std::u32string_view name);

// The item's origin over the transition's progress t, from a to b, along the path named by
// the first rule whose pattern matches the name ("straight" when none does).
core::Result<core::Animated<core::Vec2>> motion_path(const std::vector<core::MotionRule>& rules, std::string_view name,
                                                     core::Vec2 a, core::Vec2 b);

// The same along the item's own path for one transition, in place of the rules. An unknown
// path or a parameter the path does not take is an error naming the item, even when a = b.
core::Result<core::Animated<core::Vec2>> own_motion_path(const core::Motion& motion, std::string_view item,
                                                         core::Vec2 a, core::Vec2 b);

}  // namespace morvanta::reconcile
