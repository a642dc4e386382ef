/*
 * Turns a shape's kind string into the Kind variant by finding the string's index in `kinds` and
 * building the alternative at that index. Text items also turn their font name into a face.
 * Formula, SVG and image items get a Content that is loaded from shape.text on first use. The
 * scene-level decode does this for every shape in order and stops at the first error, and
 * shapes_of takes the shapes back out. Each message names the item and lists the names that would
 * have been accepted.
 */
#include "reconcile/kind.hpp"

#include <cstddef>
#include <string>
#include <utility>

#include "core/quoted.hpp"
#include "reconcile/image.hpp"

namespace morvanta::reconcile {

namespace {

// This keeps the name list and the variant the same length; kind_at's switch must still follow the
// same order by hand.
static_assert(std::variant_size_v<Kind> == kinds.size());

// Joins every name with ", " for the unknown-kind message, giving "rect, circle, …, arc".
std::string kind_list() {
  std::string out;
  for (std::string_view kind : kinds) {
    if (!out.empty()) out += ", ";
    out += kind;
  }
  return out;
}

std::string font_error(const core::Shape& shape) {
  std::string names;
  // Lists every face name the same way, so the message shows the fonts that would have been
  // accepted.
  for (std::string_view name : core::face_names) names += (names.empty() ? "" : ", ") + std::string(name);
  return "unknown font " + core::quoted(*shape.font) + " on item " + core::quoted(shape.item) +
         " — Morvanta draws " + names;
}

// The alternative at `index` in `kinds`; media content is only named here, loaded at its first use.
Kind kind_at(std::size_t index, const core::Shape& shape) {
  // Index 9 ("arc") takes the default; decode only passes indexes below kinds.size().
  switch (index) {
    case 0: return kind::Rect{};
    case 1: return kind::Circle{};
    case 2: return kind::Text{};
    case 3: return kind::Line{};
    case 4: return kind::Formula{{formula_glyphs, shape.text}};
    case 5: return kind::Polygon{};
    case 6: return kind::Curve{};
    // shape.faithful chooses which loader the drawing's content will go through.
    case 7: return kind::Svg{{shape.faithful ? faithful_svg_art : svg_art, shape.text}};
    case 8: return kind::Image{{image_pixels, shape.text}};
    default: return kind::Arc{};
  }
}

}  // namespace

core::Result<Kind> decode(const core::Shape& shape) {
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] != shape.kind) continue;
    Kind kind = kind_at(i, shape);
    // Only a text item whose font is set looks up a face; without one the Text keeps its default
    // face.
    if (auto* text = std::get_if<kind::Text>(&kind); text != nullptr && shape.font) {
      const auto face = core::face_named(*shape.font);
      // An unknown font fails this shape's decode, just as an unknown kind does.
      if (!face) return std::unexpected(font_error(shape));
      text->face = *face;
    }
    return kind;
  }
  return std::unexpected("unknown kind " + core::quoted(shape.kind) + " on item " + core::quoted(shape.item) +
                         " — Morvanta draws " + kind_list());
}

// Takes the shapes by value so each one can be moved into its item.
core::Result<SceneItems> decode(core::SceneShapes shapes) {
  SceneItems items;
  items.reserve(shapes.size());
  for (core::Shape& shape : shapes) {
    auto kind = decode(shape);
    // The first failure returns its message, and the items decoded so far are dropped.
    if (!kind) return std::unexpected(std::move(kind.error()));
    items.push_back({std::move(shape), std::move(*kind)});
  }
  return items;
}

core::SceneShapes shapes_of(SceneItems items) {
  core::SceneShapes shapes;
  shapes.reserve(items.size());
  for (Item& item : items) shapes.push_back(std::move(item.shape));
  return shapes;
}

bool is_media(const Kind& kind) {
  return std::holds_alternative<kind::Formula>(kind) || std::holds_alternative<kind::Svg>(kind) ||
         std::holds_alternative<kind::Image>(kind);
}

}  // namespace morvanta::reconcile
