#include "reconcile/morph.hpp"

#include <cmath>
#include <optional>
#include <utility>

#include "reconcile/glyph_match.hpp"
#include "reconcile/outline_points.hpp"
#include "reconcile/paint.hpp"
#include "reconcile/reveal.hpp"
#include "reconcile/span.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Primitive;
using core::Vec2;

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// What one side of the morph shows: its glyphs at its size, where and how far revealed.
struct Side {
  const FormulaOutlines& outlines;
  std::shared_ptr<const SizedGlyphs> sized;
  const core::Shape& shape;
  core::Style paint;  // the item's paint at this end

  // How far glyph i is revealed at this end, as the reveal would show it standing still.
  float shown(std::size_t i) const {
    const float amount = shape.r * (static_cast<float>(outlines.paths.size()) + 4.0f);
    return clamp01((amount - static_cast<float>(i)) * 0.25f);
  }
  // A glyph's own colour when the shape keeps the colours its LaTeX asked for.
  std::optional<core::Color> ink(std::size_t i) const {
    return shape.own_colors ? outlines.inks[i] : std::nullopt;
  }
  // Top left corner of glyph i's box at this end, relative to the item's origin.
  Vec2 corner(std::size_t i) const {
    const auto box = core::bounding_box(outlines.paths[i]);
    return box ? Vec2{box->min_x * shape.size, box->min_y * shape.size} : Vec2{0, 0};
  }
};

Animated<core::Style> paint_of(const Side& side, std::size_t i, const ItemAnimation& item) {
  const auto ink = side.ink(i);
  return ink ? Animated<core::Style>(own_paint(*ink)) : item.style;
}

Animated<float> faded(Animated<float> opacity, float shown, bool out) {
  return Animated<float>::from_fn([opacity = std::move(opacity), shown, out](float t) {
    const float f = out ? clamp01(1.0f - 2.0f * t) : clamp01(2.0f * t - 1.0f);
    return shown * f * opacity.at(t);
  });
}

// The value of `a` over the second half of the transition, spread over the whole: combined
// with a retime to that half, it reads as `a` again.
template <class T>
Animated<T> second_half(Animated<T> a) {
  return Animated<T>::from_fn([a = std::move(a)](float u) { return a.at(0.5f + 0.5f * u); });
}

Primitive glyph(core::geometry::Path path, Animated<Vec2> pos, Animated<core::Style> paint, Animated<float> opacity) {
  Primitive out(std::move(path));
  out.pos(std::move(pos)).style(std::move(paint)).opacity(std::move(opacity));
  return out;
}

// A glyph hidden (opacity 0) over the first half of the transition, or the second, is not
// copied out in the frames where nothing of it shows.
core::geometry::Path shown_in(core::geometry::Path geometry, bool first_half) {
  geometry.path = Animated<core::Path>::from_fn([path = std::move(geometry.path), first_half](float t) {
    return (t < 0.5f) == first_half ? path.at(t) : core::Path{};
  });
  return geometry;
}

// A matched glyph: whole, from its place at the earlier end to its place at the later one.
core::Result<Primitive> travelling(const Side& before, std::size_t i, const Side& after, std::size_t j,
                                   const ItemAnimation& item) {
  const Vec2 a = before.corner(i), b = after.corner(j);
  const Vec2 start{before.shape.x + a.x, before.shape.y + a.y};
  const Vec2 end{after.shape.x + b.x, after.shape.y + b.y};
  auto route = item.route(start, end);
  if (!route) return std::unexpected(std::move(route.error()));
  core::geometry::Path path;
  Animated<Vec2> pos;
  if (before.shape.size == after.shape.size) {
    // The outline, from its corner, rides the route in whole units while in flight: moved
    // by whole pixels it comes back at the same sub-pixel place, and the renderer keeps its
    // coverage instead of filling it afresh in every frame. It sets off and lands exactly.
    core::Path shape = (*before.sized)[i].at(0.0f);
    map_points(shape, [a](Vec2 p) { return Vec2{p.x - a.x, p.y - a.y}; });
    path = core::geometry::still(std::move(shape));
    pos = Animated<Vec2>::from_fn([route = std::move(*route)](float t) {
      const Vec2 p = route.at(t);
      return t > 0.0f && t < 1.0f ? Vec2{std::round(p.x), std::round(p.y)} : p;
    });
  } else {
    const auto box = core::bounding_box(before.outlines.paths[i]);
    core::Path unit = before.outlines.paths[i];
    if (box) map_points(unit, [box](Vec2 p) { return Vec2{p.x - box->min_x, p.y - box->min_y}; });
    path.path = Animated<core::Path>::from_fn([unit = std::move(unit), s0 = before.shape.size, s1 = after.shape.size](
                                             float t) { return scaled(unit, core::lerp(s0, s1, t)); });
    pos = std::move(*route);
  }
  const auto ink0 = before.ink(i), ink1 = after.ink(j);
  Animated<core::Style> paint = item.style;
  if (ink0 || ink1) {
    paint = core::tween<core::Style>(ink0 ? own_paint(*ink0) : before.paint, ink1 ? own_paint(*ink1) : after.paint);
  }
  const float shown0 = before.shown(i), shown1 = after.shown(j);
  Animated<float> opacity = Animated<float>::from_fn([o = item.opacity, shown0, shown1](float t) {
    return core::lerp(shown0, shown1, t) * o.at(t);
  });
  return glyph(std::move(path), std::move(pos), std::move(paint), std::move(opacity));
}

}  // namespace

