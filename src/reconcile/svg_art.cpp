/*
 * Imports SVG files as drawings centred on the origin, in two modes, and caches both the imports
 * and their scaled outlines per path. The plain mode keeps outlines in left-edge order plus
 * separate text labels. The faithful mode turns labels into glyph outlines, keeps paint order and
 * records left-edge ranks for the reveal. Each mode has its own caches, built on first use, and
 * forget_svg_art clears all of them for one path.
 */
#include "reconcile/svg_art.hpp"

#include <cmath>
#include <variant>

#include "core/quoted.hpp"
#include "glyph/measure.hpp"
#include "glyph/outline_cache.hpp"
#include "reconcile/left_edge.hpp"
#include "reconcile/media_cache.hpp"
#include "reconcile/outline_points.hpp"
#include "svg/svg.hpp"
#include "system/file.hpp"

namespace morvanta::reconcile {

namespace {

using core::Vec2;

std::string unreadable(std::string_view path, const std::string& reason) {
  return "could not read the SVG " + core::quoted(path) + ": " + reason;
}

// Where the drawing's outlines lie: the centre of their joint box, its sides, and the larger
// side (at least 0.000001) that divides every coordinate.
struct Frame {
  Vec2 centre;
  float w, h, extent;
  // Example: a box from (0, 0) to (200, 100) gives centre (100, 50) and extent 200, so (200, 50)
  // maps to (0.5, 0).
  Vec2 place(Vec2 p) const { return {(p.x - centre.x) / extent, (p.y - centre.y) / extent}; }
};

template <class Range, class PathOf>
std::optional<Frame> frame_of(const Range& outlines, PathOf path_of) {
  const auto box = joint_box(outlines, path_of);
  if (!box) return std::nullopt;
  const float w = box->max_x - box->min_x;
  const float h = box->max_y - box->min_y;
  // The floor on extent keeps a box with no size, such as a single point, from dividing by zero.
  return Frame{{(box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f}, w, h,
               std::fmax(std::fmax(w, h), 0.000001f)};
}

core::Result<SvgArt> import(std::string_view path) {
  const auto text = system::read_text_file(std::string(path));
  if (!text) return std::unexpected(unreadable(path, text.error()));
  auto outlines = svg::import_svg(*text);
  if (!outlines) return std::unexpected(unreadable(path, svg::describe(outlines.error())));
  // The frame comes from the outlines alone, so labels that lie outside them are placed beyond the
  // unit box.
  const auto frame = frame_of(*outlines, [](const svg::SvgPath& p) -> const core::Path& { return p.path; });
  if (!frame) return std::unexpected(core::quoted(path) + " has nothing visible in it");
  const Frame f = *frame;

  auto texts = svg::import_svg_text(*text);
  if (!texts) {
    // A text the importer refuses is reported with the importer's own message; any other failure
    // counts as an unreadable file.
    if (const auto* refusal = std::get_if<svg::formula_error::SvgText>(&texts.error())) {
      return std::unexpected(core::quoted(path) + ": " + refusal->message);
    }
    return std::unexpected(unreadable(path, svg::describe(texts.error())));
  }
  SvgArt art;
  art.labels.reserve(texts->size());
  for (svg::SvgText& label : *texts) {
    // Font size is divided by extent like the coordinates are; an anchor other than middle or end
    // leaves both flags false.
    art.labels.push_back({std::move(label.text), f.place({label.x, label.y}), label.fill, label.font_size / f.extent,
                          label.anchor == "middle", label.anchor == "end"});
  }
  art.paths.reserve(outlines->size());
  for (svg::SvgPath& outline : *outlines) {
    map_points(outline.path, [f](Vec2 p) { return f.place(p); });
    art.paths.emplace_back(std::move(outline.path), outline.colour);
  }
  // No ranks are set here, so the sorted list order is itself the reveal order.
  sort_by_left_edge(art.paths, [](const auto& entry) -> const core::Path& { return entry.first; });
  art.size = {f.w / f.extent, f.h / f.extent};
  return art;
}

// A label run as glyph outlines of the carried fonts, placed and turned as the drawing says.
void add_label_outlines(const svg::SvgLabelRun& label, std::vector<std::pair<core::Path, std::optional<core::Color>>>& out) {
  const auto text = glyph::text_outlines(label.run.text, label.run.font_size, label.run.face);
  float x = label.run.origin.x;
  // Each run starts where the width of the run before it ends; the label transform is applied
  // after that offset.
  for (const glyph::RunOutlines& run : text->runs) {
    for (core::Path glyph : run.glyphs) {
      map_points(glyph, [&](Vec2 p) { return svg::apply(label.transform, {x + p.x, label.run.origin.y + p.y}); });
      out.emplace_back(std::move(glyph), label.colour);
    }
    x += run.width;
  }
}

core::Result<SvgArt> import_faithfully(std::string_view path) {
  const auto text = system::read_text_file(std::string(path));
  if (!text) return std::unexpected(unreadable(path, text.error()));
  const svg::TextMeasure measure = [](std::string_view label, float size, core::Face face) {
    return glyph::measure_text(label, size, face).width;
  };
  auto pieces = svg::import_svg_faithful(*text, measure);
  if (!pieces) return std::unexpected(unreadable(path, pieces.error()));
  SvgArt art;
  art.paths.reserve(pieces->size());
  for (svg::SvgPiece& piece : *pieces) {
    if (auto* outline = std::get_if<svg::SvgPath>(&piece)) {
      art.paths.emplace_back(std::move(outline->path), outline->colour);
    } else {
      add_label_outlines(std::get<svg::SvgLabelRun>(piece), art.paths);
    }
  }
  // In this mode the frame includes the label outlines, since they are paths by now.
  const auto frame = frame_of(art.paths, [](const auto& entry) -> const core::Path& { return entry.first; });
  if (!frame) return std::unexpected(core::quoted(path) + " has nothing visible in it");
  const Frame f = *frame;
  for (auto& entry : art.paths) map_points(entry.first, [f](Vec2 p) { return f.place(p); });
  // Painted in document order, revealed from the left.
  std::vector<std::size_t> order(art.paths.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  sort_by_left_edge(order, [&art](std::size_t i) -> const core::Path& { return art.paths[i].first; });
  art.ranks.resize(order.size());
  // Example: order {2, 0, 1} gives ranks {1, 2, 0}, while the paths keep their paint order.
  for (std::size_t k = 0; k < order.size(); ++k) art.ranks[order[k]] = k;
  art.size = {f.w / f.extent, f.h / f.extent};
  return art;
}

MediaCache<SvgArt>& drawings() {
  static MediaCache<SvgArt> cache;
  return cache;
}

MediaCache<SvgArt>& faithful_drawings() {
  static MediaCache<SvgArt> cache;
  return cache;
}

SizedOutlineCache& sized(bool faithful) {
  // Index 0 holds the plain import and index 1 the faithful one, so the two modes never share
  // scaled blocks for one path.
  static SizedOutlineCache caches[2];
  return caches[faithful ? 1 : 0];
}

}  // namespace

core::Result<std::shared_ptr<const SvgArt>> svg_art(std::string_view path) { return drawings().get(path, import); }

core::Result<std::shared_ptr<const SvgArt>> faithful_svg_art(std::string_view path) {
  return faithful_drawings().get(path, import_faithfully);
}

std::shared_ptr<const SizedOutlines> sized_svg_art(std::string_view path, bool faithful, const SvgArt& art, float k) {
  return sized(faithful).get(path, k, art.paths.size(),
                             [&art](std::size_t i) -> const core::Path& { return art.paths[i].first; });
}

void forget_svg_art(std::string_view path) {
  // Clearing the sized caches as well keeps old scaled outlines from being handed out for changed
  // content.
  drawings().forget(path);
  faithful_drawings().forget(path);
  sized(false).forget(path);
  sized(true).forget(path);
}

}  // namespace morvanta::reconcile
