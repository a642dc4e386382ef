/*
 * Turns SVG path data and the basic shapes into lists of verbs and float points. GeometryBuilder
 * keeps the current point, the start of the contour and whether that contour was closed. A drawing
 * call with nothing before it starts with a move to the origin, and one after a close starts again
 * from the contour's start. Arcs become cubics, so only moves, lines, quads, cubics and closes are
 * stored. parse_path_data drives the builder one command at a time and carries the last letter and
 * control point for S and T; the shape functions call the builder directly, and all of them end
 * with take.
 */
#include "svg/geometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "svg/syntax.hpp"

namespace morvanta::svg {

bool GeometryBuilder::add(Verb verb, std::initializer_list<double> coordinates) {
  // Each value is checked in float, the stored precision, so 1e39 (finite as a double) is refused;
  // all are checked before anything is pushed, so a refused command leaves no partial verb or
  // point.
  for (double v : coordinates)
    if (!std::isfinite(static_cast<float>(v))) return false;
  geometry_.verbs.push_back(verb);
  // Callers pass whole x,y pairs, so the coordinates are read two at a time.
  for (auto it = coordinates.begin(); it != coordinates.end(); it += 2)
    geometry_.points.push_back({static_cast<float>(it[0]), static_cast<float>(it[1])});
  // The current point becomes the last pair, which is a curve's end point and not one of its
  // controls.
  x_ = coordinates.end()[-2];
  y_ = coordinates.end()[-1];
  return true;
}

bool GeometryBuilder::reopen() {
  if (!closed_) return true;
  closed_ = false;
  return add(Verb::Move, {start_x_, start_y_});
}

bool GeometryBuilder::move_to(double x, double y) {
  if (!add(Verb::Move, {x, y})) return false;
  start_x_ = x, start_y_ = y;
  closed_ = false;
  return true;
}

bool GeometryBuilder::line_to(double x, double y) {
  if (empty() && !move_to(0, 0)) return false;
  return reopen() && add(Verb::Line, {x, y});
}

bool GeometryBuilder::quad_to(double cx, double cy, double x, double y) {
  if (empty() && !move_to(0, 0)) return false;
  return reopen() && add(Verb::Quad, {cx, cy, x, y});
}

bool GeometryBuilder::cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y) {
  if (empty() && !move_to(0, 0)) return false;
  return reopen() && add(Verb::Cubic, {c1x, c1y, c2x, c2y, x, y});
}

void GeometryBuilder::close() {
  // Nothing to close, or already closed: "ZZ" stores a single Close.
  if (empty() || closed_) return;
  geometry_.verbs.push_back(Verb::Close);
  // The current point goes back to the contour's start, so a relative command after Z is measured
  // from there.
  x_ = start_x_, y_ = start_y_;
  closed_ = true;
}

bool GeometryBuilder::arc_to(double rx, double ry, double angle_degrees, bool large, bool sweep, double x2, double y2) {
  const double x1 = x_, y1 = y_;
  // Identical end points draw nothing; true is returned so parsing goes on.
  if (x1 == x2 && y1 == y2) return true;
  rx = std::abs(rx), ry = std::abs(ry);
  if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) return line_to(x2, y2);
  const double phi = angle_degrees * std::numbers::pi / 180, cos = std::cos(phi), sin = std::sin(phi);
  const double dx = (x1 - x2) / 2, dy = (y1 - y2) / 2;
  // The half chord is rotated into the ellipse's own axes.
  const double x1p = cos * dx + sin * dy, y1p = -sin * dx + cos * dy;
  const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
  // Radii too small to reach the end point are grown until the ellipse just fits: rx = ry = 1 with
  // the points 4 apart gives x1p = 2 and lambda = 4, so both radii become 2 and the centre lies
  // midway.
  if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
  const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
  const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
  // max(0, …) absorbs a slightly negative value from rounding after that growth; the sign chooses
  // which of the two possible centres is used, negative when large equals sweep.
  const double coef = (large == sweep ? -1 : 1) * std::sqrt(std::max(0.0, num / den));
  const double cxp = coef * rx * y1p / ry, cyp = -coef * ry * x1p / rx;
  const double cx = cos * cxp - sin * cyp + (x1 + x2) / 2, cy = sin * cxp + cos * cyp + (y1 + y2) / 2;
  const double theta1 = std::atan2((y1p - cyp) / ry, (x1p - cxp) / rx);
  double delta = std::atan2((-y1p - cyp) / ry, (-x1p - cxp) / rx) - theta1;
  // The sweep is forced to turn in the direction the sweep flag asks for.
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (!std::isfinite(delta)) return line_to(x2, y2);
  // One cubic for each quarter turn or part of one, at most four; the 1e-9 keeps an exact quarter
  // turn (delta = pi/2, ceil(1 - 1e-9) = 1) from becoming two pieces through rounding.
  const int pieces = std::clamp(static_cast<int>(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)), 1, 4);
  // k is the handle length for a circular arc of angle step, 4/3·tan(step/4), about 0.5523 for a
  // quarter turn.
  const double step = delta / pieces, k = 4.0 / 3.0 * std::tan(step / 4);
  const auto at = [&](double ux, double uy) {
    const double ex = ux * rx, ey = uy * ry;
    return std::pair{cos * ex - sin * ey + cx, sin * ex + cos * ey + cy};
  };
  double theta = theta1;
  for (int i = 0; i < pieces; ++i) {
    const double c0 = std::cos(theta), s0 = std::sin(theta);
    const double c1 = std::cos(theta + step), s1 = std::sin(theta + step);
    // The handles lie along the tangents: forward from the piece's start and backward from its
    // end.
    const auto [ax, ay] = at(c0 - k * s0, s0 + k * c0);
    const auto [bx, by] = at(c1 + k * s1, s1 - k * c1);
    // The last piece ends exactly at the requested point, so rounding in cos and sin cannot move
    // the start of the next command.
    const auto [ex, ey] = i + 1 == pieces ? std::pair{x2, y2} : at(c1, s1);
    if (!cubic_to(ax, ay, bx, by, ex, ey)) return false;
    theta += step;
  }
  return true;
}

