// Primitive building and the resolution of scene nodes to concrete nodes at a time t.
#include "core/scene.hpp"

#include <type_traits>

namespace morvanta::core {
namespace {

// Pivot of a shape extending hx, hy either side of the local origin.
Vec2 symmetric_anchor(float hx, float hy, Pivot pivot) {
  // Screen y grows downward, as in box_anchor where Top is min_y, so Top lies hy above the origin.
  // Example: a 40 x 20 rect with Pivot::Top gets (0, -10).
  switch (pivot) {
    case Pivot::Center: return {0, 0};
    case Pivot::Top: return {0, -hy};
    case Pivot::Bottom: return {0, hy};
    case Pivot::Left: return {-hx, 0};
    case Pivot::Right: return {hx, 0};
  }
  // Reached only by a Pivot value outside the enumerators; it falls back to the centre.
  return {0, 0};
}

// A path without a box counts as the box (0, 0, 0, 0).
Box box_of(const core::Path& path) { return bounding_box(path).value_or(Box{0, 0, 0, 0}); }

// Uses the box's own coordinates, so a path not centred on the origin turns about its box rather
// than about the origin. The anchor is centred in the axis the pivot does not name.
Vec2 box_anchor(const Box& b, Pivot pivot) {
  const float cx = (b.min_x + b.max_x) * 0.5f;
  const float cy = (b.min_y + b.max_y) * 0.5f;
  switch (pivot) {
    case Pivot::Center: return {cx, cy};
    case Pivot::Top: return {cx, b.min_y};
    case Pivot::Bottom: return {cx, b.max_y};
    case Pivot::Left: return {b.min_x, cy};
    case Pivot::Right: return {b.max_x, cy};
  }
  return {cx, cy};
}

// Measures the path's box on every call; callers holding a still_box skip this.
Vec2 path_anchor(const core::Path& path, Pivot pivot) { return box_anchor(box_of(path), pivot); }

// The anchor of an already resolved geometry, so a primitive evaluates its path only once.
Vec2 concrete_anchor(const ConcreteGeometry& geometry, Pivot pivot) {
  return std::visit(
      [pivot](const auto& g) -> Vec2 {
        using G = std::decay_t<decltype(g)>;
        // Circle and Rect use half their extents exactly as local_anchor does, and a Path measures
        // the outline that has already been resolved.
        if constexpr (std::is_same_v<G, concrete::Circle>) {
          return symmetric_anchor(g.radius, g.radius, pivot);
        } else if constexpr (std::is_same_v<G, concrete::Rect>) {
          return symmetric_anchor(g.width / 2, g.height / 2, pivot);
        } else if constexpr (std::is_same_v<G, concrete::Path>) {
          return path_anchor(*g.path, pivot);
        } else {
          return {0, 0};  // text and images turn about their local origin
        }
      },
      geometry);
}

}  // namespace

// The box comes from the value at t = 0 and is then used at every t. An animated path passed here
// therefore pivots about its first frame's box.
geometry::Path geometry::still(Animated<core::Path> path) {
  const Box box = box_of(path.at(0.0f));
  return {std::move(path), box};
}

// Each setter replaces one part of the transform or the paint and returns the primitive, so calls
// chain. The pivot alone is a plain value, fixed for all t.
Primitive& Primitive::pos(Animated<Vec2> value) {
  transform.pos = std::move(value);
  return *this;
}
Primitive& Primitive::style(Animated<Style> value) {
  paint = std::move(value);
  return *this;
}
Primitive& Primitive::rotate(Animated<float> degrees) {
  transform.rotate = std::move(degrees);
  return *this;
}
Primitive& Primitive::opacity(Animated<float> value) {
  transform.opacity = std::move(value);
  return *this;
}
Primitive& Primitive::scale_xy(Animated<Vec2> value) {
  transform.scale = std::move(value);
  return *this;
}
Primitive& Primitive::pivot(Pivot value) {
  transform.pivot = value;
  return *this;
}

// Works like concrete_anchor but reads the geometry at t itself. A path uses still_box when it is
// set; otherwise the path is evaluated and measured at t.
Vec2 local_anchor(const Geometry& geometry, Pivot pivot, float t) {
  return std::visit(
      [pivot, t](const auto& g) -> Vec2 {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, geometry::Circle>) {
          const float r = g.radius.at(t);
          return symmetric_anchor(r, r, pivot);
        } else if constexpr (std::is_same_v<G, geometry::Rect>) {
          return symmetric_anchor(g.width.at(t) / 2, g.height.at(t) / 2, pivot);
        } else if constexpr (std::is_same_v<G, geometry::Path>) {
          return g.still_box ? box_anchor(*g.still_box, pivot) : path_anchor(g.path.at(t), pivot);
        } else {
          return {0, 0};
        }
      },
      geometry);
}

