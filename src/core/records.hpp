#pragma once
// The input records read from Python: shapes, camera foci and motion rules.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace morvanta::core {

// The window of a transition, as fractions 0 ≤ start ≤ end ≤ 1, over which one item changes.
struct Span {
  float start = 0;
  float end = 1;
  friend bool operator==(const Span&, const Span&) = default;
};

// A motion path chosen for one item and one transition, in place of the rules.
struct Motion {
  std::string path;
  std::unordered_map<std::string, float> params;
  friend bool operator==(const Motion&, const Motion&) = default;
};

// A formula that turns into this one over the transition into the scene that holds it.
struct Morph {
  std::string from;  // the earlier scene's item whose glyphs travel; empty: this item's own
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;  // (earlier glyph, later glyph), paired by hand
  friend bool operator==(const Morph&, const Morph&) = default;
};

// One drawn item in one scene. Every field up to `pivot` is present whatever the kind; `span`,
// `motion`, `end_motion`, `along` and `morph` are optional and shape only the transition into the scene that
// holds them; `trace` is optional state, like `opacity`: the drawn fraction of the outline, 1
// when absent; `own_colors` lets a formula's glyphs keep the colours its LaTeX asked for; `font`
// names a text's face (absent: the designed one).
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
  std::optional<Span> span;
  std::optional<Motion> motion;
  std::optional<Motion> end_motion;  // a line's (x2, y2), travelling on its own path
  std::optional<float> trace;
  std::optional<std::vector<float>> along;  // x0, y0, x1, y1, … in scene units
  std::optional<Morph> morph;
  bool own_colors = false;
  std::optional<std::string> font;
  // An svg item drawn as other viewers draw it: fills and strokes each in their own paint, in
  // paint order, labels laid out from the same tree.
  bool faithful = false;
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