SvgGeometry GeometryBuilder::take() {
  SvgGeometry out = std::move(geometry_);
  // Each move owns one point, so a trailing move is removed together with its point.
  while (!out.verbs.empty() && out.verbs.back() == Verb::Move) {
    out.verbs.pop_back();
    out.points.pop_back();
  }
  const bool draws =
      std::any_of(out.verbs.begin(), out.verbs.end(), [](Verb v) { return v != Verb::Move && v != Verb::Close; });
  // Geometry made only of moves and closes draws nothing and comes back empty.
  if (!draws) return {};
  return out;
}

namespace {

bool command_letter(char c) { return std::string_view("MmZzLlHhVvCcSsQqTtAa").find(c) != std::string_view::npos; }

// Reads one command's arguments and adds it; false at the first thing that does not parse.
bool run(char cmd, Scanner& s, GeometryBuilder& g, double& ctrl_x, double& ctrl_y, char& last) {
  // Lowercase letters are relative; subtracting 32 gives the uppercase ASCII letter.
  const bool rel = cmd >= 'a';
  const char up = static_cast<char>(rel ? cmd - 32 : cmd);
  const double ox = rel ? g.x() : 0, oy = rel ? g.y() : 0;
  std::array<double, 7> v{};
  // Argument counts in the order of `ups`, for example 7 for A.
  const int counts[] = {2, 2, 1, 1, 6, 4, 4, 2, 7};
  const std::string_view ups = "MLHVCSQTA";
  const int n = counts[ups.find(up)];
  for (int i = 0; i < n; ++i) {
    if (i > 0) s.skip_separator();
    // The arc's fourth and fifth arguments are read as flags rather than numbers.
    if (up == 'A' && (i == 3 || i == 4)) {
      const auto f = s.flag();
      if (!f) return false;
      v[i] = *f;
    } else {
      const auto x = s.number();
      if (!x) return false;
      v[i] = *x;
    }
  }
  // S reflects only after C or S, and T only after Q or T; in any other case the first control is
  // the current point.
  const bool smooth_cubic = last == 'C' || last == 'S', smooth_quad = last == 'Q' || last == 'T';
  // The reflection of the last control point about the current point, taken before the command
  // moves it: current (10,0) and last control (8,2) give (12,-2).
  const double rx = 2 * g.x() - ctrl_x, ry = 2 * g.y() - ctrl_y;
  bool ok = true;
  double cx = 0, cy = 0;  // the control point S and T reflect next time
  switch (up) {
    case 'M':
      ok = g.move_to(v[0] + ox, v[1] + oy);
      break;
    case 'L':
      ok = g.line_to(v[0] + ox, v[1] + oy);
      break;
    case 'H':
      ok = g.line_to(v[0] + ox, g.y());
      break;
    case 'V':
      ok = g.line_to(g.x(), v[0] + oy);
      break;
    case 'C':
      cx = v[2] + ox, cy = v[3] + oy;
      ok = g.cubic_to(v[0] + ox, v[1] + oy, cx, cy, v[4] + ox, v[5] + oy);
      break;
    case 'S':
      cx = v[0] + ox, cy = v[1] + oy;
      ok = g.cubic_to(smooth_cubic ? rx : g.x(), smooth_cubic ? ry : g.y(), cx, cy, v[2] + ox, v[3] + oy);
      break;
    case 'Q':
      cx = v[0] + ox, cy = v[1] + oy;
      ok = g.quad_to(cx, cy, v[2] + ox, v[3] + oy);
      break;
    case 'T':
      cx = smooth_quad ? rx : g.x(), cy = smooth_quad ? ry : g.y();
      ok = g.quad_to(cx, cy, v[0] + ox, v[1] + oy);
      break;
    case 'A':
      ok = g.arc_to(v[0], v[1], v[2], v[3] != 0, v[4] != 0, v[5] + ox, v[6] + oy);
      break;
  }
  // Commands that have no control point store 0,0, but the `last` letter keeps a later S or T from
  // reflecting it.
  ctrl_x = cx, ctrl_y = cy;
  last = up;
  return ok;
}

}  // namespace

