#pragma once
// The transition scene between two consecutive (framed) scenes.
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "reconcile/kind.hpp"

namespace morvanta::reconcile {

// Items match by name: shared items move and morph, new ones fade in, missing ones fade out.
// Nodes are ordered by layer, then by name byte-wise.
core::Result<core::Scene> build_segment_items(const SceneItems& previous, const SceneItems& next,
                                              const std::vector<core::MotionRule>& rules);

// The same for shapes not decoded yet; an unknown kind fails with its message.
core::Result<core::Scene> build_segment(const core::SceneShapes& previous, const core::SceneShapes& next,
                                        const std::vector<core::MotionRule>& rules);

}  // namespace morvanta::reconcile
