#include "reconcile/morph.hpp"

#include <algorithm>
#include <array>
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
  Vec2 arc;  // how far it bows off the route halfway: up or left when negative

  core::Box box(float t) const {
    const Vec2 p = route.at(t), e = core::lerp(extent0, extent1, t);
    return {p.x, p.y, p.x + e.x, p.y + e.y};
  }
};

float mid_x(const core::Box& b) { return (b.min_x + b.max_x) * 0.5f; }

// How far off the route a bow of height 1 is at t: 0 at both ends, 1 halfway.
float bow(float t) { return 4.0f * t * (1.0f - t); }

// Moments sampled along a flight, and the box of a glyph or a term at each of them and at
// both ends: entry k at t = k / samples.
constexpr int samples = 32;
using Track = std::array<core::Box, samples + 1>;

core::Box joined(const core::Box& a, const core::Box& b) {
  return {std::fmin(a.min_x, b.min_x), std::fmin(a.min_y, b.min_y), std::fmax(a.max_x, b.max_x),
          std::fmax(a.max_y, b.max_y)};
}

// Glyphs of a term that travels whole: next to each other (within `near`) where they set off,
// moved alike and scaled alike; each glyph's term numbered from 0 in order of first glyphs.
// `tracks` holds each flight's track.
std::vector<std::size_t> terms_of(const std::vector<Flight>& flights, const std::vector<Track>& tracks, float near) {
  const std::size_t n = flights.size();
  std::vector<Vec2> moved(n);
  for (std::size_t i = 0; i < n; ++i) {
    const core::Box &a = tracks[i][0], &b = tracks[i][samples];
    moved[i] = {b.min_x - a.min_x, b.min_y - a.min_y};
  }
  std::vector<std::size_t> first(n);  // union-find towards the smallest index
  std::iota(first.begin(), first.end(), 0);
  const auto root = [&first](std::size_t i) {
    while (first[i] != i) i = first[i] = first[first[i]];
    return i;
  };
  for (std::size_t p = 0; p < n; ++p) {
    if (moved[p].x == 0 && moved[p].y == 0) continue;  // what stays put is no term on the move
    for (std::size_t q = p + 1; q < n; ++q) {
      const core::Box &a = tracks[p][0], &b = tracks[q][0];
      const bool alike = std::fabs(moved[p].x - moved[q].x) < 0.5f && std::fabs(moved[p].y - moved[q].y) < 0.5f &&
                         flights[p].extent1.x * flights[q].extent0.x == flights[q].extent1.x * flights[p].extent0.x;
      const bool close = a.min_x - near < b.max_x && b.min_x - near < a.max_x && a.min_y - near < b.max_y &&
                         b.min_y - near < a.max_y;
      if (alike && close) {
        const std::size_t x = root(p), y = root(q);
        first[std::max(x, y)] = std::min(x, y);
      }
    }
  }
  std::vector<std::size_t> term(n), number(n, n);
  std::size_t terms = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = root(i);
    if (number[r] == n) number[r] = terms++;
    term[i] = number[r];
  }
  return term;
}

struct Crossing {
  std::size_t over, under;
  float height;  // how far they bow apart halfway, together
};

// Over before under; empty when the crossings loop.
std::vector<std::size_t> over_first(std::size_t n, const std::vector<Crossing>& crossings) {
  std::vector<std::size_t> above(n, 0), out;
  for (const Crossing& c : crossings) ++above[c.under];
  for (std::size_t u = 0; u < n; ++u)
    if (above[u] == 0) out.push_back(u);
  for (std::size_t k = 0; k < out.size(); ++k) {
    for (const Crossing& c : crossings)
      if (c.over == out[k] && --above[c.under] == 0) out.push_back(c.under);
  }
  return out.size() == n ? out : std::vector<std::size_t>{};
}

