// Colours as xcolor reads them: the base names, mixes written with "!", and the HTML, rgb, RGB
// and gray models; written for Typst as rgb("#rrggbb").
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tex/latex_parser.hpp"

namespace morvanta::tex::latex {

namespace {

using Rgb = std::array<double, 3>;

// Looks up one of the nineteen base names, each channel between 0 and 1. Matching is exact and
// case-sensitive, so callers trim first, and "Red" is not found.
std::optional<Rgb> base_colour(std::string_view name) {
  static const std::unordered_map<std::string_view, Rgb> table = {
      {"red", {1, 0, 0}},          {"green", {0, 1, 0}},         {"blue", {0, 0, 1}},
      {"cyan", {0, 1, 1}},         {"magenta", {1, 0, 1}},       {"yellow", {1, 1, 0}},
      {"black", {0, 0, 0}},        {"white", {1, 1, 1}},         {"gray", {0.5, 0.5, 0.5}},
      {"darkgray", {0.25, 0.25, 0.25}}, {"lightgray", {0.75, 0.75, 0.75}}, {"brown", {0.75, 0.5, 0.25}},
      {"lime", {0.75, 1, 0}},      {"olive", {0.5, 0.5, 0}},     {"orange", {1, 0.5, 0}},
      {"pink", {1, 0.75, 0.75}},   {"purple", {0.75, 0, 0.25}},  {"teal", {0, 0.5, 0.5}},
      {"violet", {0.5, 0, 0.5}},
  };
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// Only the ends are stripped. Inner blanks stay, so "1 0" later fails as a single number.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::optional<double> number(std::string_view text) {
  text = trimmed(text);
  double value = 0;
  // The whole trimmed text must be read as one finite double: "30" gives 30, while "30%" or
  // "1e999" gives nothing.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Always returns at least one part. Text without the separator comes back as itself, and "a!!b"
// gives "a", "", "b", so parts[0] is always there for mixed.
std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t next = text.find(at, from);
    parts.push_back(text.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
    if (next == std::string_view::npos) return parts;
    from = next + 1;
  }
}

// "red", "red!30" (30 % red, the rest white) or "red!30!blue" (the rest blue), and so on.
std::optional<Rgb> mixed(std::string_view expression) {
  // Parts alternate name, percent, name. Each percent blends the colour so far with the next name,
  // or with white when the list ends there. "red!30" gives (1, 0.7, 0.7), and "red!30!blue" gives
  // (0.3, 0, 0.7).
  const std::vector<std::string_view> parts = split(expression, '!');
  auto colour = base_colour(trimmed(parts[0]));
  // An unknown first name stops the loop at once, and nothing is returned.
  for (std::size_t i = 1; colour && i < parts.size(); i += 2) {
    const auto percent = number(parts[i]);
    if (!percent || *percent < 0 || *percent > 100) return std::nullopt;
    const auto other = i + 1 < parts.size() ? base_colour(trimmed(parts[i + 1])) : base_colour("white");
    if (!other) return std::nullopt;
    for (std::size_t c = 0; c < 3; ++c) (*colour)[c] = (*colour)[c] * *percent / 100 + (*other)[c] * (1 - *percent / 100);
  }
  return colour;
}

// HTML takes six hex digits, two per channel. rgb takes three numbers in 0..1, RGB three in
// 0..255, and gray one in 0..1. Any other model, count or out-of-range value gives nothing.
std::optional<Rgb> in_model(std::string_view model, std::string_view written) {
  if (model == "HTML") {
    written = trimmed(written);
    if (written.size() != 6) return std::nullopt;
    Rgb out{};
    for (std::size_t c = 0; c < 3; ++c) {
      unsigned value = 0;
      // Each pair is read as base 16 and divided by 255, so "FF8000" gives (1, 128/255, 0).
      const auto [end, error] = std::from_chars(written.data() + 2 * c, written.data() + 2 * c + 2, value, 16);
      if (error != std::errc{} || end != written.data() + 2 * c + 2) return std::nullopt;
      out[c] = value / 255.0;
    }
    return out;
  }
  const std::vector<std::string_view> parts = split(written, ',');
  const double scale = model == "RGB" ? 255 : 1;
  if (model == "gray" && parts.size() == 1) {
    const auto g = number(parts[0]);
    if (!g || *g < 0 || *g > 1) return std::nullopt;
    return Rgb{*g, *g, *g};
  }
  if ((model != "rgb" && model != "RGB") || parts.size() != 3) return std::nullopt;
  Rgb out{};
  for (std::size_t c = 0; c < 3; ++c) {
    const auto v = number(parts[c]);
    if (!v || *v < 0 || *v > scale) return std::nullopt;
    out[c] = *v / scale;
  }
  return out;
}

// Typst draws text black unless told otherwise; black asked for is written one step off it
// (#000001, which no eye tells apart), so the glyphs the LaTeX coloured stay known.
std::string typst_colour(const Rgb& colour) {
  std::array<unsigned, 3> bytes{};
  // Rounds each channel to a byte: 0.7 becomes 179, because 178.5 is rounded away from zero.
  for (std::size_t c = 0; c < 3; ++c) bytes[c] = static_cast<unsigned>(std::lround(colour[c] * 255));
  if (bytes == std::array<unsigned, 3>{0, 0, 0}) bytes[2] = 1;
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "rgb(\"#";
  for (unsigned b : bytes) out += digits[b >> 4], out += digits[b & 15];
  return out + "\")";
}

}  // namespace

// Reads an optional [model] and then the colour argument as raw text, not as math. Without a model
// the xcolor mix syntax applies.
Parsed<std::string> Parser::colour(std::string_view command) {
  std::string model;
  const Token open = peek();
  if (open.is('[')) {
    const std::size_t close = src_.find(']', open.end);
    if (close == std::string_view::npos) return fail("missing ] for the [", open.start);
    model = std::string(trimmed(src_.substr(open.end, close - open.end)));
    pos_ = close + 1;
  }
  const Token at = peek();
  // An error about a mixed name points just inside the brace. An error about a model colour points
  // at the opening bracket instead.
  const std::size_t place = at.is('{') ? at.end : at.start;
  auto written = raw_argument(command);
  if (!written) return std::unexpected(written.error());
  const auto colour = model.empty() ? mixed(*written) : in_model(model, *written);
  if (!colour) {
    const std::string shown = model.empty() ? *written : "[" + model + "]{" + *written + "}";
    return fail("unknown colour " + shown, model.empty() ? place : open.start);
  }
  return typst_colour(*colour);
}

}  // namespace morvanta::tex::latex
