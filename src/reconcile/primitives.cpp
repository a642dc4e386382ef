/*
 * Turns one item's pair of consecutive shapes into the primitives drawn over the transition.
 * primitives first rejects a change of kind and any bad optional key. animate then builds the
 * shared ItemAnimation: position path, style, opacity, scale, rotation, pivot and the route. The
 * visit chooses how geometry is made: plain kinds get one animated outline, possibly traced on,
 * while formulas and other kinds go to media_primitives. A span other than the default finally
 * retimes every resulting primitive.
 */
#include "reconcile/primitives.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/quoted.hpp"
#include "reconcile/along.hpp"
#include "reconcile/draw_on.hpp"
#include "reconcile/geometry.hpp"
#include "reconcile/media.hpp"
#include "reconcile/motion.hpp"
#include "reconcile/paint.hpp"
#include "reconcile/span.hpp"

namespace morvanta::reconcile {

namespace {

using core::Vec2;

// Text is placed by its baseline; 0.35 of the size down centres a line on (x, y).
Vec2 anchor_of(const Item& item) {
  const core::Shape& shape = item.shape;
  // A text of size 20 at (100, 50) gets the anchor (100, 57), and the position path moves that
  // point.
  if (std::holds_alternative<kind::Text>(item.kind)) return {shape.x, shape.y + 0.35f * shape.size};
  return {shape.x, shape.y};
}

core::Result<ItemAnimation> animate(const Item& from_item, const Item& to_item,
                                    const std::vector<core::MotionRule>& rules) {
  const core::Shape& from = from_item.shape;
  const core::Shape& to = to_item.shape;
  const Vec2 a = anchor_of(from_item), b = anchor_of(to_item);
  // The route holds rules and to by reference, so it may be called only while the caller's rules
  // and item live; the item's own motion wins over the rules.
  Route route = [&rules, &to](Vec2 p, Vec2 q) {
    return to.motion ? own_motion_path(*to.motion, to.item, p, q) : motion_path(rules, to.item, p, q);
  };
  // Points along the way are given for (x, y); a text's anchor sits below it.
  auto pos = to.along ? core::Result<core::Animated<Vec2>>(along_path(*to.along, {b.x - to.x, b.y - to.y}, a, b))
                      : route(a, b);
  // Errors are checked in order (position, earlier style, later style, pivot), and the first one
  // is returned unchanged.
  if (!pos) return std::unexpected(std::move(pos.error()));
  auto from_style = style(from, from_item.kind);
  if (!from_style) return std::unexpected(std::move(from_style.error()));
  auto to_style = style(to, to_item.kind);
  if (!to_style) return std::unexpected(std::move(to_style.error()));
  auto pivot = pivot_of(to.pivot);
  if (!pivot) return std::unexpected(std::move(pivot.error()));
  // Each tween runs from the earlier shape's value to the later one's; the pivot is not tweened
  // and comes from the later shape alone.
  return ItemAnimation{
      std::move(*pos),
      core::tween<core::Style>(*from_style, *to_style),
      core::tween<float>(from.opacity, to.opacity),
      core::tween<Vec2>(Vec2{from.scale_x, from.scale_y}, Vec2{to.scale_x, to.scale_y}),
      core::tween<float>(from.rotate, to.rotate),
      *pivot,
      std::move(route),
  };
}

// The optional keys of the two shapes checked, the later shape's first.
std::optional<std::string> key_error(const Item& from, const Item& to) {
  // Only the later shape's span, along, motion and end_motion are checked, since they describe
  // this transition; tracing is checked on both shapes.
  const core::Shape& shape = to.shape;
  if (shape.span) {
    if (auto error = span_error(*shape.span, shape.item)) return error;
  }
  if (shape.along) {
    if (shape.motion) {
      // along and motion both give the position a path, so having both is an error rather than one
      // of them silently winning.
      return "item " + core::quoted(shape.item) + " has both along and motion — give one path for the event";
    }
    if (auto error = along_error(*shape.along, shape.item)) return error;
  }
  if (shape.end_motion && !std::holds_alternative<kind::Line>(to.kind)) {
    return "item " + core::quoted(shape.item) + " is a " + core::quoted(shape.kind) +
           " — only a line takes end_motion";
  }
  if (auto error = trace_error(to)) return error;
  return trace_error(from);
}

// A plain kind's geometry; a line with an `end_motion` has its end travel on that path.
template <class Kind>
core::Result<core::Geometry> plain_geometry(const Kind& kind, const Item& from, const Item& to,
                                            const ItemAnimation& item) {
  // if constexpr keeps this branch out of every other kind; key_error has already refused
  // end_motion there.
  if constexpr (std::is_same_v<Kind, kind::Line>) {
    if (const auto& motion = to.shape.end_motion) {
      // The end point travels from the earlier (x2, y2) to the later one along its own path, while
      // the start follows item.pos.
      auto end = own_motion_path(*motion, to.shape.item, {from.shape.x2, from.shape.y2}, {to.shape.x2, to.shape.y2});
      if (!end) return std::unexpected(std::move(end.error()));
      return line_geometry(item.pos, std::move(*end));
    }
  }
  return geometry(kind, from.shape, to.shape);
}

}  // namespace

void apply(core::Primitive& primitive, const ItemAnimation& item) {
  // The setters chain, putting all six animated properties onto the one primitive.
  primitive.pos(item.pos)
      .scale_xy(item.scale)
      .rotate(item.rotate)
      .pivot(item.pivot)
      .style(item.style)
      .opacity(item.opacity);
}

core::Result<std::vector<core::Primitive>> primitives(const Item& from, const Item& to,
                                                      const std::vector<core::MotionRule>& rules) {
  // Comparing variant indices catches a change of kind before any key or style check, and the
  // message quotes both kind names.
  if (from.kind.index() != to.kind.index()) {
    return std::unexpected("item " + core::quoted(to.shape.item) + " changed kind from " +
                           core::quoted(from.shape.kind) + " to " + core::quoted(to.shape.kind) +
                           " — an Item keeps one shape kind");
  }
  if (auto error = key_error(from, to)) return std::unexpected(std::move(*error));
  auto item = animate(from, to, rules);
  if (!item) return std::unexpected(std::move(item.error()));
  auto out = std::visit(
      [&](const auto& kind) -> core::Result<std::vector<core::Primitive>> {
        using K = std::decay_t<decltype(kind)>;
        // The requires-expression chooses the plain branch for each kind that has a geometry
        // overload taking two shapes. Formulas also get the later formula so that glyphs can be
        // matched, and every other kind goes to media_primitives.
        if constexpr (requires { geometry(kind, from.shape, to.shape); }) {
          auto shaped = plain_geometry(kind, from, to, *item);
          if (!shaped) return std::unexpected(std::move(shaped.error()));
          core::Primitive plain(std::move(*shaped));
          apply(plain, *item);
          // Tracing receives the primitive after apply, with position, style and opacity already
          // set.
          if (traced(from.shape, to.shape)) return drawn_on(std::move(plain), from, to, *item);
          return std::vector<core::Primitive>{std::move(plain)};
        } else if constexpr (std::is_same_v<K, kind::Formula>) {
          return media_primitives(kind, std::get<kind::Formula>(to.kind), from.shape, to.shape, *item);
        } else {
          return media_primitives(kind, from.shape, to.shape, *item);
        }
      },
      from.kind);
  // An error from the kind branch is returned as it is, before any retiming.
  if (!out) return out;
  // The whole transition is the default window; leaving it alone keeps those values untouched.
  if (const auto& span = to.shape.span; span && *span != core::Span{}) {
    // Each primitive is retimed on its own with the same span.
    for (core::Primitive& primitive : *out) retime(primitive, *span);
  }
  return out;
}

core::Result<std::vector<core::Primitive>> primitives(const core::Shape& from, const core::Shape& to,
                                                      const std::vector<core::MotionRule>& rules) {
  // Both shapes are decoded before any check, so an unknown kind on either side fails with
  // decode's message ahead of the kind-change error.
  auto from_kind = decode(from);
  if (!from_kind) return std::unexpected(std::move(from_kind.error()));
  auto to_kind = decode(to);
  if (!to_kind) return std::unexpected(std::move(to_kind.error()));
  return primitives(Item{from, std::move(*from_kind)}, Item{to, std::move(*to_kind)}, rules);
}

}  // namespace morvanta::reconcile