// The crossings of terms that swap sides, each the way round that asks for the lesser height
// unless that would make them loop. Ties go as the order of ties has them: by the line a term
// rides on halfway (its box's middle, in bands of half a glyph's height), then by where it
// sets off; crossings that all follow that order never loop.
std::vector<Crossing> crossings_of(const std::vector<Track>& tracks, float glyph_height) {
  const std::size_t n = tracks.size();
  const auto line = [&tracks, glyph_height](std::size_t u) {
    const core::Box &a = tracks[u][0], &b = tracks[u][samples];
    return std::floor((a.min_y + a.max_y + b.min_y + b.max_y) * 0.25f / (0.5f * glyph_height));
  };
  std::vector<std::size_t> ranked(n), rank(n);
  std::iota(ranked.begin(), ranked.end(), 0);
  std::ranges::sort(ranked, {}, [&](std::size_t u) { return std::pair{line(u), mid_x(tracks[u][0])}; });
  for (std::size_t k = 0; k < n; ++k) rank[ranked[k]] = k;
  // The bow that lets `upper` pass over `lower` wherever on the way they overlap across; near
  // the ends of the flight a bow is low, so it is not asked to do it all.
  const auto height = [&tracks](std::size_t upper, std::size_t lower) {
    float most = 0;
    for (int k = 1; k < samples; ++k) {
      const core::Box &a = tracks[upper][k], &b = tracks[lower][k];
      if (a.max_x <= b.min_x || b.max_x <= a.min_x) continue;
      const float gap = 0.15f * std::fmax(a.max_y - a.min_y, b.max_y - b.min_y);
      most = std::fmax(most, (a.max_y - b.min_y + gap) / std::fmax(bow(static_cast<float>(k) / samples), 0.5f));
    }
    return most;
  };
  struct Pair {
    Crossing ranked, turned;  // over and under as the order of ties has them, and turned round
    bool turn = false;
  };
  std::vector<Pair> pairs;
  for (std::size_t p = 0; p < n; ++p) {
    for (std::size_t q = p + 1; q < n; ++q) {
      const float before = mid_x(tracks[p][0]) - mid_x(tracks[q][0]);
      const float after = mid_x(tracks[p][samples]) - mid_x(tracks[q][samples]);
      if (!(before * after < 0)) continue;
      const std::size_t over = rank[p] < rank[q] ? p : q, under = over == p ? q : p;
      pairs.push_back({{over, under, height(over, under)}, {under, over, height(under, over)}});
    }
  }
  const auto chosen = [&pairs] {
    std::vector<Crossing> out;
    for (const Pair& p : pairs) {
      const Crossing& c = p.turn ? p.turned : p.ranked;
      if (c.height > 0) out.push_back(c);
    }
    return out;
  };
  std::vector<std::size_t> saving;  // the largest saving first
  for (std::size_t k = 0; k < pairs.size(); ++k)
    if (pairs[k].turned.height + 0.5f < pairs[k].ranked.height) saving.push_back(k);
  std::ranges::sort(saving, std::greater{},
                    [&pairs](std::size_t k) { return pairs[k].ranked.height - pairs[k].turned.height; });
  for (const std::size_t k : saving) {
    pairs[k].turn = true;
    if (over_first(n, chosen()).empty()) pairs[k].turn = false;
  }
  return chosen();
}

// How far each of `tracks` bows down (up when negative) halfway so that terms that swap sides
// pass over one another rather than through; pairs that would need more than `most`, and
// terms marked `through`, pass through.
std::vector<float> bows_apart(const std::vector<Track>& tracks, float glyph_height, float most,
                              const std::vector<bool>& through) {
  const std::size_t n = tracks.size();
  std::vector<Crossing> crossings = crossings_of(tracks, glyph_height);
  std::erase_if(crossings,
                [&](const Crossing& c) { return !(c.height <= most) || through[c.over] || through[c.under]; });
  std::vector<float> journey(n);
  for (std::size_t u = 0; u < n; ++u) {
    const core::Box &a = tracks[u][0], &b = tracks[u][samples];
    journey[u] = std::hypot(b.min_x - a.min_x, b.min_y - a.min_y);
  }
  const auto share = [&journey](std::size_t mine, std::size_t other) {
    const float both = journey[mine] + journey[other];
    return both > 0 ? journey[mine] / both : 0.5f;
  };
  const std::vector<std::size_t> order = over_first(n, crossings);
  std::vector<float> down(n, 0.0f), up(n, 0.0f);
  for (const std::size_t u : order) {
    for (const Crossing& c : crossings) {
      if (c.under == u) down[u] = std::fmax(down[u], down[c.over] + c.height * share(u, c.over));
    }
  }
  for (const std::size_t u : std::views::reverse(order)) {
    for (const Crossing& c : crossings) {
      if (c.over == u) up[u] = std::fmax(up[u], up[c.under] + c.height * share(u, c.under));
    }
  }
  std::vector<float> out(n);
  for (std::size_t u = 0; u < n; ++u) out[u] = down[u] - up[u];
  return out;
}