// Samples each animated field at t. A path takes its handle from shared_at, an image keeps the
// same SharedPixels pointer, and text keeps centered and face unchanged.
ConcreteGeometry resolve(const Geometry& geometry, float t) {
  return std::visit(
      [t](const auto& g) -> ConcreteGeometry {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, geometry::Circle>) {
          return concrete::Circle{g.radius.at(t)};
        } else if constexpr (std::is_same_v<G, geometry::Rect>) {
          return concrete::Rect{g.width.at(t), g.height.at(t)};
        } else if constexpr (std::is_same_v<G, geometry::Path>) {
          return concrete::Path{g.path.shared_at(t)};
        } else if constexpr (std::is_same_v<G, geometry::Text>) {
          return concrete::Text{g.content.at(t), g.size.at(t), g.centered, g.face};
        } else {
          return concrete::Image{g.pixels, g.width.at(t), g.height.at(t)};
        }
      },
      geometry);
}

// The geometry is resolved first and the anchor is derived from it, so a path is evaluated once
// per call. A still path takes its anchor from the stored box with no measurement.
ConcretePrimitive resolve(const Primitive& primitive, float t) {
  const Transform& tr = primitive.transform;
  // Fields follow ConcretePrimitive's order: geometry, transform (filled below once the anchor is
  // known), opacity, style.
  ConcretePrimitive out{resolve(primitive.geometry, t), {}, tr.opacity.at(t), primitive.paint.at(t)};
  const auto* path = std::get_if<geometry::Path>(&primitive.geometry);
  const Vec2 anchor = path && path->still_box ? box_anchor(*path->still_box, tr.pivot)
                                              : concrete_anchor(out.geometry, tr.pivot);
  // Fields follow ConcreteTransform's order: pos, scale, anchor, rotate. In the rect example
  // above, local (0, -10) maps to pos + (0, -10) whatever the rotation and scale.
  out.transform = {tr.pos.at(t), tr.scale.at(t), anchor, tr.rotate.at(t)};
  return out;
}

// This follows ConcretePath's order (path, fill, stroke, stroke_width), not PathNode's declaration
// order.
ConcretePath resolve(const PathNode& node, float t) {
  return {node.path.at(t), node.fill.at(t), node.stroke.at(t), node.stroke_width.at(t)};
}

ConcreteText resolve(const Text& node, float t) {
  return {node.content.at(t), node.color.at(t), node.x.at(t), node.y.at(t), node.size.at(t), node.centered};
}

// Dot and FillRect are sampled inline. Every other alternative goes to the resolve overload for
// its own type, and each of those returns one of the ConcreteNode alternatives.
ConcreteNode resolve(const SceneNode& node, float t) {
  return std::visit(
      [t](const auto& n) -> ConcreteNode {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Dot>) {
          return ConcreteDot{n.color.at(t), n.x.at(t), n.y.at(t), n.radius.at(t)};
        } else if constexpr (std::is_same_v<N, FillRect>) {
          return ConcreteFillRect{n.color.at(t), n.x.at(t), n.y.at(t), n.width.at(t), n.height.at(t)};
        } else {
          return resolve(n, t);
        }
      },
      node);
}

// One concrete node per scene node, in the same draw order.
std::vector<ConcreteNode> Scene::resolve(float t) const {
  std::vector<ConcreteNode> out;
  out.reserve(nodes.size());
  for (const SceneNode& node : nodes) out.push_back(core::resolve(node, t));
  return out;
}

}  // namespace morvanta::core
