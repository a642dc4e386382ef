#pragma once
// The scene graph: nodes whose visual properties are animated values, and the plain
// concrete nodes they resolve to at a time t.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/animated.hpp"
#include "core/face.hpp"
#include "core/path.hpp"

namespace morvanta::core {

// A decoded raster image: premultiplied RGBA8, rows top to bottom, width * height * 4 bytes.
struct Pixels {
  std::vector<std::uint8_t> data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Pixels&, const Pixels&) = default;
};
using SharedPixels = std::shared_ptr<const Pixels>;

enum class Pivot { Center, Top, Bottom, Left, Right };

namespace geometry {
struct Circle {
  Animated<float> radius;
};
struct Rect {  // centred on the local origin
  Animated<float> width, height;
};
struct Path {
  Animated<core::Path> path;
  // Set when the path stays the same throughout: its box (0, 0, 0, 0 without one), measured
  // once instead of for the pivot in every frame.
  std::optional<Box> still_box = std::nullopt;
};
// A path that stays the same throughout (an animated one is read at 0), its box measured once.
Path still(Animated<core::Path> path);
struct Text {
  Animated<std::string> content;
  Animated<float> size;
  bool centered = false;
  Face face = Face::Mono;
};
struct Image {  // stretched over a width x height box centred on the local origin
  SharedPixels pixels;
  Animated<float> width, height;
};
}  // namespace geometry

using Geometry = std::variant<geometry::Circle, geometry::Rect, geometry::Path, geometry::Text, geometry::Image>;

namespace concrete {
struct Circle {
  float radius = 0;
  friend bool operator==(const Circle&, const Circle&) = default;
};
struct Rect {
  float width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};
struct Path {
  SharedPath path;  // the node's own outline, not a copy, when it holds still
  friend bool operator==(const Path&, const Path&) = default;
};
struct Text {
  std::string content;
  float size = 0;
  bool centered = false;
  Face face = Face::Mono;
  friend bool operator==(const Text&, const Text&) = default;
};
struct Image {
  SharedPixels pixels;
  float width = 0, height = 0;
  friend bool operator==(const Image&, const Image&) = default;
};
}  // namespace concrete

using ConcreteGeometry = std::variant<concrete::Circle, concrete::Rect, concrete::Path, concrete::Text, concrete::Image>;

struct Transform {
  Animated<Vec2> pos = shared_constant<Vec2{0, 0}>();
  Animated<Vec2> scale = shared_constant<Vec2{1, 1}>();
  Animated<float> rotate = shared_constant<0.0f>();   // degrees, clockwise on screen
  Animated<float> opacity = shared_constant<1.0f>();  // multiplies the style colours' alpha
  Pivot pivot = Pivot::Center;
};

// Placement of one primitive at one moment: local p maps to
// pos + anchor + R(rotate) * (scale ⊙ (p - anchor)).
struct ConcreteTransform {
  Vec2 pos;
  Vec2 scale{1, 1};
  Vec2 anchor;
  float rotate = 0;
  friend bool operator==(const ConcreteTransform&, const ConcreteTransform&) = default;
};

// Builder interface of anything the explanation builder places and paints.
class Transformable {
 public:
  virtual Transformable& pos(Animated<Vec2> value) = 0;
  virtual Transformable& style(Animated<Style> value) = 0;
  virtual Transformable& rotate(Animated<float> degrees) = 0;
  virtual Transformable& opacity(Animated<float> value) = 0;
  virtual Transformable& scale_xy(Animated<Vec2> value) = 0;
  virtual Transformable& pivot(Pivot value) = 0;

 protected:
  ~Transformable() = default;
};

struct Primitive final : Transformable {
  explicit Primitive(Geometry g) : geometry(std::move(g)) {}

  Primitive& pos(Animated<Vec2> value) override;
  Primitive& style(Animated<Style> value) override;
  Primitive& rotate(Animated<float> degrees) override;
  Primitive& opacity(Animated<float> value) override;
  Primitive& scale_xy(Animated<Vec2> value) override;
  Primitive& pivot(Pivot value) override;

  Geometry geometry;
  Transform transform;
  // The animated style (named apart from the builder operation style()); a new primitive
  // is filled white with no outline.
  Animated<Style> paint = shared_constant<Style{}>();
};

struct PathNode {
  Animated<core::Path> path{core::Path{}};
  Animated<Color> fill{Color{1, 1, 1, 1}};
  Animated<float> stroke_width{0.0f};
  Animated<Color> stroke{Color{1, 1, 1, 1}};
};

struct Dot {
  Animated<float> x, y, radius;
  Animated<Color> color;
};

struct FillRect {  // top-left corner and size
  Animated<float> x, y, width, height;
  Animated<Color> color;
};

struct Text {
  Animated<float> x, y;
  Animated<std::string> content;
  Animated<float> size;
  Animated<Color> color;
  bool centered = false;
};

struct Connection {
  std::vector<Animated<Vec2>> via;
  Animated<Vec2> from, to;
  Animated<float> stroke_width;
  Animated<Color> color;
  Animated<float> head;      // arrow-head length; 0 or less: none
  Animated<float> progress;  // drawn fraction 0..1
};

struct Pulse {
  Connection connection;
  Animated<float> travel;
  Animated<float> radius;
  Animated<Color> color;
};

// --- concrete nodes -------------------------------------------------------------

struct ConcretePrimitive {
  ConcreteGeometry geometry;
  ConcreteTransform transform;
  float opacity = 1;
  Style style;
  friend bool operator==(const ConcretePrimitive&, const ConcretePrimitive&) = default;
};

struct ConcreteDot {
  Color color;
  float x = 0, y = 0, radius = 0;
  friend bool operator==(const ConcreteDot&, const ConcreteDot&) = default;
};

struct ConcreteFillRect {
  Color color;
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ConcreteFillRect&, const ConcreteFillRect&) = default;
};

struct ConcretePath {
  core::Path path;
  Color fill;
  Color stroke;
  float stroke_width = 0;
  friend bool operator==(const ConcretePath&, const ConcretePath&) = default;
};

struct ConcreteText {
  std::string content;
  Color color;
  float x = 0, y = 0, size = 0;
  bool centered = false;
  friend bool operator==(const ConcreteText&, const ConcreteText&) = default;
};

using ConcreteNode = std::variant<ConcretePrimitive, ConcreteDot, ConcreteFillRect, ConcretePath, ConcreteText>;

using SceneNode = std::variant<Primitive, Dot, FillRect, PathNode, Text, Connection, Pulse>;

struct Scene {
  std::vector<SceneNode> nodes;  // draw order
  std::vector<ConcreteNode> resolve(float t) const;
};

// The Node interface: every scene node resolves to one concrete node.
ConcreteNode resolve(const SceneNode& node, float t);
Vec2 local_anchor(const Geometry& geometry, Pivot pivot, float t);
ConcreteGeometry resolve(const Geometry& geometry, float t);
ConcretePrimitive resolve(const Primitive& primitive, float t);
ConcretePath resolve(const PathNode& node, float t);
ConcreteText resolve(const Text& node, float t);
ConcreteDot resolve(const Pulse& pulse, float t);

struct ConnectionMain {
  std::vector<Segment> segments;
  Vec2 end;
  Vec2 direction;
};
ConnectionMain resolve_main(const Connection& connection, float t);
ConcretePath resolve_line(const Connection& connection, float t);
ConcretePath resolve(const Connection& connection, float t);

}  // namespace morvanta::core
