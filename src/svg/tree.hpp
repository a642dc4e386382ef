#pragma once
// The normalised form of an SVG document: groups and paths with styles, references and
// transforms already resolved, so readers never look at the XML again.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/value.hpp"

namespace morvanta::svg {

// x' = a·x + c·y + e, y' = b·x + d·y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  friend bool operator==(const Affine&, const Affine&) = default;
};

// `outer * inner` applies `inner` first, then `outer`.
Affine operator*(const Affine& outer, const Affine& inner);
core::Vec2 apply(const Affine& m, core::Vec2 p);
// False when an entry is infinite or NaN, or the map collapses the plane onto a line.
bool usable(const Affine& m);

enum class Verb : std::uint8_t { Move, Line, Quad, Cubic, Close };

// Path commands in the path's own coordinates: Move and Line take one point, Quad two,
// Cubic three, Close none.
struct SvgGeometry {
  std::vector<Verb> verbs;
  std::vector<core::Vec2> points;
  friend bool operator==(const SvgGeometry&, const SvgGeometry&) = default;
};

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb8, Rgb8) = default;
};

struct GradientStop {
  float offset = 0;
  Rgb8 colour;
  float opacity = 1;
  friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct SvgGradient {
  bool radial = false;
  std::vector<GradientStop> stops;  // in document order
  friend bool operator==(const SvgGradient&, const SvgGradient&) = default;
};

struct SvgPattern {
  friend bool operator==(const SvgPattern&, const SvgPattern&) = default;
};

using Paint = std::variant<Rgb8, SvgGradient, SvgPattern>;

struct SvgFill {
  Paint paint;
  float opacity = 1;  // fill-opacity, times the colour's own alpha and every opacity above it
  friend bool operator==(const SvgFill&, const SvgFill&) = default;
};

struct SvgStroke {
  Paint paint;
  float opacity = 1;
  float width = 1;  // in the path's own coordinates, always > 0
  friend bool operator==(const SvgStroke&, const SvgStroke&) = default;
};

// Its geometry fills by the non-zero rule: even-odd paths arrive with their holes turned.
struct SvgPathNode {
  bool visible = true;
  std::optional<SvgFill> fill;
  std::optional<SvgStroke> stroke;
  // Shared by every `use` of the same element.
  std::shared_ptr<const SvgGeometry> geometry;
  Affine transform;  // path coordinates to the document's user space
  friend bool operator==(const SvgPathNode& l, const SvgPathNode& r) {
    return l.visible == r.visible && l.fill == r.fill && l.stroke == r.stroke && l.transform == r.transform &&
           (l.geometry == r.geometry || (l.geometry && r.geometry && *l.geometry == *r.geometry));
  }
};

// Present in the tree, not imported.
struct SvgImageNode {
  friend bool operator==(const SvgImageNode&, const SvgImageNode&) = default;
};
struct SvgTextNode {
  friend bool operator==(const SvgTextNode&, const SvgTextNode&) = default;
};

struct SvgNode;
struct SvgGroup {
  std::vector<SvgNode> children;  // in document order
  friend bool operator==(const SvgGroup&, const SvgGroup&);
};

struct SvgNode {
  std::variant<SvgGroup, SvgPathNode, SvgImageNode, SvgTextNode> kind;
  friend bool operator==(const SvgNode&, const SvgNode&) = default;
};

inline bool operator==(const SvgGroup& l, const SvgGroup& r) { return l.children == r.children; }

struct SvgTree {
  SvgGroup root;
  friend bool operator==(const SvgTree&, const SvgTree&) = default;
};

// Parses and normalises an SVG document; the failure is the reason, worded for the user.
// Only the given text is read: references outside it are ignored.
std::expected<SvgTree, std::string> normalise_svg(std::string_view svg_text);

}  // namespace morvanta::svg
