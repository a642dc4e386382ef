#pragma once
// The transition scene between two consecutive (framed) scenes.
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"

namespace morvanta::reconcile {

// Items match by name: shared items move and morph, new ones fade in, missing ones fade out.
// Nodes are ordered by layer, then by name byte-wise.
core::Result<core::Scene> build_segment(const core::SceneShapes& previous, const core::SceneShapes& next,
                                        const std::vector<core::MotionRule>& rules);

}  // namespace morvanta::reconcile
