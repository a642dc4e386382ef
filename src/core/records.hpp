#pragma once
// The input records read from Python: shapes, camera foci and motion rules.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace morvanta::core {

// One drawn item in one scene. Every field is present whatever the kind.
struct Shape {
  std::string item;
  std::string kind;
  float x = 0;
  float y = 0;
  float x2 = 0;
  float y2 = 0;
  float w = 0;
  float h = 0;
  float r = 0;
  std::string color;
  std::string edge;
  float edge_w = 0;
  std::vector<float> points;
  std::string text;
  float size = 0;
  std::int32_t layer = 0;
  float opacity = 0;
  float scale_x = 0;
  float scale_y = 0;
  float rotate = 0;
  std::string pivot;
  friend bool operator==(const Shape&, const Shape&) = default;
};

struct Focus {
  std::vector<std::string> names;
  float pad = 0;
  float min_size = 0;
  std::vector<std::string> fixed;  // name prefixes the camera leaves in place
  friend bool operator==(const Focus&, const Focus&) = default;
};

struct MotionRule {
  std::string pattern;
  std::string path;
  std::unordered_map<std::string, float> params;
  friend bool operator==(const MotionRule&, const MotionRule&) = default;
};

using SceneShapes = std::vector<Shape>;

}  // namespace morvanta::core