bool is_morph(const core::Shape& from, const core::Shape& to) {
  return to.morph && (from.text != to.text || from.item != to.item);
}

core::Result<std::vector<Primitive>> morphed(const FormulaOutlines& before, const FormulaOutlines& after,
                                             const core::Shape& from, const core::Shape& to,
                                             const ItemAnimation& item) {
  const Side old_side{before, sized_glyphs(from.text, before, from.size), from, item.style.at(0.0f)};
  const Side new_side{after, sized_glyphs(to.text, after, to.size), to, item.style.at(1.0f)};
  const GlyphPairs pairs = match_glyphs(before.paths, after.paths, to.morph->pairs);
  std::vector<bool> old_matched(before.paths.size(), false), new_matched(after.paths.size(), false);
  for (const auto& [i, j] : pairs) old_matched[i] = new_matched[j] = true;

  std::vector<Primitive> out;
  // Another item's formula stays drawn by that item: its unmatched glyphs are not ours to fade.
  if (from.item == to.item) {
    for (std::size_t i = 0; i < before.paths.size(); ++i) {
      if (old_matched[i]) continue;
      out.push_back(glyph(shown_in(core::geometry::still((*old_side.sized)[i]), true), item.pos, paint_of(old_side, i, item),
                          faded(item.opacity, old_side.shown(i), true)));
    }
  }
  const float width = std::fmax(from.w, to.w);
  if (width > 0) {
    const auto colour = parse_color(to.color);
    if (!colour) return std::unexpected(colour.error());
    std::vector<RevealItem> entering;
    for (std::size_t j = 0; j < after.paths.size(); ++j) {
      if (!new_matched[j]) entering.push_back({(*new_side.sized)[j], second_half(paint_of(new_side, j, item)), std::nullopt});
    }
    const float amount = to.r * (static_cast<float>(entering.size()) + 4.0f);
    const float o_half = item.opacity.at(0.5f), o_end = item.opacity.at(1.0f);
    std::vector<Primitive> traced =
        revealed(std::move(entering), 0, amount, o_half, o_end, width, *colour, second_half(item.pos));
    for (Primitive& primitive : traced) {
      retime(primitive, core::Span{0.5f, 1.0f});
      primitive.geometry = shown_in(std::get<core::geometry::Path>(std::move(primitive.geometry)), false);
      out.push_back(std::move(primitive));
    }
  } else {
    for (std::size_t j = 0; j < after.paths.size(); ++j) {
      if (new_matched[j]) continue;
      out.push_back(glyph(shown_in(core::geometry::still((*new_side.sized)[j]), false), item.pos, paint_of(new_side, j, item),
                          faded(item.opacity, new_side.shown(j), false)));
    }
  }
  for (const auto& [i, j] : pairs) {
    auto moving = travelling(old_side, i, new_side, j, item);
    if (!moving) return std::unexpected(std::move(moving.error()));
    out.push_back(std::move(*moving));
  }
  return out;
}

}  // namespace morvanta::reconcile
