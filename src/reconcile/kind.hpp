#pragma once
// Shapes decoded once per explanation: each kind becomes its own type, so the stages that
// follow (camera, paint, geometry, primitives) dispatch on the type instead of comparing
// kind strings, and media items carry their loaded content with them.
#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "core/records.hpp"
#include "core/value.hpp"

namespace morvanta::reconcile {

// The shape kinds an explanation may use, in the order messages list them.
inline constexpr std::array<std::string_view, 10> kinds{
    "rect", "circle", "text", "line", "formula", "polygon", "curve", "svg", "image", "arc"};

namespace kind {
struct Rect {};
struct Circle {};
struct Text {};
struct Line {};
struct Formula {};
struct Polygon {};
struct Curve {};
struct Svg {};
struct Image {};
struct Arc {};
}  // namespace kind

// Alternatives in the order of `kinds`.
using Kind = std::variant<kind::Rect, kind::Circle, kind::Text, kind::Line, kind::Formula, kind::Polygon, kind::Curve,
                          kind::Svg, kind::Image, kind::Arc>;

// A shape with its decoded kind.
struct Item {
  core::Shape shape;
  Kind kind;
};
using SceneItems = std::vector<Item>;

// The kind the shape names, or the unknown-kind message.
core::Result<Kind> decode(const core::Shape& shape);

// Every shape of a scene decoded, in order; the first unknown kind ends it.
core::Result<SceneItems> decode(core::SceneShapes shapes);

// The shapes back out of decoded items, in order.
core::SceneShapes shapes_of(SceneItems items);

// True for the kinds whose content is loaded from outside the explanation.
bool is_media(const Kind& kind);

}  // namespace morvanta::reconcile
