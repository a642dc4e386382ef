#include "reconcile/morph.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <ranges>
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
  if (a.still()) return a;
  return Animated<T>::from_fn([a = std::move(a)](float u) { return a.at(0.5f + 0.5f * u); });
}

Primitive glyph(core::geometry::Path path, Animated<Vec2> pos, Animated<core::Style> paint, Animated<float> opacity) {
  Primitive out(std::move(path));
  out.pos(std::move(pos)).style(std::move(paint)).opacity(std::move(opacity));
  return out;
}

// An outline that changes, hidden (opacity 0) over the first half of the transition or the
// second, is not worked out in the frames where nothing of it shows. A still one stays still:
// it is shared rather than copied, and hidden by its opacity it is never placed.
core::geometry::Path shown_in(core::geometry::Path geometry, bool first_half) {
  if (geometry.path.still()) return geometry;
  geometry.path = Animated<core::Path>::from_fn([path = std::move(geometry.path), first_half](float t) {
    return (t < 0.5f) == first_half ? path.at(t) : core::Path{};
  });
  return geometry;
}

// A matched glyph's flight: its box's top left corner along the item's route, and the box's
// size at both ends.
struct Flight {
  Animated<Vec2> route;
  Vec2 extent0, extent1;
  float arc = 0;  // how far it bows off the route halfway: up when negative

  core::Box box(float t) const {
    const Vec2 p = route.at(t), e = core::lerp(extent0, extent1, t);
    return {p.x, p.y, p.x + e.x, p.y + e.y};
  }
};

float mid_x(const core::Box& b) { return (b.min_x + b.max_x) * 0.5f; }

// How far off the route a bow of height 1 is at t: 0 at both ends, 1 halfway.
float bow(float t) { return 4.0f * t * (1.0f - t); }

