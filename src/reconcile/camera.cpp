/*
 * Frames one scene. It measures the box around the items a focus names, picks a zoom that fits
 * that box plus padding into the frame without shrinking it, and maps each item whose name starts
 * with no fixed prefix so the box centre lands at the frame centre. framed decodes shapes first
 * and encodes them back afterwards; framed_items works on items already decoded. Both pass
 * failures on as messages.
 */
#include "reconcile/camera.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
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
  // Example: points {1, 5, 3} give x from 1 to 3 and y from 5 to 5. A single value sets only the x
  // range and keeps y at shape.y.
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

// Text has no stored size, so its box comes from measuring the string at shape.size in the item's
// face, centred on (x, y).
Box box_of(const Shape& shape, const kind::Text& text) {
  const glyph::TextSize size = glyph::measure_text(shape.text, shape.size, text.face);
  return centred(shape.x, shape.y, size.width, size.height);
}
Box box_of(const Shape& shape, const kind::Line&) { return join(point(shape.x, shape.y), point(shape.x2, shape.y2)); }
Box box_of(const Shape& shape, const kind::Polygon&) { return vertex_box(shape); }
Box box_of(const Shape& shape, const kind::Curve&) { return vertex_box(shape); }
Box box_of(const Shape& shape, const kind::Circle&) { return centred(shape.x, shape.y, 2.0f * shape.r, 2.0f * shape.r); }
Box box_of(const Shape& shape, const kind::Rect&) { return centred(shape.x, shape.y, shape.w, shape.h); }
Box box_of(const Shape& shape, const kind::Arc&) { return centred(shape.x, shape.y, shape.w, shape.h); }

// Media content that cannot be loaded counts as the point (x, y); its transition reports why.
Box media_box(const Shape& shape, const std::optional<core::Vec2>& extent) {
  return extent ? centred(shape.x, shape.y, extent->x, extent->y) : point(shape.x, shape.y);
}
Box box_of(const Shape& shape, const kind::Formula& formula) { return media_box(shape, media_extent(shape, formula)); }
Box box_of(const Shape& shape, const kind::Svg& svg) { return media_box(shape, media_extent(shape, svg)); }
Box box_of(const Shape& shape, const kind::Image& image) { return media_box(shape, media_extent(shape, image)); }

Box box_of(const Item& item) {
  return std::visit([&](const auto& kind) { return box_of(item.shape, kind); }, item.kind);
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

// This is a prefix match: a fixed entry "a" also fixes items "ab" and "a.b", and an empty entry
// fixes every item.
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

  // The box centre (cx, cy) maps to (half_w, half_h); every other point moves away from it by zoom
  // times its offset.
  float map_x(float x) const { return (x - cx) * zoom + half_w; }
  float map_y(float y) const { return (y - cy) * zoom + half_h; }

  void apply(Item& item) const {
    Shape& shape = item.shape;
    shape.x = map_x(shape.x);
    shape.y = map_y(shape.y);
    // A trailing odd value maps as an x coordinate.
    const auto map_flat = [this](std::vector<float>& values) {
      for (std::size_t i = 0; i < values.size(); ++i) values[i] = i % 2 == 0 ? map_x(values[i]) : map_y(values[i]);
    };
    map_flat(shape.points);
    if (shape.along) map_flat(*shape.along);
    // An arc's x2 and y2 are its angles.
    if (!std::holds_alternative<kind::Arc>(item.kind)) {
      shape.x2 = map_x(shape.x2);
      shape.y2 = map_y(shape.y2);
    }
    // Sizes are scaled by zoom but not shifted, because they are lengths, not positions.
    shape.w *= zoom;
    shape.h *= zoom;
    shape.size *= zoom;
    // On formulas and drawings r is the revealed fraction, not a length.
    if (!std::holds_alternative<kind::Formula>(item.kind) && !std::holds_alternative<kind::Svg>(item.kind)) {
      shape.r *= zoom;
    }
  }
};

}  // namespace

core::Result<SceneItems> framed_items(SceneItems items, const std::optional<core::Focus>& focus, float width,
                                      float height) {
  // Without a focus, or with a focus that names nothing, the scene comes back as it was, neither
  // zoomed nor moved.
  if (!focus || focus->names.empty()) return items;
  const std::unordered_set<std::string_view> names(focus->names.begin(), focus->names.end());
  std::optional<Box> box;
  for (const Item& item : items) {
    // Only named items shape the box. A name that is also fixed still counts here, even though
    // that item is not moved below.
    if (!names.contains(item.shape.item)) continue;
    const Box own = box_of(item);
    box = box ? join(*box, own) : own;
  }
  if (!box) return std::unexpected("focus(" + joined(focus->names) + ") — no shape by that name in this scene");

  const float bw = box->max_x - box->min_x;
  const float bh = box->max_y - box->min_y;
  // Each axis fits the box plus pad on both sides, but never a span below min_size. Example: an
  // 800 x 600 frame, a 100 x 50 box, pad 50 and min_size 0 give zx = 800 / 200 = 4 and zy = 600 /
  // 150 = 4, so zoom is 4.
  const float zx = width / std::fmax(bw + 2.0f * focus->pad, focus->min_size);
  const float zy = height / std::fmax(bh + 2.0f * focus->pad, focus->min_size);
  float zoom = std::fmin(zx, zy);
  // The camera only zooms in; a NaN zoom leaves the scale alone too.
  if (!(zoom >= 1.0f)) zoom = 1.0f;
  // When zoom is held at 1, the items are still shifted so the box centre sits at the frame
  // centre.
  const Camera camera{zoom, (box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f, width / 2.0f,
                      height / 2.0f};
  for (Item& item : items) {
    if (!is_fixed(item.shape, focus->fixed)) camera.apply(item);
  }
  return items;
}

core::Result<core::SceneShapes> framed(core::SceneShapes shapes, const std::optional<core::Focus>& focus,
                                       float width, float height) {
  // Decoding fails on an unknown kind before any framing, and its message is passed on unchanged.
  auto items = decode(std::move(shapes));
  if (!items) return std::unexpected(std::move(items.error()));
  auto out = framed_items(std::move(*items), focus, width, height);
  if (!out) return std::unexpected(std::move(out.error()));
  return shapes_of(std::move(*out));
}

}  // namespace morvanta::reconcile
