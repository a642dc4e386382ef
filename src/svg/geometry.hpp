#pragma once
// Building path commands: the `d` grammar and the basic shapes.
#include <string_view>

#include "svg/tree.hpp"

namespace morvanta::svg {

// Appends commands while keeping the current point and the start of the contour. Every point
// must be finite in single precision; a method given one that is not adds nothing and returns
// false, so the caller can stop where a browser would.
class GeometryBuilder {
 public:
  bool move_to(double x, double y);
  bool line_to(double x, double y);
  bool quad_to(double cx, double cy, double x, double y);
  bool cubic_to(double c1x, double c1y, double c2x, double c2y, double x, double y);
  // An elliptical arc as at most four cubics; zero radii make it a line.
  bool arc_to(double rx, double ry, double angle_degrees, bool large, bool sweep, double x, double y);
  void close();
  void reserve(std::size_t commands) {
    geometry_.verbs.reserve(commands);
    geometry_.points.reserve(commands);
  }

  double x() const { return x_; }
  double y() const { return y_; }
  bool empty() const { return geometry_.verbs.empty(); }

  // The commands, without trailing moves; empty when nothing in them draws.
  SvgGeometry take();

 private:
  bool add(Verb verb, std::initializer_list<double> coordinates);
  // A drawing command right after a close starts from the contour's start.
  bool reopen();

  SvgGeometry geometry_;
  double x_ = 0, y_ = 0;
  double start_x_ = 0, start_y_ = 0;
  bool closed_ = false;
};

// The whole path grammar; a malformed command ends the path after the last good one.
SvgGeometry parse_path_data(std::string_view d);

SvgGeometry rect_geometry(double x, double y, double w, double h, double rx, double ry);
SvgGeometry ellipse_geometry(double cx, double cy, double rx, double ry);
// The coordinate pairs of `points`; an odd number drops the last value.
SvgGeometry poly_geometry(std::string_view points, bool closed);

}  // namespace morvanta::svg
