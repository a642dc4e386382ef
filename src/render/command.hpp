#pragma once
// Render commands: the flat, frame-space drawing list between the scene model and the
// rasterizer. Primitives are placed and their opacity folded into colours here.
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/scene.hpp"

namespace morvanta::render {

// Maps image pixel (u, v) to frame point (sx·u + kx·v + tx, ky·u + sy·v + ty).
struct Affine {
  float sx = 1, ky = 0, kx = 0, sy = 1, tx = 0, ty = 0;
  friend bool operator==(const Affine&, const Affine&) = default;
};

namespace command {
struct Dot {
  core::Color color;
  core::Vec2 center;
  float radius = 0;
  friend bool operator==(const Dot&, const Dot&) = default;
};
struct FillRect {  // top-left corner and size
  core::Color color;
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct Image {
  core::SharedPixels pixels;
  Affine transform;
  float opacity = 1;
  friend bool operator==(const Image&, const Image&) = default;
};
struct Path {  // in frame coordinates
  core::SharedPath path;
  core::Color fill;
  core::Color stroke;
  float stroke_width = 0;
  friend bool operator==(const Path&, const Path&) = default;
};
struct Text {
  std::string text;
  core::Color color;
  float x = 0, y = 0;
  float size = 0;  // font size in frame pixels
  bool centered = false;
  core::Face face = core::Face::Mono;
  friend bool operator==(const Text&, const Text&) = default;
};
}  // namespace command

// Tag order 0..4 is fixed.
using RenderCommand = std::variant<command::Dot, command::FillRect, command::Image, command::Path, command::Text>;

// The commands of one video frame, in logical frame pixels (before the raster scale).
struct RenderFrame {
  std::string name;
  std::vector<RenderCommand> commands;
  float width = 0;
  float height = 0;
  float time = 0;
  friend bool operator==(const RenderFrame&, const RenderFrame&) = default;
};

// Every point placed by pos + anchor + R(rotate)·(scale ⊙ (p − anchor)).
core::Path transform_path(const core::Path& path, const core::ConcreteTransform& placement);

// The outline a primitive's geometry became under its placement.
struct PlacedOutline {
  core::ConcreteGeometry geometry;
  core::ConcreteTransform transform;
  core::SharedPath placed;
};
// The outlines placed for the nodes of a frame, by node position (none where nothing was).
using PlacedOutlines = std::vector<std::optional<PlacedOutline>>;

// Exactly one command per node, in node order. Frames in a row mostly place the same outlines
// the same way: with `earlier`, the outlines placed for an earlier frame, a node whose
// geometry and placement equal those of the node in its position there shares the outline
// placed then instead of placing its own; `earlier` then holds this frame's.
std::vector<RenderCommand> render_commands(std::span<const core::ConcreteNode> nodes,
                                           PlacedOutlines* earlier = nullptr);

}  // namespace morvanta::render