// Glyphs that swap sides on the way (a term carried across the equals sign past another)
// would pass through each other: of each such pair the one setting off on the left must end up
// above the other, by the height that parts them. Each crossing asks for a height; a glyph's
// arc is how far crossings above it push it down less how far crossings below push it up, each
// the largest sum of heights along a chain of crossings. A pair alone bows apart by half each;
// a glyph crossed from both sides (the middle of a reversal) stays between, and the chains
// around it bow the further. Others keep their route.
void part_crossings(std::vector<Flight>& flights) {
  constexpr int samples = 32;
  struct Crossing {
    std::size_t over, under;
    float height;
  };
  std::vector<Crossing> crossings;
  for (std::size_t p = 0; p < flights.size(); ++p) {
    for (std::size_t q = p + 1; q < flights.size(); ++q) {
      const Flight &f = flights[p], &g = flights[q];
      const float before = mid_x(f.box(0)) - mid_x(g.box(0)), after = mid_x(f.box(1)) - mid_x(g.box(1));
      if (!(before * after < 0)) continue;
      // Wherever on the way they overlap across, each bows half the height that parts them
      // there; near the ends of the flight a bow is low, so it is not asked to do it all.
      const bool f_over = before < 0;
      float height = 0;
      for (int k = 1; k < samples; ++k) {
        const float t = static_cast<float>(k) / samples;
        const core::Box a = f.box(t), c = g.box(t);
        if (a.max_x <= c.min_x || c.max_x <= a.min_x) continue;
        const core::Box &upper = f_over ? a : c, &lower = f_over ? c : a;
        const float gap = 0.15f * std::fmax(a.max_y - a.min_y, c.max_y - c.min_y);
        const float need = upper.max_y - lower.min_y + gap;
        if (need > 0) height = std::fmax(height, need / (2.0f * std::fmax(bow(t), 0.5f)));
      }
      if (height > 0) crossings.push_back(f_over ? Crossing{p, q, height} : Crossing{q, p, height});
    }
  }
  // The glyph over another sets off left of it, so chains run left to right by departure.
  std::vector<std::size_t> order(flights.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::sort(order, {}, [&flights](std::size_t i) { return mid_x(flights[i].box(0)); });
  std::vector<float> down(flights.size(), 0.0f), up(flights.size(), 0.0f);
  for (const std::size_t i : order) {
    for (const Crossing& c : crossings) {
      if (c.under == i) down[i] = std::fmax(down[i], down[c.over] + c.height);
    }
  }
  for (const std::size_t i : std::views::reverse(order)) {
    for (const Crossing& c : crossings) {
      if (c.over == i) up[i] = std::fmax(up[i], up[c.under] + c.height);
    }
  }
  for (std::size_t i = 0; i < flights.size(); ++i) flights[i].arc = down[i] - up[i];
}

// The route bowed by the flight's arc; both ends stay where they are.
Animated<Vec2> bowed(Animated<Vec2> route, float arc) {
  if (arc == 0) return route;
  return Animated<Vec2>::from_fn([route = std::move(route), arc](float t) {
    const Vec2 p = route.at(t);
    return t > 0.0f && t < 1.0f ? Vec2{p.x, p.y + arc * bow(t)} : p;
  });
}

core::Result<Flight> flight(const Side& before, std::size_t i, const Side& after, std::size_t j,
                            const ItemAnimation& item) {
  const Vec2 a = before.corner(i), b = after.corner(j);
  auto route = item.route({before.shape.x + a.x, before.shape.y + a.y}, {after.shape.x + b.x, after.shape.y + b.y});
  if (!route) return std::unexpected(std::move(route.error()));
  const core::Box box = core::bounding_box(before.outlines.paths[i]).value_or(core::Box{0, 0, 0, 0});
  const Vec2 extent{box.max_x - box.min_x, box.max_y - box.min_y};
  const float s0 = before.shape.size, s1 = after.shape.size;
  return Flight{std::move(*route), {extent.x * s0, extent.y * s0}, {extent.x * s1, extent.y * s1}};
}

// A matched glyph: whole, from its place at the earlier end to its place at the later one.
Primitive travelling(const Side& before, std::size_t i, const Side& after, std::size_t j, Flight flight,
                     const ItemAnimation& item) {
  core::geometry::Path path;
  Animated<Vec2> pos;
  if (before.shape.size == after.shape.size) {
    // The outline, from its corner, rides the route in whole units while in flight: moved
    // by whole pixels it comes back at the same sub-pixel place, and the renderer keeps its
    // coverage instead of filling it afresh in every frame. It sets off and lands exactly.
    const Vec2 a = before.corner(i);
    core::Path shape = (*before.sized)[i].at(0.0f);
    map_points(shape, [a](Vec2 p) { return Vec2{p.x - a.x, p.y - a.y}; });
    path = core::geometry::still(std::move(shape));
    pos = Animated<Vec2>::from_fn([route = bowed(std::move(flight.route), flight.arc)](float t) {
      const Vec2 p = route.at(t);
      return t > 0.0f && t < 1.0f ? Vec2{std::round(p.x), std::round(p.y)} : p;
    });
  } else {
    const auto box = core::bounding_box(before.outlines.paths[i]);
    core::Path unit = before.outlines.paths[i];
    if (box) map_points(unit, [box](Vec2 p) { return Vec2{p.x - box->min_x, p.y - box->min_y}; });
    path.path = Animated<core::Path>::from_fn([unit = std::move(unit), s0 = before.shape.size, s1 = after.shape.size](
                                             float t) { return scaled(unit, core::lerp(s0, s1, t)); });
    pos = bowed(std::move(flight.route), flight.arc);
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
      out.push_back(glyph(core::geometry::still((*old_side.sized)[i]), item.pos, paint_of(old_side, i, item),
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
      out.push_back(glyph(core::geometry::still((*new_side.sized)[j]), item.pos, paint_of(new_side, j, item),
                          faded(item.opacity, new_side.shown(j), false)));
    }
  }
  std::vector<Flight> flights;
  flights.reserve(pairs.size());
  for (const auto& [i, j] : pairs) {
    auto route = flight(old_side, i, new_side, j, item);
    if (!route) return std::unexpected(std::move(route.error()));
    flights.push_back(std::move(*route));
  }
  part_crossings(flights);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    out.push_back(travelling(old_side, pairs[k].first, new_side, pairs[k].second, std::move(flights[k]), item));
  }
  return out;
}

}  // namespace morvanta::reconcile
