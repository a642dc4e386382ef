#pragma once
// Sampling one moment of a playable into drawing commands.
#include <vector>

#include "animation/playable.hpp"
#include "core/scene.hpp"
#include "render/command.hpp"

namespace morvanta::exporting {

// The content of one moment before it becomes drawing commands.
struct LayoutFrame {
  std::vector<core::ConcreteNode> nodes;
  float width = 0;  // frame size at scale 1
  float height = 0;
};

// Safe to call from several threads on one playable: it only reads it. Outlines placed for an
// earlier frame are shared where they serve again, as render_commands does.
render::RenderFrame sample_render_frame(const animation::Playable& playable, float width, float height, float t,
                                        render::PlacedOutlines* earlier = nullptr);

}  // namespace morvanta::exporting
