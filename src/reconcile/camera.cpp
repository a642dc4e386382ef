#include "reconcile/camera.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/path.hpp"
#include "glyph/measure.hpp"
#include "reconcile/media.hpp"

namespace morvanta::reconcile {

namespace {

using core::Box;
using core::Shape;

// fmin and fmax skip a NaN operand, so one broken coordinate does not spoil the box.
Box join(Box a, Box b) {
  return {std::fmin(a.min_x, b.min_x), std::fmin(a.min_y, b.min_y), std::fmax(a.max_x, b.max_x),
          std::fmax(a.max_y, b.max_y)};
}

Box centred(float x, float y, float w, float h) {
  return {x - w / 2.0f, y - h / 2.0f, x + w / 2.0f, y + h / 2.0f};
}

Box point(float x, float y) { return {x, y, x, y}; }

// Even positions of `points` are x, odd ones y; an axis without values keeps the shape's own.
Box vertex_box(const Shape& shape) {
  Box box = point(shape.x, shape.y);
  if (shape.points.empty()) return box;
  const std::size_t n = shape.points.size();
  box.min_x = box.max_x = shape.points[0];
  for (std::size_t i = 2; i < n; i += 2) {
    box.min_x = std::fmin(box.min_x, shape.points[i]);
    box.max_x = std::fmax(box.max_x, shape.points[i]);
  }
  if (n < 2) return box;
  box.min_y = box.max_y = shape.points[1];
  for (std::size_t i = 3; i < n; i += 2) {
    box.min_y = std::fmin(box.min_y, shape.points[i]);
    box.max_y = std::fmax(box.max_y, shape.points[i]);
  }
  return box;
}

Box box_of(const Shape& shape) {
  const std::string& kind = shape.kind;
  if (kind == "text") {
    const glyph::TextSize size = glyph::measure_text(shape.text, shape.size);
    return centred(shape.x, shape.y, size.width, size.height);
  }
  if (kind == "line") {
    return join(point(shape.x, shape.y), point(shape.x2, shape.y2));
  }
  if (kind == "polygon" || kind == "curve") return vertex_box(shape);
  if (kind == "circle") return centred(shape.x, shape.y, 2.0f * shape.r, 2.0f * shape.r);
  if (kind == "image" || kind == "formula" || kind == "svg") {
    const auto extent = media_extent(shape);
    return extent ? centred(shape.x, shape.y, extent->x, extent->y) : point(shape.x, shape.y);
  }
  return centred(shape.x, shape.y, shape.w, shape.h);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

bool is_fixed(const Shape& shape, const std::vector<std::string>& fixed) {
  for (const std::string& prefix : fixed) {
    if (std::string_view(shape.item).starts_with(prefix)) return true;
  }
  return false;
}

struct Camera {
  float zoom;
  float cx, cy;          // carried to the frame centre
  float half_w, half_h;  // the frame centre

  float map_x(float x) const { return (x - cx) * zoom + half_w; }
  float map_y(float y) const { return (y - cy) * zoom + half_h; }

  void apply(Shape& shape) const {
    shape.x = map_x(shape.x);
    shape.y = map_y(shape.y);
    // A trailing odd value maps as an x coordinate.
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
      shape.points[i] = i % 2 == 0 ? map_x(shape.points[i]) : map_y(shape.points[i]);
    }
    // An arc's x2 and y2 are its angles.
    if (shape.kind != "arc") {
      shape.x2 = map_x(shape.x2);
      shape.y2 = map_y(shape.y2);
    }
    shape.w *= zoom;
    shape.h *= zoom;
    shape.size *= zoom;
    // On formulas and drawings r is the revealed fraction, not a length.
    if (shape.kind != "formula" && shape.kind != "svg") shape.r *= zoom;
  }
};

}  // namespace

core::Result<core::SceneShapes> framed(core::SceneShapes shapes, const std::optional<core::Focus>& focus,
                                       float width, float height) {
  if (!focus || focus->names.empty()) return shapes;
  const std::unordered_set<std::string_view> names(focus->names.begin(), focus->names.end());
  std::optional<Box> box;
  for (const Shape& shape : shapes) {
    if (!names.contains(shape.item)) continue;
    const Box own = box_of(shape);
    box = box ? join(*box, own) : own;
  }
  if (!box) return std::unexpected("focus(" + joined(focus->names) + ") — no shape by that name in this scene");

  const float bw = box->max_x - box->min_x;
  const float bh = box->max_y - box->min_y;
  const float zx = width / std::fmax(bw + 2.0f * focus->pad, focus->min_size);
  const float zy = height / std::fmax(bh + 2.0f * focus->pad, focus->min_size);
  float zoom = std::fmin(zx, zy);
  // The camera only zooms in; a NaN zoom leaves the scale alone too.
  if (!(zoom >= 1.0f)) zoom = 1.0f;
  const Camera camera{zoom, (box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f, width / 2.0f,
                      height / 2.0f};
  for (Shape& shape : shapes) {
    if (!is_fixed(shape, focus->fixed)) camera.apply(shape);
  }
  return shapes;
}

}  // namespace morvanta::reconcile
