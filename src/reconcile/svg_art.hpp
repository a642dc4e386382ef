#pragma once
// SVG items: drawings imported once per process, in units of their larger side.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/path.hpp"
#include "core/value.hpp"
#include "reconcile/sized_outlines.hpp"

namespace morvanta::reconcile {

// One text label of a drawing, redrawn with our own text rendering.
struct SvgLabel {
  std::string text;
  core::Vec2 position;  // the anchor point, in drawing units
  std::optional<core::Color> fill;
  float size = 0;  // font size, in drawing units
  bool middle = false;  // centred on the anchor
  bool end = false;     // ends at the anchor
  friend bool operator==(const SvgLabel&, const SvgLabel&) = default;
};

// An imported drawing, centred on the origin and divided by its larger side.
struct SvgArt {
  // Left-edge order; in the faithful mode paint order, labels included as outlines.
  std::vector<std::pair<core::Path, std::optional<core::Color>>> paths;
  std::vector<SvgLabel> labels;  // document order; none in the faithful mode
  core::Vec2 size;               // the larger component is 1
  // The faithful mode's reveal order: each path's place in left-edge order. Empty when the
  // paths are in that order already.
  std::vector<std::size_t> ranks;
  friend bool operator==(const SvgArt&, const SvgArt&) = default;
};

// The drawing in the SVG file at `path`, imported on first use and shared afterwards; the
// same path text is read once per process. Fails with the message the user sees.
core::Result<std::shared_ptr<const SvgArt>> svg_art(std::string_view path);

// The same drawing as it looks in other viewers (its own cache): fills and stroke bands each
// in their paint, labels drawn as outlines of the carried fonts, in paint order.
core::Result<std::shared_ptr<const SvgArt>> faithful_svg_art(std::string_view path);

// The drawing's outlines times `k`, shared with every transition drawing the same import of
// the file at the same scale while another still holds them. `art` is what `path` imported to.
std::shared_ptr<const SizedOutlines> sized_svg_art(std::string_view path, bool faithful, const SvgArt& art, float k);

// Forgets both imports of the file, so that its next use reads it again.
void forget_svg_art(std::string_view path);

}  // namespace morvanta::reconcile
