#include "reconcile/draw_on.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <variant>

#include "core/quoted.hpp"
#include "reconcile/ease.hpp"
#include "reconcile/outline.hpp"
#include "reconcile/reveal.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Path;

constexpr core::Color transparent{0, 0, 0, 0};
// A filled item without an outline is traced in its fill colour with a pen this wide.
constexpr float bare_pen = 2;
// The pen walks chords of about this length: a plot of thousands of tiny curves is walked
// along as many chords, not eight times as many.
constexpr float pen_step = 2;

float drawn(const core::Shape& shape) { return shape.trace.value_or(1.0f); }

bool outlined(const Kind& kind) {
  return std::visit(
      [](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        return std::is_same_v<K, kind::Rect> || std::is_same_v<K, kind::Circle> || std::is_same_v<K, kind::Line> ||
               std::is_same_v<K, kind::Polygon> || std::is_same_v<K, kind::Curve> || std::is_same_v<K, kind::Arc>;
      },
      kind);
}

// The outline the pen follows at one end, in the item's local coordinates, from the first point
// of the path the item is drawn with and in its direction. Vertex lists that change length show
// the later outline throughout, as the item itself does.
Path outline(const Kind& kind, const core::Shape& shape, const core::Shape& from, const core::Shape& to) {
  const core::Shape& vertices = from.points.size() == to.points.size() ? shape : to;
  return std::visit(
      [&](const auto& k) -> Path {
        using K = std::decay_t<decltype(k)>;
        if constexpr (std::is_same_v<K, kind::Rect>) {
          if (from.r > 0 || to.r > 0) return round_rect_path(shape);
          return core::rect_path(shape.w * -0.5f, shape.h * -0.5f, shape.w, shape.h);
        } else if constexpr (std::is_same_v<K, kind::Circle>) {
          return core::circle_path(0, 0, shape.r);
        } else if constexpr (std::is_same_v<K, kind::Line>) {
          return line_path(shape);
        } else if constexpr (std::is_same_v<K, kind::Polygon>) {
          return polygon_path(vertices);
        } else if constexpr (std::is_same_v<K, kind::Curve>) {
          return curve_path(vertices);
        } else if constexpr (std::is_same_v<K, kind::Arc>) {
          return arc_outline(shape, to.r > 0);
        } else {
          return Path{};
        }
      },
      kind);
}

// The item's box at t, in local coordinates: the pen's path carries its corners so that the
// pivot, which is placed on the box, lands where the item's own does.
std::optional<core::Box> box_at(const core::Geometry& geometry, float t) {
  return std::visit(
      [t](const auto& g) -> std::optional<core::Box> {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, core::geometry::Circle>) {
          const float r = g.radius.at(t);
          return core::Box{-r, -r, r, r};
        } else if constexpr (std::is_same_v<G, core::geometry::Rect>) {
          const float w = g.width.at(t) / 2, h = g.height.at(t) / 2;
          return core::Box{-w, -h, w, h};
        } else if constexpr (std::is_same_v<G, core::geometry::Path>) {
          return core::bounding_box(g.path.at(t));
        } else {
          return std::nullopt;
        }
      },
      geometry);
}

// The outline at both ends, flattened once for the whole transition. An outline that changes
// shape keeps its points and pen flags (the same builder on other numbers): the pen then walks
// the two flattenings interpolated point by point, which is the flattening of the morph itself.
struct Outline {
  std::shared_ptr<const Trace> start, end;  // no end: the outline holds still

  Outline(const Trace& a, const Trace& b) : start(std::make_shared<const Trace>(a)) {
    if (a.points == b.points) return;
    const bool alike = a.points.size() == b.points.size() &&
                       std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                                  [](const auto& p, const auto& q) { return p.pen_down == q.pen_down; });
    if (alike) {
      end = std::make_shared<const Trace>(b);
    } else {
      start = std::make_shared<const Trace>(b);
    }
  }

  Path leading(float fraction, float t) const {
    if (!end) return leading_part(*start, fraction * start->length());
    const Trace between = lerp(*start, *end, t);
    return leading_part(between, fraction * between.length());
  }
};

}  // namespace

std::optional<std::string> trace_error(const Item& item) {
  const std::optional<float>& trace = item.shape.trace;
  if (!trace) return std::nullopt;
  const std::string where = " on item " + core::quoted(item.shape.item);
  if (!outlined(item.kind)) {
    return "trace" + where + " — a " + core::quoted(item.shape.kind) +
           " item has no outline to draw on; rect, circle, line, polygon, curve and arc items do";
  }
  // Written so that NaN fails and is refused.
  if (*trace >= 0 && *trace <= 1) return std::nullopt;
  return "trace " + core::shortest(*trace) + where + " — give a fraction of the outline from 0 to 1";
}

bool traced(const core::Shape& from, const core::Shape& to) { return drawn(from) < 1 || drawn(to) < 1; }

std::vector<core::Primitive> drawn_on(core::Primitive plain, const Item& from, const Item& to,
                                      const ItemAnimation& item) {
  const float f0 = drawn(from.shape), f1 = drawn(to.shape);
  const auto progress = [f0, f1](float t) { return std::clamp(f0 + (f1 - f0) * ease(t), 0.0f, 1.0f); };
  // Strokes (lines, open curves, bare outlines) are the pen's line itself; filled items hand
  // over from the pen to their fill and outline while the pen closes, as formulas do.
  const bool filled = item.style.at(0).fill.a > 0 || item.style.at(1).fill.a > 0;
  const Outline pen_path(flatten(outline(from.kind, from.shape, from.shape, to.shape), pen_step),
                         flatten(outline(to.kind, to.shape, from.shape, to.shape), pen_step));

  const Animated<float> opacity = plain.transform.opacity;
  plain.opacity(Animated<float>::from_fn([opacity, progress, filled](float t) {
    const float p = progress(t);
    return opacity.at(t) * (filled ? std::clamp((p - 0.65f) / 0.35f, 0.0f, 1.0f) : p >= 1 ? 1.0f : 0.0f);
  }));
  Animated<Path> leading = Animated<Path>::from_fn([pen_path, progress, body = plain.geometry](float t) {
    const float p = progress(t);
    if (p >= 1) return Path{};
    Path path = pen_path.leading(p, t);
    if (const auto box = box_at(body, t)) {
      path.segments.push_back(core::Move{{box->min_x, box->min_y}});
      path.segments.push_back(core::Move{{box->max_x, box->max_y}});
    }
    return path;
  });

  core::Primitive pen(core::geometry::Path{std::move(leading)});
  apply(pen, item);
  pen.opacity(Animated<float>::from_fn([opacity, progress, filled](float t) {
    const float p = progress(t);
    return opacity.at(t) * (filled ? std::clamp((1.0f - p) / 0.35f, 0.0f, 1.0f) : p >= 1 ? 0.0f : 1.0f);
  }));
  if (filled) {
    pen.style(Animated<core::Style>::from_fn([style = item.style](float t) {
      const core::Style s = style.at(t);
      return s.stroke_width > 0 ? core::Style{transparent, s.stroke, s.stroke_width}
                                : core::Style{transparent, s.fill, bare_pen};
    }));
  }
  std::vector<core::Primitive> out;
  out.reserve(2);
  out.push_back(std::move(plain));
  out.push_back(std::move(pen));
  return out;
}

}  // namespace morvanta::reconcile
