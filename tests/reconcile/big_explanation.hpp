/*
 * Builds a deterministic BigInput: per-scene shape lists, an optional camera per scene, three
 * motion rules, and one duration for each step between consecutive scenes. Every field is computed
 * from the scene index s and the item index i with modular arithmetic, so repeated calls give
 * identical input. durations ends up one entry shorter than scenes.
 */
#pragma once
// A large explanation shared by the concurrency test and the benchmark: `scenes` scenes of
// `items` items of every plain kind, moving, recolouring and entering over the timeline.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/records.hpp"

namespace morvanta::reconcile::testing {

struct BigInput {
  std::vector<core::SceneShapes> scenes;
  std::vector<std::optional<core::Focus>> cameras;
  std::vector<core::MotionRule> rules;
  std::vector<float> durations;
};

inline BigInput big_input(std::size_t scenes, std::size_t items) {
  static const char* const kinds[] = {"rect", "circle", "text", "line", "polygon", "curve", "arc"};
  static const char* const colors[] = {"red", "blue", "#336699", "green"};
  BigInput in;
  in.rules = {{"item1*", "lift_carry_drop", {{"clearance", 30}}}, {"item2*", "fall", {}}, {"*3", "linear", {}}};
  for (std::size_t s = 0; s < scenes; ++s) {
    core::SceneShapes scene;
    for (std::size_t i = 0; i < items; ++i) {
      // Item i is absent from scene s when (i + s) % 17 == 0, for example item 0 in scene 0 and
      // item 16 in scene 1, so each item drops out of scattered scenes and reappears in their
      // neighbours.
      if ((i + s) % 17 == 0) continue;  // some items leave and come back
      core::Shape shape;
      shape.item = "item" + std::to_string(i);
      shape.kind = kinds[i % 7];
      // phase lies in 0..96. For s = 1 and i = 2, (7 + 26) % 97 = 33, giving x = 406, x2 = 469 and
      // w = 36.5.
      const float phase = static_cast<float>((s * 7 + i * 13) % 97);
      shape.x = 10 + phase * 12;
      shape.y = 20 + static_cast<float>(i % 40) * 16;
      shape.x2 = shape.x + 30 + phase;
      shape.y2 = shape.y + 90;
      shape.w = 20 + phase / 2;
      shape.h = 10 + static_cast<float>(s % 9);
      shape.r = i % 3 == 0 ? 4.0f : 0.0f;
      shape.color = colors[(i + s) % 4];
      shape.edge = "white";
      shape.edge_w = static_cast<float>(i % 3);
      // Every shape gets five x, y point pairs whatever its kind, and the same goes for text and
      // the other kind-specific fields set below.
      for (int p = 0; p < 5; ++p) {
        shape.points.push_back(shape.x + static_cast<float>(p * 9));
        shape.points.push_back(shape.y + static_cast<float>((p * p + s) % 11));
      }
      shape.text = "label " + std::to_string(s);
      shape.size = 12 + static_cast<float>(s % 5);
      shape.layer = static_cast<std::int32_t>(i % 4);
      shape.opacity = 1;
      shape.scale_x = 1 + static_cast<float>(s % 3) * 0.1f;
      shape.scale_y = 1;
      shape.rotate = static_cast<float>((s * 11) % 360);
      shape.pivot = i % 5 == 0 ? "left" : "";
      scene.push_back(std::move(shape));
    }
    in.scenes.push_back(std::move(scene));
    // Scenes 5, 15, 25 and so on get a Focus on item0 and item7 with item9 fixed; the others have
    // no camera.
    if (s % 10 == 5) {
      in.cameras.push_back(core::Focus{{"item0", "item7"}, 20, 100, {"item9"}});
    } else {
      in.cameras.push_back(std::nullopt);
    }
    // Durations start with the step into scene 1, and steps into multiples of 13 take zero time.
    if (s > 0) in.durations.push_back(s % 13 == 0 ? 0.0f : 0.5f);
  }
  return in;
}

}  // namespace morvanta::reconcile::testing
