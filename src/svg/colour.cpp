/*
 * Parses CSS colour text into 8-bit RGB plus a float alpha. parse_colour_value tries, in order, a
 * '#' hex form, the keyword transparent, rgb/rgba and hsl/hsla notation, and then a binary search
 * of a name table sorted by name. Before everything but hex, the text is lowercased so names match
 * in any case. function_arguments scans the parenthesised numbers with their percent flags,
 * alpha_of reads the optional fourth, and hue_channel does the HSL-to-RGB step. parse_css_colour
 * is a narrower entry accepting only 3- or 6-digit hex, returning floats with alpha 1.
 */
#include "svg/colour.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "svg/syntax.hpp"

namespace morvanta::svg {

namespace {

// One table row: a lowercase keyword and its colour. Lookups compare against the lowercased input,
// so keys must be lowercase to be found.
struct Named {
  std::string_view name;
  Rgb8 rgb;
};

// Sorted by name for binary search.
constexpr Named named_colours[] = {
    {"aliceblue", {0xf0, 0xf8, 0xff}},
    {"antiquewhite", {0xfa, 0xeb, 0xd7}},
    {"aqua", {0x00, 0xff, 0xff}},
    {"aquamarine", {0x7f, 0xff, 0xd4}},
    {"azure", {0xf0, 0xff, 0xff}},
    {"beige", {0xf5, 0xf5, 0xdc}},
    {"bisque", {0xff, 0xe4, 0xc4}},
    {"black", {0x00, 0x00, 0x00}},
    {"blanchedalmond", {0xff, 0xeb, 0xcd}},
    {"blue", {0x00, 0x00, 0xff}},
    {"blueviolet", {0x8a, 0x2b, 0xe2}},
    {"brown", {0xa5, 0x2a, 0x2a}},
    {"burlywood", {0xde, 0xb8, 0x87}},
    {"cadetblue", {0x5f, 0x9e, 0xa0}},
    {"chartreuse", {0x7f, 0xff, 0x00}},
    {"chocolate", {0xd2, 0x69, 0x1e}},
    {"coral", {0xff, 0x7f, 0x50}},
    {"cornflowerblue", {0x64, 0x95, 0xed}},
    {"cornsilk", {0xff, 0xf8, 0xdc}},
    {"crimson", {0xdc, 0x14, 0x3c}},
    {"cyan", {0x00, 0xff, 0xff}},
    {"darkblue", {0x00, 0x00, 0x8b}},
    {"darkcyan", {0x00, 0x8b, 0x8b}},
    {"darkgoldenrod", {0xb8, 0x86, 0x0b}},
    {"darkgray", {0xa9, 0xa9, 0xa9}},
    {"darkgreen", {0x00, 0x64, 0x00}},
    {"darkgrey", {0xa9, 0xa9, 0xa9}},
    {"darkkhaki", {0xbd, 0xb7, 0x6b}},
    {"darkmagenta", {0x8b, 0x00, 0x8b}},
    {"darkolivegreen", {0x55, 0x6b, 0x2f}},
    {"darkorange", {0xff, 0x8c, 0x00}},
    {"darkorchid", {0x99, 0x32, 0xcc}},
    {"darkred", {0x8b, 0x00, 0x00}},
    {"darksalmon", {0xe9, 0x96, 0x7a}},
    {"darkseagreen", {0x8f, 0xbc, 0x8f}},
    {"darkslateblue", {0x48, 0x3d, 0x8b}},
    {"darkslategray", {0x2f, 0x4f, 0x4f}},
    {"darkslategrey", {0x2f, 0x4f, 0x4f}},
    {"darkturquoise", {0x00, 0xce, 0xd1}},
    {"darkviolet", {0x94, 0x00, 0xd3}},
    {"deeppink", {0xff, 0x14, 0x93}},
    {"deepskyblue", {0x00, 0xbf, 0xff}},
    {"dimgray", {0x69, 0x69, 0x69}},
    {"dimgrey", {0x69, 0x69, 0x69}},
    {"dodgerblue", {0x1e, 0x90, 0xff}},
    {"firebrick", {0xb2, 0x22, 0x22}},
    {"floralwhite", {0xff, 0xfa, 0xf0}},
    {"forestgreen", {0x22, 0x8b, 0x22}},
    {"fuchsia", {0xff, 0x00, 0xff}},
    {"gainsboro", {0xdc, 0xdc, 0xdc}},
    {"ghostwhite", {0xf8, 0xf8, 0xff}},
    {"gold", {0xff, 0xd7, 0x00}},
    {"goldenrod", {0xda, 0xa5, 0x20}},
    {"gray", {0x80, 0x80, 0x80}},
    {"green", {0x00, 0x80, 0x00}},
    {"greenyellow", {0xad, 0xff, 0x2f}},
    {"grey", {0x80, 0x80, 0x80}},
    {"honeydew", {0xf0, 0xff, 0xf0}},
    {"hotpink", {0xff, 0x69, 0xb4}},
    {"indianred", {0xcd, 0x5c, 0x5c}},
    {"indigo", {0x4b, 0x00, 0x82}},
    {"ivory", {0xff, 0xff, 0xf0}},
    {"khaki", {0xf0, 0xe6, 0x8c}},
    {"lavender", {0xe6, 0xe6, 0xfa}},
    {"lavenderblush", {0xff, 0xf0, 0xf5}},
    {"lawngreen", {0x7c, 0xfc, 0x00}},
    {"lemonchiffon", {0xff, 0xfa, 0xcd}},
    {"lightblue", {0xad, 0xd8, 0xe6}},
    {"lightcoral", {0xf0, 0x80, 0x80}},
    {"lightcyan", {0xe0, 0xff, 0xff}},
    {"lightgoldenrodyellow", {0xfa, 0xfa, 0xd2}},
    {"lightgray", {0xd3, 0xd3, 0xd3}},
    {"lightgreen", {0x90, 0xee, 0x90}},
    {"lightgrey", {0xd3, 0xd3, 0xd3}},
    {"lightpink", {0xff, 0xb6, 0xc1}},
    {"lightsalmon", {0xff, 0xa0, 0x7a}},
    {"lightseagreen", {0x20, 0xb2, 0xaa}},
    {"lightskyblue", {0x87, 0xce, 0xfa}},
    {"lightslategray", {0x77, 0x88, 0x99}},
    {"lightslategrey", {0x77, 0x88, 0x99}},
    {"lightsteelblue", {0xb0, 0xc4, 0xde}},
    {"lightyellow", {0xff, 0xff, 0xe0}},
    {"lime", {0x00, 0xff, 0x00}},
    {"limegreen", {0x32, 0xcd, 0x32}},
    {"linen", {0xfa, 0xf0, 0xe6}},
    {"magenta", {0xff, 0x00, 0xff}},
    {"maroon", {0x80, 0x00, 0x00}},
    {"mediumaquamarine", {0x66, 0xcd, 0xaa}},
    {"mediumblue", {0x00, 0x00, 0xcd}},
    {"mediumorchid", {0xba, 0x55, 0xd3}},
    {"mediumpurple", {0x93, 0x70, 0xdb}},
    {"mediumseagreen", {0x3c, 0xb3, 0x71}},
    {"mediumslateblue", {0x7b, 0x68, 0xee}},
    {"mediumspringgreen", {0x00, 0xfa, 0x9a}},
    {"mediumturquoise", {0x48, 0xd1, 0xcc}},
    {"mediumvioletred", {0xc7, 0x15, 0x85}},
    {"midnightblue", {0x19, 0x19, 0x70}},
    {"mintcream", {0xf5, 0xff, 0xfa}},
    {"mistyrose", {0xff, 0xe4, 0xe1}},
    {"moccasin", {0xff, 0xe4, 0xb5}},
    {"navajowhite", {0xff, 0xde, 0xad}},
    {"navy", {0x00, 0x00, 0x80}},
    {"oldlace", {0xfd, 0xf5, 0xe6}},
    {"olive", {0x80, 0x80, 0x00}},
    {"olivedrab", {0x6b, 0x8e, 0x23}},
    {"orange", {0xff, 0xa5, 0x00}},
    {"orangered", {0xff, 0x45, 0x00}},
    {"orchid", {0xda, 0x70, 0xd6}},
    {"palegoldenrod", {0xee, 0xe8, 0xaa}},
    {"palegreen", {0x98, 0xfb, 0x98}},
    {"paleturquoise", {0xaf, 0xee, 0xee}},
    {"palevioletred", {0xdb, 0x70, 0x93}},
    {"papayawhip", {0xff, 0xef, 0xd5}},
    {"peachpuff", {0xff, 0xda, 0xb9}},
    {"peru", {0xcd, 0x85, 0x3f}},
    {"pink", {0xff, 0xc0, 0xcb}},
    {"plum", {0xdd, 0xa0, 0xdd}},
    {"powderblue", {0xb0, 0xe0, 0xe6}},
    {"purple", {0x80, 0x00, 0x80}},
    {"rebeccapurple", {0x66, 0x33, 0x99}},
    {"red", {0xff, 0x00, 0x00}},
    {"rosybrown", {0xbc, 0x8f, 0x8f}},
    {"royalblue", {0x41, 0x69, 0xe1}},
    {"saddlebrown", {0x8b, 0x45, 0x13}},
    {"salmon", {0xfa, 0x80, 0x72}},
    {"sandybrown", {0xf4, 0xa4, 0x60}},
    {"seagreen", {0x2e, 0x8b, 0x57}},
    {"seashell", {0xff, 0xf5, 0xee}},
    {"sienna", {0xa0, 0x52, 0x2d}},
    {"silver", {0xc0, 0xc0, 0xc0}},
    {"skyblue", {0x87, 0xce, 0xeb}},
    {"slateblue", {0x6a, 0x5a, 0xcd}},
    {"slategray", {0x70, 0x80, 0x90}},
    {"slategrey", {0x70, 0x80, 0x90}},
    {"snow", {0xff, 0xfa, 0xfa}},
    {"springgreen", {0x00, 0xff, 0x7f}},
    {"steelblue", {0x46, 0x82, 0xb4}},
    {"tan", {0xd2, 0xb4, 0x8c}},
    {"teal", {0x00, 0x80, 0x80}},
    {"thistle", {0xd8, 0xbf, 0xd8}},
    {"tomato", {0xff, 0x63, 0x47}},
    {"turquoise", {0x40, 0xe0, 0xd0}},
    {"violet", {0xee, 0x82, 0xee}},
    {"wheat", {0xf5, 0xde, 0xb3}},
    {"white", {0xff, 0xff, 0xff}},
    {"whitesmoke", {0xf5, 0xf5, 0xf5}},
    {"yellow", {0xff, 0xff, 0x00}},
    {"yellowgreen", {0x9a, 0xcd, 0x32}},
};

// Returns -1 for a non-hex character, so it serves both to validate and to convert.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits after "#": 3, 4, 6 or 8 of them, alpha last when present.
std::optional<std::array<std::uint8_t, 4>> hex_channels(std::string_view digits) {
  // All digits are checked first, so the conversions below never see -1. An empty string passes
  // this loop and is rejected by the size test.
  for (char c : digits)
    if (hex_digit(c) < 0) return std::nullopt;
  // Alpha defaults to 255 when only 3 or 6 digits are given.
  std::array<std::uint8_t, 4> out{0, 0, 0, 255};
  if (digits.size() == 3 || digits.size() == 4) {
    // Short form: each digit times 17 repeats it, e.g. 'a' = 10 gives 170 (0xaa). A fourth digit
    // lands in out[3] as alpha.
    for (std::size_t i = 0; i < digits.size(); ++i) out[i] = static_cast<std::uint8_t>(hex_digit(digits[i]) * 17);
  } else if (digits.size() == 6 || digits.size() == 8) {
    // Pairs of digits, e.g. "ff8000" gives 255, 128, 0. An eighth and seventh digit fill out[3].
    for (std::size_t i = 0; i < digits.size() / 2; ++i)
      out[i] = static_cast<std::uint8_t>(hex_digit(digits[2 * i]) * 16 + hex_digit(digits[2 * i + 1]));
  } else {
    return std::nullopt;
  }
  return out;
}

// Clamps, then rounds to nearest, e.g. 127.5 gives 128, -4 gives 0 and 300 gives 255.
std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// One numeric argument; percent records a trailing '%' so callers can scale it.
struct Argument {
  double value;
  bool percent;
};

// "(a, b, c)" or "(a b c / d)", numbers with an optional % or deg.
std::optional<std::vector<Argument>> function_arguments(std::string_view text) {
  // The text must be wrapped in parentheses. Callers trim space after the function name, so "rgb
  // (1,2,3)" reaches here as "(1,2,3)".
  if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
  Scanner s(text.substr(1, text.size() - 2));
  std::vector<Argument> args;
  s.skip_spaces();
  while (!s.at_end()) {
    const auto v = s.number();
    // A non-number ends the parse with no colour, as does a fifth number.
    if (!v || args.size() == 4) return std::nullopt;
    bool percent = false;
    if (s.peek() == '%') {
      percent = true;
      s.advance();
    } else if (s.rest().starts_with("deg")) {
      s.advance(3);
    }
    args.push_back({*v, percent});
    s.skip_spaces();
    // At most one ',' or '/' is taken between numbers, so "1 2 3", "1,2,3" and "1 2 3 / .5" all
    // give three or four arguments.
    if (s.peek() == ',' || s.peek() == '/') s.advance();
    s.skip_spaces();
  }
  // Fewer than three numbers is not a colour.
  if (args.size() < 3) return std::nullopt;
  return args;
}

// Without a fourth argument the colour is opaque. Otherwise a percentage is divided by 100 and the
// result clamped, e.g. 50% gives 0.5 and 2 gives 1.
float alpha_of(const std::vector<Argument>& args) {
  if (args.size() < 4) return 1;
  const double a = args[3].percent ? args[3].value / 100 : args[3].value;
  return static_cast<float>(std::clamp(a, 0.0, 1.0));
}

// h arrives at most one unit outside [0, 1], since callers add ±1/3 to a hue in [0, 1), so one
// wrap suffices. The result lies between m1 and m2, rising, flat at m2, then falling over the hue
// circle.
double hue_channel(double m1, double m2, double h) {
  if (h < 0) h += 1;
  if (h > 1) h -= 1;
  if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
  if (h * 2 < 1) return m2;
  if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
  return m1;
}

// ASCII-only lowercasing; +32 maps 'A'..'Z' to 'a'..'z' and leaves other bytes alone.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace

std::optional<CssColour> parse_colour_value(std::string_view text) {
  text = trim_spaces(text);
  // Hex is checked before lowercasing; hex_digit accepts both cases.
  if (text.starts_with('#')) {
    const auto c = hex_channels(text.substr(1));
    if (!c) return std::nullopt;
    // The alpha byte becomes a fraction, e.g. 0x80 gives about 0.502.
    return CssColour{{(*c)[0], (*c)[1], (*c)[2]}, (*c)[3] / 255.0f};
  }
  // The string_views taken from name below point into this string, which lives until the function
  // returns.
  const std::string name = lower(text);
  if (name == "transparent") return CssColour{{0, 0, 0}, 0};
  // "rgba" is tried before "rgb" because "rgba(" also starts with "rgb". Either name takes three
  // or four arguments. Once a prefix matches, a bad argument list means no colour and the name
  // table is not tried.
  for (std::string_view fn : {"rgba", "rgb"}) {
    if (!name.starts_with(fn)) continue;
    const auto args = function_arguments(trim_spaces(std::string_view(name).substr(fn.size())));
    if (!args) return std::nullopt;
    const auto channel = [&](int i) {
      // A percentage is scaled by 2.55, e.g. 50% gives 127.5, which rounds to 128.
      return to_byte((*args)[i].percent ? (*args)[i].value * 2.55 : (*args)[i].value);
    };
    return CssColour{{channel(0), channel(1), channel(2)}, alpha_of(*args)};
  }
  for (std::string_view fn : {"hsla", "hsl"}) {
    if (!name.starts_with(fn)) continue;
    const auto args = function_arguments(trim_spaces(std::string_view(name).substr(fn.size())));
    if (!args) return std::nullopt;
    // The hue is wrapped into [0, 1) even when negative, e.g. -120 gives fmod -120, +360 = 240,
    // then 240/360 ≈ 0.667. A percent flag on the hue is ignored.
    const double h = std::fmod(std::fmod((*args)[0].value, 360) + 360, 360) / 360;
    // Saturation and lightness are divided by 100 whether or not '%' was written, so "50" and
    // "50%" both give 0.5.
    const double s = std::clamp((*args)[1].value / 100, 0.0, 1.0), l = std::clamp((*args)[2].value / 100, 0.0, 1.0);
    // Worked example: s=1, l=0.5 gives m2 = 0.5 × 2 = 1 and m1 = 0.
    const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s, m1 = l * 2 - m2;
    const auto channel = [&](double shift) { return to_byte(hue_channel(m1, m2, h + shift) * 255); };
    // Red samples h+1/3, green h, blue h-1/3. For h=0 that gives hue_channel results m2, m1, m1,
    // so s=1, l=0.5 becomes 255, 0, 0.
    return CssColour{{channel(1.0 / 3), channel(0), channel(-1.0 / 3)}, alpha_of(*args)};
  }
  // lower_bound returns the first entry not less than name, so equality must still be checked.
  const auto it = std::lower_bound(std::begin(named_colours), std::end(named_colours), name,
                                   [](const Named& n, const std::string& key) { return n.name < key; });
  if (it == std::end(named_colours) || it->name != name) return std::nullopt;
  return CssColour{it->rgb, 1};
}

std::optional<core::Color> parse_css_colour(std::string_view text) {
  text = trim_white_space(text);
  // The size includes the '#', so only "#rgb" (4) or "#rrggbb" (7) pass; "#rgba" and "#rrggbbaa"
  // are rejected here.
  if (!text.starts_with('#') || (text.size() != 7 && text.size() != 4)) return std::nullopt;
  const auto c = hex_channels(text.substr(1));
  if (!c) return std::nullopt;
  // Bytes become 0..1 floats, e.g. 255 gives 1.
  return core::Color{(*c)[0] / 255.0f, (*c)[1] / 255.0f, (*c)[2] / 255.0f, 1};
}

}  // namespace morvanta::svg
