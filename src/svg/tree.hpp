#pragma once
// The normalised form of an SVG document: groups and paths with styles, references and
// transforms already resolved, so readers never look at the XML again.
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/face.hpp"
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

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

// How a stroke's band is drawn along its path, in the path's own coordinates. The designed
// import draws every stroke with the defaults; the faithful one as declared.
struct StrokeShape {
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  float miter_limit = 4;
  std::vector<float> dashes;  // empty: solid; else an even count of lengths, their sum > 0
  float dash_offset = 0;
  friend bool operator==(const StrokeShape&, const StrokeShape&) = default;
};

struct SvgStroke {
  Paint paint;
  float opacity = 1;
  float width = 1;  // in the path's own coordinates, always > 0
  StrokeShape shape;  // read only in the faithful mode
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

// A stretch of a label in one style, placed: its pen starts at `origin` on the baseline, in
// the text element's own coordinates, anchors already applied.
struct SvgTextRun {
  std::string text;
  core::Vec2 origin;
  float font_size = 16;
  core::Face face = core::Face::Serif;  // the carried face closest to its family and weight
  std::optional<SvgFill> fill;
  friend bool operator==(const SvgTextRun&, const SvgTextRun&) = default;
};

// A `text` element. Its runs are laid out only when the normaliser is given a way to measure
// text (the faithful mode); otherwise the node stays empty.
struct SvgTextNode {
  bool visible = true;
  std::vector<SvgTextRun> runs;  // in document order
  Affine transform;              // the text's coordinates to the document's user space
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

// The advance width of `text` at `size` user units, in user units, as labels will be drawn.
using TextMeasure = std::function<float(std::string_view text, float size, core::Face face)>;

struct NormaliseOptions {
  // Given: document type declarations without an internal subset are read, and text is laid
  // out with this measure (the faithful mode). Absent: the designed behaviour.
  const TextMeasure* measure = nullptr;
};

// Parses and normalises an SVG document; the failure is the reason, worded for the user.
// Only the given text is read: references outside it are ignored.
std::expected<SvgTree, std::string> normalise_svg(std::string_view svg_text, const NormaliseOptions& options = {});

}  // namespace morvanta::svg
