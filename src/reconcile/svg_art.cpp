#include "reconcile/svg_art.hpp"

#include <cmath>
#include <variant>

#include "core/quoted.hpp"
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

core::Result<SvgArt> import(std::string_view path) {
  const auto text = system::read_text_file(std::string(path));
  if (!text) return std::unexpected(unreadable(path, text.error()));
  auto outlines = svg::import_svg(*text);
  if (!outlines) return std::unexpected(unreadable(path, svg::describe(outlines.error())));
  const auto box = joint_box(*outlines, [](const svg::SvgPath& p) -> const core::Path& { return p.path; });
  if (!box) return std::unexpected(core::quoted(path) + " has nothing visible in it");
  const Vec2 c{(box->min_x + box->max_x) / 2.0f, (box->min_y + box->max_y) / 2.0f};
  const float w = box->max_x - box->min_x;
  const float h = box->max_y - box->min_y;
  const float e = std::fmax(std::fmax(w, h), 0.000001f);

  auto texts = svg::import_svg_text(*text);
  if (!texts) {
    if (const auto* refusal = std::get_if<svg::formula_error::SvgText>(&texts.error())) {
      return std::unexpected(core::quoted(path) + ": " + refusal->message);
    }
    return std::unexpected(unreadable(path, svg::describe(texts.error())));
  }
  SvgArt art;
  art.labels.reserve(texts->size());
  for (svg::SvgText& label : *texts) {
    art.labels.push_back({std::move(label.text), {(label.x - c.x) / e, (label.y - c.y) / e}, label.fill,
                          label.font_size / e, label.anchor == "middle", label.anchor == "end"});
  }
  art.paths.reserve(outlines->size());
  for (svg::SvgPath& outline : *outlines) {
    map_points(outline.path, [c, e](Vec2 p) { return Vec2{(p.x - c.x) / e, (p.y - c.y) / e}; });
    art.paths.emplace_back(std::move(outline.path), outline.colour);
  }
  sort_by_left_edge(art.paths, [](const auto& entry) -> const core::Path& { return entry.first; });
  art.size = {w / e, h / e};
  return art;
}

MediaCache<SvgArt>& drawings() {
  static MediaCache<SvgArt> cache;
  return cache;
}

}  // namespace

core::Result<std::shared_ptr<const SvgArt>> svg_art(std::string_view path) { return drawings().get(path, import); }

}  // namespace morvanta::reconcile
