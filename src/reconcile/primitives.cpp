#include "reconcile/primitives.hpp"

#include <utility>

#include "reconcile/geometry.hpp"
#include "reconcile/media.hpp"
#include "reconcile/motion.hpp"
#include "reconcile/paint.hpp"
#include "core/quoted.hpp"

namespace morvanta::reconcile {

namespace {

using core::Vec2;

// Text is placed by its baseline; 0.35 of the size down centres a line on (x, y).
Vec2 anchor_of(const core::Shape& shape) {
  if (shape.kind == "text") return {shape.x, shape.y + 0.35f * shape.size};
  return {shape.x, shape.y};
}

core::Result<ItemAnimation> animate(const core::Shape& from, const core::Shape& to,
                                    const std::vector<core::MotionRule>& rules) {
  auto pos = motion_path(rules, to.item, anchor_of(from), anchor_of(to));
  if (!pos) return std::unexpected(std::move(pos.error()));
  auto from_style = style(from);
  if (!from_style) return std::unexpected(std::move(from_style.error()));
  auto to_style = style(to);
  if (!to_style) return std::unexpected(std::move(to_style.error()));
  auto pivot = pivot_of(to.pivot);
  if (!pivot) return std::unexpected(std::move(pivot.error()));
  return ItemAnimation{
      std::move(*pos),
      core::tween<core::Style>(*from_style, *to_style),
      core::tween<float>(from.opacity, to.opacity),
      core::tween<Vec2>(Vec2{from.scale_x, from.scale_y}, Vec2{to.scale_x, to.scale_y}),
      core::tween<float>(from.rotate, to.rotate),
      *pivot,
  };
}

}  // namespace

bool is_media_kind(std::string_view kind) { return kind == "formula" || kind == "svg" || kind == "image"; }

void apply(core::Primitive& primitive, const ItemAnimation& item) {
  primitive.pos(item.pos)
      .scale_xy(item.scale)
      .rotate(item.rotate)
      .pivot(item.pivot)
      .style(item.style)
      .opacity(item.opacity);
}

core::Result<std::vector<core::Primitive>> primitives(const core::Shape& from, const core::Shape& to,
                                                      const std::vector<core::MotionRule>& rules) {
  if (from.kind != to.kind) {
    return std::unexpected("item " + core::quoted(to.item) + " changed kind from " + core::quoted(from.kind) + " to " +
                           core::quoted(to.kind) + " — an Item keeps one shape kind");
  }
  auto item = animate(from, to, rules);
  if (!item) return std::unexpected(std::move(item.error()));
  if (is_media_kind(to.kind)) return media_primitives(from, to, *item);
  std::vector<core::Primitive> out;
  out.emplace_back(geometry(from, to));
  apply(out.back(), *item);
  return out;
}

}  // namespace morvanta::reconcile
