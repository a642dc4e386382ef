/*
 * Places SVG markers at the vertices of path, line, polyline and polygon elements. vertices gives
 * one vertex per command, each with the direction the path arrives in and leaves in, read from
 * control polygons. add_markers uses marker-start for the first vertex, marker-end for the last
 * and marker-mid for those between, resolves each reference to a marker element, and draws that
 * element's children as a new group. The group's transform combines the vertex, the orientation,
 * the scale and the marker's viewport.
 */
#include "svg/markers.hpp"

#include <cmath>
#include <numbers>
#include <optional>

#include "svg/syntax.hpp"

namespace morvanta::svg {

namespace {

struct Direction {
  double x = 0, y = 0;
  // A zero vector, such as from a zero-length line, has no direction.
  bool known() const { return x != 0 || y != 0; }
  double degrees() const { return std::atan2(y, x) * 180 / std::numbers::pi; }
};

// A point where a marker may stand, with the path's direction arriving at it and leaving it.
struct Vertex {
  double x, y;
  Direction in, out;
};

Direction toward(core::Vec2 from, core::Vec2 to) { return {double(to.x) - from.x, double(to.y) - from.y}; }

// The first non-zero difference of the control polygon read forwards (leaving its start) or
// backwards (arriving at its end).
Direction leaving(const std::vector<core::Vec2>& polygon) {
  // Control points that sit on the start are skipped: a cubic whose first control equals its start
  // leaves toward its second control.
  for (std::size_t i = 1; i < polygon.size(); ++i)
    if (const Direction d = toward(polygon[0], polygon[i]); d.known()) return d;
  return {};
}
Direction arriving(const std::vector<core::Vec2>& polygon) {
  for (std::size_t i = polygon.size() - 1; i-- > 0;)
    if (const Direction d = toward(polygon[i], polygon.back()); d.known()) return d;
  return {};
}

std::vector<Vertex> vertices(const SvgGeometry& g) {
  // Each command as the control polygon from the current point; moves have only their point.
  std::vector<std::vector<core::Vec2>> commands;
  core::Vec2 current{}, start{};
  std::size_t k = 0;
  for (Verb v : g.verbs) {
    std::vector<core::Vec2> polygon{current};
    // Points owned by each verb: two for Quad, three for Cubic, none for Close, one otherwise.
    const int count = v == Verb::Quad ? 2 : v == Verb::Cubic ? 3 : v == Verb::Close ? 0 : 1;
    for (int i = 0; i < count; ++i) polygon.push_back(g.points[k++]);
    // A move's polygon holds only its own point, and that point becomes the start a later Close
    // returns to.
    if (v == Verb::Move) polygon.erase(polygon.begin()), start = polygon[0];
    // A close runs from the current point back to the contour's start, so it has a direction
    // unless the contour already ends there.
    if (v == Verb::Close) polygon.push_back(start);
    current = polygon.back();
    commands.push_back(std::move(polygon));
  }
  std::vector<Vertex> out;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    const bool move = g.verbs[i] == Verb::Move;
    // A move has no arriving direction; the leaving one comes from the next command unless that
    // command is another move.
    Vertex vertex{commands[i].back().x, commands[i].back().y, move ? Direction{} : arriving(commands[i]), {}};
    if (i + 1 < commands.size() && g.verbs[i + 1] != Verb::Move) vertex.out = leaving(commands[i + 1]);
    // A missing direction copies the other, so the ends of an open contour are oriented along the
    // one segment they touch.
    if (!vertex.in.known()) vertex.in = vertex.out;
    if (!vertex.out.known()) vertex.out = vertex.in;
    out.push_back(vertex);
  }
  return out;
}

// The angle that halves the turn from `in` to `out`.
double bisector(const Direction& in, const Direction& out) {
  const double a = in.degrees(), b = out.degrees();
  double half = (a + b) / 2;
  // A plain average points the wrong way when the angles straddle ±180: in 170° and out -170°
  // average to 0, the gap is 340, so the result is -180, pointing left as both directions do.
  if (std::abs(b - a) > 180) half -= 180;
  return half;
}

}  // namespace

void add_markers(Walker& walker, const pugi::xml_node& element, const SvgGeometry& geometry, const Context& context,
                 SvgGroup& out) {
  const std::string_view kind = local_name(element);
  if (kind != "path" && kind != "line" && kind != "polyline" && kind != "polygon") return;
  // Elements with no marker properties draw no markers.
  if (context.marker_start.empty() && context.marker_mid.empty() && context.marker_end.empty()) return;
  const std::vector<Vertex> points = vertices(geometry);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A single vertex counts as the start.
    const std::string_view reference = i == 0                   ? context.marker_start
                                       : i + 1 == points.size() ? context.marker_end
                                                                : context.marker_mid;
    const auto url = url_reference(reference);
    if (!url) continue;
    const pugi::xml_node marker = walker.document().target(url->first);
    // Skipped when the reference is not a marker element, or when walker.spend(1) returns false.
    if (local_name(marker) != "marker" || !walker.spend(1)) continue;
    const Vertex& v = points[i];
    const std::string_view orient = trim_spaces(marker.attribute("orient").value());
    double angle = 0;
    if (orient == "auto" || orient == "auto-start-reverse") {
      angle = bisector(v.in, v.out);
      // auto-start-reverse turns only the first marker, by 180 degrees.
      if (i == 0 && orient == "auto-start-reverse") angle += 180;
    } else {
      // Any other value is read as degrees; one that does not parse means 0.
      angle = parse_number(orient).value_or(0);
    }
    const LengthBasis basis{context.viewport.x, context.font_size};
    const double width = parse_length(marker.attribute("markerWidth").value(), basis).value_or(3);
    const double height = parse_length(marker.attribute("markerHeight").value(), basis).value_or(3);
    // Width and height default to 3; a non-positive size draws nothing.
    if (width <= 0 || height <= 0) continue;
    const double scale =
        std::string_view(marker.attribute("markerUnits").value()) == "userSpaceOnUse" ? 1 : context.stroke_width;
    const Affine view = walker.viewport_transform(marker, width, height);
    const double ref_x = parse_length(marker.attribute("refX").value(), basis).value_or(0);
    const double ref_y = parse_length(marker.attribute("refY").value(), basis).value_or(0);
    // refX and refY are in the marker's own coordinates, so they pass through its viewport
    // transform before being used to shift it.
    const core::Vec2 ref = apply(view, {static_cast<float>(ref_x), static_cast<float>(ref_y)});
    const double radians = angle * std::numbers::pi / 180, cos = std::cos(radians), sin = std::sin(radians);
    Context inner = walker.marker_context(marker);
    // Applied right to left to the marker's content: viewport, shift of the ref point to the
    // origin, scale, rotation, move to the vertex, then the element's own transform.
    inner.transform = context.transform * Affine{1, 0, 0, 1, v.x, v.y} * Affine{cos, sin, -sin, cos, 0, 0} *
                      Affine{scale, 0, 0, scale, 0, 0} * Affine{1, 0, 0, 1, -ref.x, -ref.y} * view;
    inner.depth = context.depth + 1;
    inner.opacity = context.opacity;
    SvgGroup group;
    walker.children(marker, inner, group);
    out.children.push_back({std::move(group)});
  }
}

}  // namespace morvanta::svg
