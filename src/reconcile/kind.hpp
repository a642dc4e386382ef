#pragma once
// Shapes decoded once per explanation: each kind becomes its own type, so the stages that
// follow (camera, paint, geometry, primitives) dispatch on the type instead of comparing
// kind strings, and media items carry their loaded content with them.
#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/records.hpp"
#include "core/scene.hpp"
#include "core/value.hpp"
#include "reconcile/formula.hpp"
#include "reconcile/svg_art.hpp"

namespace morvanta::reconcile {

// The shape kinds an explanation may use, in the order messages list them.
inline constexpr std::array<std::string_view, 10> kinds{
    "rect", "circle", "text", "line", "formula", "polygon", "curve", "svg", "image", "arc"};

// Media content named by an item's text, loaded at its first use and kept by every copy of
// the item: the camera and the transitions share one load and one error message.
template <class T>
class Content {
 public:
  using Value = std::shared_ptr<const T>;
  using Loader = core::Result<Value> (*)(std::string_view source);

  Content(Loader load, std::string source) : state_(std::make_shared<State>(load, std::move(source))) {}

  const core::Result<Value>& get() const {
    State& state = *state_;
    std::call_once(state.once, [&state] { state.value = state.load(state.source); });
    return *state.value;
  }

 private:
  struct State {
    State(Loader l, std::string s) : load(l), source(std::move(s)) {}
    Loader load;
    std::string source;
    std::once_flag once;
    std::optional<core::Result<Value>> value;
  };
  std::shared_ptr<State> state_;
};

namespace kind {
struct Rect {};
struct Circle {};
struct Text {
  core::Face face = core::Face::Mono;
};
struct Line {};
struct Formula {
  Content<FormulaOutlines> outlines;
};
struct Polygon {};
struct Curve {};
struct Svg {
  Content<SvgArt> art;
};
struct Image {
  Content<core::Pixels> pixels;
};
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