core::Box transposed(const core::Box& b) { return {b.min_y, b.min_x, b.max_y, b.max_x}; }

// Terms that swap sides on the way (one carried across the equals sign past another) would
// pass through each other: of each such pair one goes over the other, bowing off its route by
// the height that parts them. A term travels whole: its glyphs bow alike. The one that needs
// the lesser height goes over, so that a term passing below another anyway needs none; of two
// alike on one line, the one setting off on the left goes over. The height is shared as their
// journeys compare: a term that travels far bows round one that barely moves, which keeps to
// its route, and two that travel alike bow apart by half each. A term's arc is how far
// crossings above it push it down less how far crossings below push it up, each the largest
// sum of shares along a chain of crossings: one crossed from both sides (the middle of a
// reversal) stays between, and the chains around it bow the further. Others keep their route.
// Terms that swap which is higher (a fraction turned over) step aside past each other alike,
// as far as a glyph and a half; a fraction bar or a minus sign is passed through.
void part_crossings(std::vector<Flight>& flights) {
  if (flights.size() < 2) return;
  std::vector<Track> glyphs(flights.size());
  for (std::size_t i = 0; i < flights.size(); ++i)
    for (int k = 0; k <= samples; ++k) glyphs[i][k] = flights[i].box(static_cast<float>(k) / samples);
  std::vector<float> heights(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) heights[i] = glyphs[i][0].max_y - glyphs[i][0].min_y;
  std::ranges::nth_element(heights, heights.begin() + static_cast<std::ptrdiff_t>(heights.size() / 2));
  const float glyph_height = std::fmax(heights[heights.size() / 2], 1.0f);

  const std::vector<std::size_t> term = terms_of(flights, glyphs, 0.5f * glyph_height);
  const std::size_t n = *std::ranges::max_element(term) + 1;
  std::vector<Track> tracks(n);
  std::vector<bool> seen(n, false);
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    Track& track = tracks[term[i]];
    for (int k = 0; k <= samples; ++k) track[k] = seen[term[i]] ? joined(track[k], glyphs[i][k]) : glyphs[i][k];
    seen[term[i]] = true;
  }
  const std::vector<float> down = bows_apart(tracks, glyph_height, INFINITY, std::vector<bool>(n, false));
  // A glyph passing a fraction bar or a minus sign crosses a line, which reads well enough.
  std::vector<bool> flat(n);
  for (std::size_t u = 0; u < n; ++u) flat[u] = tracks[u][0].max_y - tracks[u][0].min_y < 0.3f * glyph_height;
  for (Track& track : tracks) std::ranges::transform(track, track.begin(), transposed);
  const std::vector<float> right = bows_apart(tracks, glyph_height, 1.5f * glyph_height, flat);
  for (std::size_t i = 0; i < flights.size(); ++i) flights[i].arc = {right[term[i]], down[term[i]]};
}

// The route bowed by the flight's arc; both ends stay where they are.
Animated<Vec2> bowed(Animated<Vec2> route, Vec2 arc) {
  if (arc.x == 0 && arc.y == 0) return route;
  return Animated<Vec2>::from_fn([route = std::move(route), arc](float t) {
    const Vec2 p = route.at(t);
    return t > 0.0f && t < 1.0f ? Vec2{p.x + arc.x * bow(t), p.y + arc.y * bow(t)} : p;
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
