// Path outlines on a cairo context: the shared drawing step of shapes and glyphs.
#include "render/draw.hpp"

#include <algorithm>
#include <cmath>

#include "render/paint.hpp"

namespace morvanta::render {
namespace {

// A path's points moved by a fixed offset, in single precision.
struct Offset {
  core::Vec2 by;
  core::Vec2 operator()(core::Vec2 p) const { return {p.x + by.x, p.y + by.y}; }
};

bool finite(core::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Cairo converts coordinates to fixed point without checking them; a non-finite point would
// draw garbage, so such an outline counts as nothing drawable.
bool drawable(const core::Path& path, Offset at) {
  const auto placed = [at](core::Vec2 p) { return finite(at(p)); };
  bool any_point = false;
  for (const auto& segment : path.segments) {
    bool ok = std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, core::Move>) {
            any_point = true;
            return placed(s.to);
          } else if constexpr (std::is_same_v<S, core::Line>) {
            any_point = true;
            return placed(s.from) && placed(s.to);
          } else if constexpr (std::is_same_v<S, core::Quad>) {
            any_point = true;
            return placed(s.from) && placed(s.ctrl) && placed(s.to);
          } else if constexpr (std::is_same_v<S, core::Cubic>) {
            any_point = true;
            return placed(s.from) && placed(s.ctrl1) && placed(s.ctrl2) && placed(s.to);
          } else {
            return true;
          }
        },
        segment);
    if (!ok) return false;
  }
  return any_point;
}

// Whether path only moves the pen: it fills and strokes nothing (a trace not yet begun).
bool moves_only(const core::Path& path) {
  return !path.closed && std::all_of(path.segments.begin(), path.segments.end(), [](const core::Segment& s) {
    return std::holds_alternative<core::Move>(s);
  });
}

// The pen continues from wherever the previous segment ended: only the first segment of a
// contour places it, so paths must be chained.
void build_outline(cairo_t* cr, const core::Path& path, Offset at) {
  cairo_new_path(cr);
  bool needs_move = true;
  bool any_close = false;
  for (const auto& segment : path.segments) {
    std::visit(
        [&](const auto& s) {
          using S = std::decay_t<decltype(s)>;
          if constexpr (std::is_same_v<S, core::Move>) {
            const core::Vec2 to = at(s.to);
            cairo_move_to(cr, to.x, to.y);
            needs_move = false;
          } else if constexpr (std::is_same_v<S, core::Close>) {
            cairo_close_path(cr);
            any_close = true;
          } else {
            if (needs_move) {
              const core::Vec2 from = at(s.from);
              cairo_move_to(cr, from.x, from.y);
            }
            needs_move = false;
            const core::Vec2 to = at(s.to);
            if constexpr (std::is_same_v<S, core::Line>) {
              cairo_line_to(cr, to.x, to.y);
            } else if constexpr (std::is_same_v<S, core::Quad>) {
              // Degree elevation: the cubic with control points 2/3 of the way to ctrl.
              double x0, y0;
              cairo_get_current_point(cr, &x0, &y0);
              const core::Vec2 ctrl = at(s.ctrl);
              const double cx = ctrl.x, cy = ctrl.y, x3 = to.x, y3 = to.y;
              cairo_curve_to(cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0), x3 + 2.0 / 3.0 * (cx - x3),
                             y3 + 2.0 / 3.0 * (cy - y3), x3, y3);
            } else {
              const core::Vec2 c1 = at(s.ctrl1), c2 = at(s.ctrl2);
              cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, to.x, to.y);
            }
          }
        },
        segment);
  }
  if (path.closed && !any_close) cairo_close_path(cr);
}

// The stroke width cairo is given. Its pen has a vertex count that grows with the square root
// of the width, so an absurd width (1e12) would cost seconds and gigabytes per stroke. Past
// a thousand times the diagonal of the box around the path and the surface, a wider stroke
// covers the same pixels except within a thousandth of a degree of a full turn back, where the
// bevel keeps growing; cairo's own fixed-point coordinates give out long before that matters.
// The whole surface counts, not the clip, so that a stroke drawn again under a clip is the same.
double capped_stroke_width(cairo_t* cr, double width) {
  double px1, py1, px2, py2, sx1, sy1, sx2, sy2;
  cairo_path_extents(cr, &px1, &py1, &px2, &py2);
  cairo_save(cr);
  cairo_reset_clip(cr);
  cairo_clip_extents(cr, &sx1, &sy1, &sx2, &sy2);
  cairo_restore(cr);
  const double diagonal = std::hypot(std::max(px2, sx2) - std::min(px1, sx1), std::max(py2, sy2) - std::min(py1, sy1));
  return std::min(width, 1024.0 * (diagonal + 1.0));
}

}  // namespace

void render_path(cairo_t* cr, const core::Path& path, core::Color fill, core::Color stroke, float stroke_width,
                 core::Vec2 offset, Damage* damage) {
  // Transparent paint leaves no trace, so an outline painted only with it is not even built
  // (traces and fills of a reveal are transparent half of the time).
  const bool filled = visible(fill);
  const bool stroked = strokes(stroke, stroke_width);
  const Offset at{offset};
  if ((!filled && !stroked) || moves_only(path) || !drawable(path, at)) return;
  build_outline(cr, path, at);
  const double width = stroked ? capped_stroke_width(cr, stroke_width) : 0.0;
  if (damage) damage->mark_path(cr, width);
  if (filled) {
    set_source(cr, usable(fill));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill_preserve(cr);
  }
  if (stroked) {
    set_source(cr, usable(stroke));
    cairo_set_line_width(cr, width);
    cairo_set_miter_limit(cr, 4.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}

void prepare_context(cairo_t* cr) {
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
  // A quarter pixel of curve flattening error is invisible under anti-aliasing and saves a
  // tenth of the drawing time of round shapes and glyphs.
  cairo_set_tolerance(cr, 0.25);
}

bool drawable(const core::Path& path) { return drawable(path, Offset{}); }

std::optional<core::Box> drawable_box(const core::Path& path) {
  core::Box box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  // x - x is 0 for a finite x and NaN otherwise; a NaN in the sum marks a point not finite.
  float sum = 0;
  const auto add = [&](core::Vec2 p) {
    sum += (p.x - p.x) + (p.y - p.y);
    box = {std::min(box.min_x, p.x), std::min(box.min_y, p.y), std::max(box.max_x, p.x), std::max(box.max_y, p.y)};
  };
  for (const core::Segment& segment : path.segments) {
    if (const auto* c = std::get_if<core::Cubic>(&segment)) {
      add(c->from), add(c->ctrl1), add(c->ctrl2), add(c->to);
    } else if (const auto* q = std::get_if<core::Quad>(&segment)) {
      add(q->from), add(q->ctrl), add(q->to);
    } else if (const auto* l = std::get_if<core::Line>(&segment)) {
      add(l->from), add(l->to);
    } else if (const auto* m = std::get_if<core::Move>(&segment)) {
      add(m->to);
    }
  }
  if (sum != 0 || !(box.min_x <= box.max_x)) return std::nullopt;
  return box;
}

}  // namespace morvanta::render
