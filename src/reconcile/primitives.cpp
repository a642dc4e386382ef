#include "reconcile/primitives.hpp"

#include <utility>

#include "core/quoted.hpp"
#include "reconcile/geometry.hpp"
#include "reconcile/media.hpp"
#include "reconcile/motion.hpp"
#include "reconcile/paint.hpp"
#include "reconcile/span.hpp"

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
  auto pos = to.motion ? own_motion_path(*to.motion, to.item, anchor_of(from), anchor_of(to))
                       : motion_path(rules, to.item, anchor_of(from), anchor_of(to));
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
  if (to.span) {
    if (auto error = span_error(*to.span, to.item)) return std::unexpected(std::move(*error));
  }
  auto item = animate(from, to, rules);
  if (!item) return std::unexpected(std::move(item.error()));
  std::vector<core::Primitive> out;
  if (is_media_kind(to.kind)) {
    auto media = media_primitives(from, to, *item);
    if (!media) return std::unexpected(std::move(media.error()));
    out = std::move(*media);
  } else {
    out.emplace_back(geometry(from, to));
    apply(out.back(), *item);
  }
  // The whole transition is the default window; leaving it alone keeps those values untouched.
  if (to.span && *to.span != core::Span{}) {
    for (core::Primitive& primitive : out) retime(primitive, *to.span);
  }
  return out;
}

}  // namespace morvanta::reconcile
