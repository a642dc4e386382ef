#pragma once
// Where an element's style properties come from: presentation attributes, then style sheet
// rules by specificity and order, then its `style` attribute.
#include <array>
#include <bitset>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace morvanta::svg {

enum class Property : std::uint8_t {
  Fill,
  FillOpacity,
  FillRule,
  Stroke,
  StrokeOpacity,
  StrokeWidth,
  Opacity,
  Visibility,
  Display,
  Color,
  FontSize,
  MarkerStart,
  MarkerMid,
  MarkerEnd,
  StopColor,
  StopOpacity,
  // Read only in the faithful mode.
  StrokeDasharray,
  StrokeDashoffset,
  StrokeLinecap,
  StrokeLinejoin,
  StrokeMiterlimit,
  FontWeight,
  Font,
  FontFamily,
  TextAnchor,
};
inline constexpr std::size_t property_count = 25;

// The values an element declares itself, trimmed, without "!important". They point into the
// document or the style sheet, which outlive them.
struct Declared {
  std::array<std::string_view, property_count> values;
  std::bitset<property_count> present;

  const std::string_view* get(Property p) const {
    const auto i = static_cast<std::size_t>(p);
    return present[i] ? &values[i] : nullptr;
  }
  void set(Property p, std::string_view value);
  // Sets the property of that name, if it is one we read; "marker" sets all three markers.
  void declare(std::string_view name, std::string_view value);
};

// An element's local name, without a namespace prefix.
std::string_view local_name(const pugi::xml_node& node);
std::string_view local_name(const pugi::xml_attribute& attribute);

class StyleSheet {
 public:
  // Adds the rules of one `style` element's text. Rules whose selector is more than a type,
  // classes and an id (descendants, attributes, pseudo-classes) are skipped.
  void add(std::string_view css);
  bool empty() const { return rules_.empty(); }

  Declared declared(const pugi::xml_node& element) const;

 private:
  struct Selector {
    std::string type;  // empty or "*": any
    std::vector<std::string> classes;
    std::string id;
    int specificity = 0;
  };
  struct Rule {
    Selector selector;
    std::size_t order = 0;
    std::vector<std::pair<std::string, std::string>> declarations;  // names we read
  };
  static bool matches(const Selector& selector, const pugi::xml_node& element);

  std::vector<Rule> rules_;  // sorted by specificity, then order
};

}  // namespace morvanta::svg
