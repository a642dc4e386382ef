#include "reconcile/media.hpp"

#include <utility>

#include "reconcile/geometry.hpp"

namespace morvanta::reconcile {

namespace {

using core::Primitive;
using core::Vec2;
using Primitives = core::Result<std::vector<Primitive>>;

}  // namespace

// Formula and SVG content is not wired in yet: those items measure as a point and draw nothing.

std::optional<Vec2> media_extent(const core::Shape&, const kind::Formula&) { return std::nullopt; }
std::optional<Vec2> media_extent(const core::Shape&, const kind::Svg&) { return std::nullopt; }

std::optional<Vec2> media_extent(const core::Shape& shape, const kind::Image& image) {
  const auto& pixels = image.pixels.get();
  if (!pixels) return std::nullopt;
  return fitted_box((*pixels)->width, (*pixels)->height, shape.w, shape.h);
}

Primitives media_primitives(const kind::Formula&, const core::Shape&, const core::Shape&, const ItemAnimation&) {
  return std::vector<Primitive>{};
}

Primitives media_primitives(const kind::Svg&, const core::Shape&, const core::Shape&, const ItemAnimation&) {
  return std::vector<Primitive>{};
}

// Each end of the transition fits the picture into its own box.
Primitives media_primitives(const kind::Image& image, const core::Shape& from, const core::Shape& to,
                            const ItemAnimation& item) {
  const auto& pixels = image.pixels.get();
  if (!pixels) return std::unexpected(pixels.error());
  const core::Pixels& own = **pixels;
  const Vec2 start = fitted_box(own.width, own.height, from.w, from.h);
  const Vec2 end = fitted_box(own.width, own.height, to.w, to.h);
  std::vector<Primitive> out;
  out.emplace_back(core::geometry::Image{*pixels, core::tween<float>(start.x, end.x), core::tween<float>(start.y, end.y)});
  apply(out.back(), item);
  return out;
}

}  // namespace morvanta::reconcile
