/*
 * Builds the camera extent and the animated primitives of formula, SVG and image items from
 * content that Content::get loads once, so a load failure becomes the returned error. media_extent
 * gives the fitted box size, or none when loading fails. Formulas and drawings pass their
 * outlines, with paints and optional ranks, to revealed. Reveal turns each end's r into a reveal
 * amount over the outline count. A formula that morphs is handed to morphed instead. An image is
 * one Image primitive whose width and height tween between the boxes fitted at the two ends.
 */
#include "reconcile/media.hpp"

#include <cmath>
#include <utility>

#include "glyph/measure.hpp"
#include "reconcile/geometry.hpp"
#include "reconcile/morph.hpp"
#include "reconcile/paint.hpp"
#include "reconcile/reveal.hpp"

namespace morvanta::reconcile {

namespace {

using core::Animated;
using core::Primitive;
using core::Vec2;
using Primitives = core::Result<std::vector<Primitive>>;

constexpr core::Color white{1, 1, 1, 1};

// Reveal amounts run over the outlines and four more: r = 1 shows the last one fully.
struct Reveal {
  // The reveal amounts and opacities at the earlier and later end, plus the width that revealed is
  // given.
  float r0, r1, o0, o1, width;
};
Reveal reveal_of(const core::Shape& from, const core::Shape& to, std::size_t outlines, float width) {
  // Six outlines give a span of 10, so from.r = 0.5 yields r0 = 5.
  const float span = static_cast<float>(outlines) + 4.0f;
  return {from.r * span, to.r * span, from.opacity, to.opacity, width};
}

std::vector<Primitive> reveal(std::vector<RevealItem> items, const Reveal& r, core::Color colour,
                              const ItemAnimation& item) {
  return revealed(std::move(items), r.r0, r.r1, r.o0, r.o1, r.width, colour, item.pos);
}

// Evaluated at each t, so the label follows the item's position animation and keeps a fixed offset
// from it.
Animated<Vec2> offset(const Animated<Vec2>& pos, Vec2 by) {
  return Animated<Vec2>::from_fn([pos, by](float t) {
    const Vec2 p = pos.at(t);
    return Vec2{p.x + by.x, p.y + by.y};
  });
}

// Labels are drawn as text at the drawing's scale, neither revealed nor turned.
void add_labels(std::vector<Primitive>& out, const SvgArt& art, float k, bool own_colours,
                const core::Shape& from, const core::Shape& to, const ItemAnimation& item) {
  const Animated<float> opacity = core::tween<float>(from.opacity, to.opacity);
  for (const SvgLabel& label : art.labels) {
    const float size = label.size * k;
    // A label anchored at its end is shifted left by its measured width at the scaled size, so its
    // text ends at the anchor.
    const float dx = label.end ? -glyph::measure_text(label.text, size).width : 0.0f;
    Primitive text(core::geometry::Text{Animated<std::string>(label.text), Animated<float>(size), label.middle});
    // The label's position is in drawing units, so it is scaled by k like the paths.
    text.pos(offset(item.pos, {label.position.x * k + dx, label.position.y * k}))
        .style(own_colours && label.fill ? own_paint(*label.fill) : item.style)
        .opacity(opacity);
    out.push_back(std::move(text));
  }
}

}  // namespace

std::optional<Vec2> media_extent(const core::Shape& shape, const kind::Formula& formula) {
  const auto& outlines = formula.outlines.get();
  if (!outlines) return std::nullopt;
  const Vec2 extent = extent_of(**outlines);
  // extent_of measures the outlines in glyph units, which shape.size scales to the box.
  return Vec2{shape.size * extent.x, shape.size * extent.y};
}

std::optional<Vec2> media_extent(const core::Shape& shape, const kind::Svg& svg) {
  const auto& art = svg.art.get();
  if (!art) return std::nullopt;
  const Vec2 size = (*art)->size;
  // k fits the drawing's own size into the shape's w by h box, and the extent is that size times
  // k.
  const float k = fit_factor(size.x, size.y, shape.w, shape.h);
  return Vec2{size.x * k, size.y * k};
}

std::optional<Vec2> media_extent(const core::Shape& shape, const kind::Image& image) {
  const auto& pixels = image.pixels.get();
  if (!pixels) return std::nullopt;
  return fitted_box((*pixels)->width, (*pixels)->height, shape.w, shape.h);
}

// Glyphs at the earlier scene's size, traced in the formula's colour; formulas are not
// scaled, turned or pivoted. Glyphs keep the colours their LaTeX asked for when the shape says so.
Primitives media_primitives(const kind::Formula& formula, const kind::Formula& later, const core::Shape& from,
                            const core::Shape& to, const ItemAnimation& item) {
  // The colour is checked before any content is loaded, so a bad colour is reported even when the
  // load would fail too.
  const auto colour = parse_color(from.color);
  if (!colour) return std::unexpected(colour.error());
  const auto& outlines = formula.outlines.get();
  if (!outlines) return std::unexpected(outlines.error());
  // The later formula's outlines are loaded only when this transition morphs.
  if (is_morph(from, to)) {
    const auto& after = later.outlines.get();
    if (!after) return std::unexpected(after.error());
    return morphed(**outlines, **after, from, to, item);
  }
  const FormulaOutlines& glyphs = **outlines;
  const auto sized = sized_glyphs(from.text, glyphs, from.size);
  std::vector<RevealItem> items;
  items.reserve(sized->size());
  for (std::size_t i = 0; i < sized->size(); ++i) {
    const auto& ink = glyphs.inks[i];
    // A glyph's LaTeX ink is used only when the shape asks for own colours; otherwise it takes the
    // item's animated style.
    items.push_back({(*sized)[i], from.own_colors && ink ? own_paint(*ink) : item.style, std::nullopt});
  }
  // Formulas take the reveal width from w, the larger of the two ends.
  const Reveal amounts = reveal_of(from, to, items.size(), std::fmax(from.w, to.w));
  return reveal(std::move(items), amounts, *colour, item);
}

// The drawing fitted into the earlier scene's box; an item without a colour keeps the
// drawing's own. Drawings are not scaled, turned or pivoted.
Primitives media_primitives(const kind::Svg& svg, const core::Shape& from, const core::Shape& to,
                            const ItemAnimation& item) {
  const auto& loaded = svg.art.get();
  if (!loaded) return std::unexpected(loaded.error());
  const SvgArt& art = **loaded;
  const float k = fit_factor(art.size.x, art.size.y, from.w, from.h);
  // An empty colour keeps the drawing's own paints, and white is then used as the trace colour.
  const bool own_colours = from.color.empty();
  core::Color colour = white;
  if (!own_colours) {
    const auto parsed = parse_color(from.color);
    if (!parsed) return std::unexpected(parsed.error());
    colour = *parsed;
  }
  const auto sized = sized_svg_art(from.text, from.faithful, art, k);
  std::vector<RevealItem> items;
  items.reserve(art.paths.size());
  for (std::size_t i = 0; i < art.paths.size(); ++i) {
    const auto& own = art.paths[i].second;
    std::optional<std::size_t> rank;
    // Ranks are optional; when present they are read by path index.
    if (!art.ranks.empty()) rank = art.ranks[i];
    items.push_back({(*sized)[i], own_colours && own ? own_paint(*own) : item.style, rank});
  }
  // Drawings take the reveal width from size instead of w.
  const Reveal amounts = reveal_of(from, to, items.size(), std::fmax(from.size, to.size));
  std::vector<Primitive> out = reveal(std::move(items), amounts, colour, item);
  // Labels are appended after the revealed paths and share the item's opacity tween.
  add_labels(out, art, k, own_colours, from, to, item);
  return out;
}

// Each end of the transition fits the picture into its own box.
Primitives media_primitives(const kind::Image& image, const core::Shape& from, const core::Shape& to,
                            const ItemAnimation& item) {
  const auto& pixels = image.pixels.get();
  if (!pixels) return std::unexpected(pixels.error());
  const core::Pixels& own = **pixels;
  // Each end fits the image into its own box, so a resize tweens both dimensions.
  const Vec2 start = fitted_box(own.width, own.height, from.w, from.h);
  const Vec2 end = fitted_box(own.width, own.height, to.w, to.h);
  std::vector<Primitive> out;
  out.emplace_back(core::geometry::Image{*pixels, core::tween<float>(start.x, end.x), core::tween<float>(start.y, end.y)});
  // Position and the item's other shared animated values are applied to the single image
  // primitive.
  apply(out.back(), item);
  return out;
}

}  // namespace morvanta::reconcile
