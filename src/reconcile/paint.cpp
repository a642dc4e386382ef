/*
 * Turns a shape's text fields into paint. Colour names are looked up in a fixed palette and
 * otherwise parsed as #rrggbb, and pivot names map onto the Pivot enum. style combines fill,
 * outline colour and outline width according to the shape's decoded kind. A bad value comes back
 * as an error message that names it and lists the accepted forms, rather than a default.
 */
#include "reconcile/paint.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/quoted.hpp"

namespace morvanta::reconcile {

namespace {

using core::Color;

// The default fill, and the outline colour placeholder for shapes whose outline width is zero or
// less.
constexpr Color white{1, 1, 1, 1};
constexpr Color transparent{0, 0, 0, 0};

// Lookup is an exact, case-sensitive match scanned in order; "none" and "transparent" both give a
// fully transparent colour.
constexpr std::array<std::pair<std::string_view, Color>, 12> palette{{
    {"red", {1, 0, 0, 1}},
    {"none", {0, 0, 0, 0}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0.35f, 0.6f, 0.9f, 1}},
    {"grey", {0.55f, 0.55f, 0.55f, 1}},
    {"gray", {0.55f, 0.55f, 0.55f, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"green", {0.35f, 0.75f, 0.45f, 1}},
    {"orange", {1, 0.6f, 0.2f, 1}},
    {"yellow", {0.95f, 0.85f, 0.3f, 1}},
    {"transparent", {0, 0, 0, 0}},
}};

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// One channel from the two hex digits at name[at], name[at + 1].
std::optional<float> hex_channel(std::string_view name, std::size_t at) {
  // Reads two characters with no bounds check; parse_color calls this only on a seven-character
  // string.
  const auto high = hex_digit(name[at]);
  const auto low = hex_digit(name[at + 1]);
  if (!high || !low) return std::nullopt;
  // Two digits give a value from 0 to 255, scaled to 0 to 1: "ff" gives 255 / 255 = 1.
  return static_cast<float>(*high * 16 + *low) / 255.0f;
}

}  // namespace

// An empty name matches no palette entry and is not seven characters long, so it ends in the
// unknown-colour error.
core::Result<Color> parse_color(std::string_view name) {
  for (const auto& [entry, color] : palette) {
    if (entry == name) return color;
  }
  // Only the six-digit form is read, and the result is always opaque.
  if (name.size() == 7 && name[0] == '#') {
    const auto r = hex_channel(name, 1);
    const auto g = hex_channel(name, 3);
    const auto b = hex_channel(name, 5);
    if (!r || !g || !b) return std::unexpected("bad hex color: " + std::string(name));
    return Color{*r, *g, *b, 1};
  }
  return std::unexpected("unknown color " + core::quoted(name) + " — use a name or #rrggbb");
}

core::Result<core::Pivot> pivot_of(std::string_view name) {
  using core::Pivot;
  // An empty pivot name means the default, center.
  if (name.empty() || name == "center") return Pivot::Center;
  if (name == "top") return Pivot::Top;
  if (name == "bottom") return Pivot::Bottom;
  if (name == "left") return Pivot::Left;
  if (name == "right") return Pivot::Right;
  return std::unexpected("unknown pivot " + core::quoted(name) + " — use center, top, bottom, left or right");
}

core::Result<core::Style> style(const core::Shape& shape, const Kind& kind) {
  Color fill = white;
  // An SVG item without a colour keeps the drawing's own colours, which white fill signals.
  if (!std::holds_alternative<kind::Svg>(kind) || !shape.color.empty()) {
    auto parsed = parse_color(shape.color);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    // A line has no fill: its colour becomes the stroke and w its stroke width, so edge and edge_w
    // are ignored.
    if (std::holds_alternative<kind::Line>(kind)) return core::Style{transparent, *parsed, shape.w};
    // A curve with w <= 0 is open, the same rule curve_path uses to decide closing.
    if (std::holds_alternative<kind::Curve>(kind) && shape.w <= 0) {
      // An open curve is a stroke; thinner than one pixel it would vanish.
      const float width = shape.edge_w <= 1 ? 1.0f : shape.edge_w;
      return core::Style{transparent, *parsed, width};
    }
    fill = *parsed;
  }
  // Without a positive outline width the edge colour is never parsed, so a bad edge name is no
  // error then.
  if (shape.edge_w <= 0) return core::Style{fill, white, 0};
  auto edge = parse_color(shape.edge);
  if (!edge) return std::unexpected(std::move(edge.error()));
  return core::Style{fill, *edge, shape.edge_w};
}

core::Result<core::Style> style(const core::Shape& shape) {
  // Decoding first means a bad kind is reported before any colour error.
  auto kind = decode(shape);
  if (!kind) return std::unexpected(std::move(kind.error()));
  return style(shape, *kind);
}

core::Style own_paint(core::Color colour) { return core::Style{colour, white, 0}; }

}  // namespace morvanta::reconcile