SvgGeometry parse_path_data(std::string_view d) {
  Scanner s(d);
  GeometryBuilder g;
  // A command with its point takes at least four characters ("L1 2").
  g.reserve(d.size() / 4);
  double ctrl_x = 0, ctrl_y = 0;
  char last = 0;
  s.skip_spaces();
  // Path data must open with a moveto; otherwise nothing is drawn.
  if (s.peek() != 'M' && s.peek() != 'm') return {};
  char cmd = 0;
  while (true) {
    s.skip_spaces();
    if (s.at_end()) break;
    if (command_letter(s.peek())) {
      cmd = s.peek();
      s.advance();
      s.skip_spaces();
    } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
      break;  // numbers with no command to repeat
    }
    if (cmd == 'Z' || cmd == 'z') {
      g.close();
      // Marking the close keeps an S or T that follows from reflecting an older control point.
      last = 'Z';
      continue;
    }
    // A command that fails to parse ends the path; what was added before it is kept.
    if (!run(cmd, s, g, ctrl_x, ctrl_y, last)) break;
    s.skip_separator();
    // After the first pair a moveto repeats as lineto.
    if (cmd == 'M') cmd = 'L';
    if (cmd == 'm') cmd = 'l';
  }
  return g.take();
}

SvgGeometry rect_geometry(double x, double y, double w, double h, double rx, double ry) {
  GeometryBuilder g;
  // A zero or negative radius gives square corners. Otherwise the outline starts just after the
  // top-left corner and rounds each corner with a quarter arc; the && chain stops at the first
  // refused point.
  if (rx <= 0 || ry <= 0) {
    g.move_to(x, y) && g.line_to(x + w, y) && g.line_to(x + w, y + h) && g.line_to(x, y + h);
  } else {
    g.move_to(x + rx, y) && g.line_to(x + w - rx, y) && g.arc_to(rx, ry, 0, false, true, x + w, y + ry) &&
        g.line_to(x + w, y + h - ry) && g.arc_to(rx, ry, 0, false, true, x + w - rx, y + h) &&
        g.line_to(x + rx, y + h) && g.arc_to(rx, ry, 0, false, true, x, y + h - ry) && g.line_to(x, y + ry) &&
        g.arc_to(rx, ry, 0, false, true, x + rx, y);
  }
  // Closing still happens when the chain stopped early; take then drops whatever draws nothing.
  g.close();
  return g.take();
}

SvgGeometry ellipse_geometry(double cx, double cy, double rx, double ry) {
  GeometryBuilder g;
  // Four quarter arcs from the rightmost point; each is short enough to become a single cubic.
  g.move_to(cx + rx, cy) && g.arc_to(rx, ry, 0, false, true, cx, cy + ry) &&
      g.arc_to(rx, ry, 0, false, true, cx - rx, cy) && g.arc_to(rx, ry, 0, false, true, cx, cy - ry) &&
      g.arc_to(rx, ry, 0, false, true, cx + rx, cy);
  g.close();
  return g.take();
}

SvgGeometry poly_geometry(std::string_view points, bool closed) {
  Scanner s(points);
  GeometryBuilder g;
  s.skip_spaces();
  while (!s.at_end()) {
    const auto x = s.number();
    s.skip_separator();
    // y is read only when x parsed, so a lone last value ends the loop and is dropped.
    const auto y = x ? s.number() : std::nullopt;
    if (!y) break;
    // The first pair moves and each later pair draws a line.
    if (!(g.empty() ? g.move_to(*x, *y) : g.line_to(*x, *y))) break;
    s.skip_separator();
  }
  if (closed) g.close();
  return g.take();
}

}  // namespace morvanta::svg
