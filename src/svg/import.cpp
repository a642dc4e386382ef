/*
 * Converts a normalised SVG tree into outlines, one colour each. import_svg normalises the text,
 * then collect walks groups depth first in document order and sends each visible path node through
 * extract_segments. That function swaps a stroke-only geometry for the outline of its stroke and
 * maps every point through the node's transform into core segments. The colour comes from the
 * fill, or else from the stroke, and a gradient is reduced to its first stop.
 */
#include "svg/import.hpp"

#include <cmath>
#include <iomanip>

#include "svg/stroke_outline.hpp"

namespace morvanta::svg {

namespace {

// Flattening tolerance for stroke outlines: a tenth of a user unit after the transform.
double tolerance_for(const Affine& m) {
  // sqrt of |determinant| is the transform's length scale: scaling by 2 on both axes gives
  // determinant 4 and scale 2, so the tolerance is 0.05 before the transform and 0.1 after it. A
  // zero or non-finite scale falls back to 0.1.
  const double scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));
  return scale > 0 && std::isfinite(scale) ? 0.1 / scale : 0.1;
}

std::optional<core::Color> colour_of(const Paint& paint, float opacity) {
  if (const auto* rgb = std::get_if<Rgb8>(&paint))
    return core::Color{rgb->r / 255.0f, rgb->g / 255.0f, rgb->b / 255.0f, opacity};
  if (const auto* gradient = std::get_if<SvgGradient>(&paint)) {
    // A gradient with no stops, or any other kind of paint, gives no colour.
    if (gradient->stops.empty()) return std::nullopt;
    const Rgb8 first = gradient->stops.front().colour;
    return core::Color{first.r / 255.0f, first.g / 255.0f, first.b / 255.0f, opacity};
  }
  return std::nullopt;
}

std::optional<core::Color> paint_colour(const SvgPathNode& node) {
  if (node.fill) return colour_of(node.fill->paint, node.fill->opacity);
  if (node.stroke) return colour_of(node.stroke->paint, node.stroke->opacity);
  return std::nullopt;
}

void collect(const SvgGroup& group, std::vector<SvgPath>& out) {
  for (const SvgNode& child : group.children) {
    if (const auto* g = std::get_if<SvgGroup>(&child.kind)) {
      collect(*g, out);
    } else if (const auto* p = std::get_if<SvgPathNode>(&child.kind); p && p->visible) {
      std::vector<core::Segment> segments = extract_segments(*p);
      // Nodes whose segments come out empty are skipped, so every entry has something to draw.
      if (!segments.empty()) out.push_back({core::Path{std::move(segments), false}, paint_colour(*p)});
    }
  }
}

}  // namespace

std::vector<core::Segment> extract_segments(const SvgPathNode& node) {
  if (!node.geometry || !usable(node.transform)) return {};
  const SvgGeometry* geometry = node.geometry.get();
  std::optional<SvgGeometry> outline;
  // Only stroke-only paths are outlined; a filled path keeps its geometry even when it is also
  // stroked, and if no outline comes back the original geometry is used.
  if (!node.fill && node.stroke) {
    outline = stroke_outline(*geometry, node.stroke->width, tolerance_for(node.transform));
    if (outline) geometry = &*outline;
  }
  std::vector<core::Segment> segments;
  segments.reserve(geometry->verbs.size());
  core::Vec2 current{0, 0};
  std::size_t k = 0;
  bool finite = true;
  // Points are consumed in verb order: one for Move and Line, two for Quad, three for Cubic, none
  // for Close.
  const auto next = [&] {
    const core::Vec2 p = apply(node.transform, geometry->points[k++]);
    finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    return p;
  };
  for (Verb verb : geometry->verbs) {
    switch (verb) {
      case Verb::Move: {
        current = next();
        segments.push_back(core::Move{current});
        break;
      }
      case Verb::Line: {
        const core::Vec2 to = next();
        segments.push_back(core::Line{current, to});
        current = to;
        break;
      }
      case Verb::Quad: {
        const core::Vec2 c = next(), to = next();
        segments.push_back(core::Quad{current, c, to});
        current = to;
        break;
      }
      case Verb::Cubic: {
        const core::Vec2 c1 = next(), c2 = next(), to = next();
        segments.push_back(core::Cubic{current, c1, c2, to});
        current = to;
        break;
      }
      case Verb::Close:
        segments.push_back(core::Close{});
        break;
    }
  }
  // A single non-finite point after the transform discards the whole path.
  if (!finite) return {};
  return segments;
}

std::expected<std::vector<SvgPath>, FormulaError> import_svg(std::string_view svg_text) {
  auto tree = normalise_svg(svg_text);
  if (!tree) return std::unexpected(formula_error::Svg{std::move(tree.error())});
  std::vector<SvgPath> out;
  collect(tree->root, out);
  return out;
}

namespace {
// Four decimals at most, so rounding noise such as 1e-16 reads as 0.
double shown(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4 + 0.0; }
}  // namespace

void PrintTo(const SvgPath& path, std::ostream* os) {
  if (path.colour) {
    const core::Color c = *path.colour;
    *os << "rgba(" << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a << ")";
  } else {
    *os << "none";
  }
  for (const core::Segment& s : path.path.segments) {
    // Indexed by the segment variant's case: Move, Line, Quad, Cubic, Close.
    static constexpr const char* letters[] = {"M", "L", "Q", "C", "Z"};
    *os << ' ' << letters[s.index()];
    const auto pts = core::points(s);
    // The start point is the previous end; print only what the segment adds.
    for (std::size_t i = s.index() == 0 ? 0 : 1; i < pts.size(); ++i)
      *os << ' ' << shown(pts[i].x) << ' ' << shown(pts[i].y);
  }
}

}  // namespace morvanta::svg
