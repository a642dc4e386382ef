/*
 * Gathers an element's declared presentation values from three sources, in rising priority: its
 * unprefixed attributes, the matching stylesheet rules, and its style attribute. A later
 * declaration overwrites an earlier one. The stylesheet keeps only rules whose selectors chain an
 * optional type or * with classes and ids, kept in ascending specificity and then source order;
 * at-rules and other selectors are dropped. Only the properties property_named lists, plus the
 * marker shorthand, are kept.
 */
#include "svg/style.hpp"

#include <algorithm>
#include <optional>

#include "svg/syntax.hpp"

namespace morvanta::svg {

namespace {

// Exact, case-sensitive lookup. An unknown name gives none, which makes declare and
// StyleSheet::add drop the declaration.
std::optional<Property> property_named(std::string_view name) {
  static constexpr std::pair<std::string_view, Property> names[] = {
      {"fill", Property::Fill},
      {"fill-opacity", Property::FillOpacity},
      {"fill-rule", Property::FillRule},
      {"stroke", Property::Stroke},
      {"stroke-opacity", Property::StrokeOpacity},
      {"stroke-width", Property::StrokeWidth},
      {"opacity", Property::Opacity},
      {"visibility", Property::Visibility},
      {"display", Property::Display},
      {"color", Property::Color},
      {"font-size", Property::FontSize},
      {"marker-start", Property::MarkerStart},
      {"marker-mid", Property::MarkerMid},
      {"marker-end", Property::MarkerEnd},
      {"stop-color", Property::StopColor},
      {"stop-opacity", Property::StopOpacity},
      {"stroke-dasharray", Property::StrokeDasharray},
      {"stroke-dashoffset", Property::StrokeDashoffset},
      {"stroke-linecap", Property::StrokeLinecap},
      {"stroke-linejoin", Property::StrokeLinejoin},
      {"stroke-miterlimit", Property::StrokeMiterlimit},
      {"font-weight", Property::FontWeight},
      {"font", Property::Font},
      {"font-family", Property::FontFamily},
      {"text-anchor", Property::TextAnchor},
  };
  for (const auto& [n, p] : names)
    if (n == name) return p;
  return std::nullopt;
}

// Calls `add(name, value)` for each declaration of "name: value; ...".
template <class Add>
void each_declaration(std::string_view text, Add add) {
  // Splits on every ';', including those inside quotes. Items with no ':' are skipped, and each
  // value is cut at its first '!', so "fill: red !important; stroke" gives only ("fill", "red")
  // and importance has no effect.
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view item = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = trim_spaces(item.substr(0, colon));
    std::string_view value = trim_spaces(item.substr(colon + 1));
    if (const std::size_t bang = value.find('!'); bang != std::string_view::npos)
      value = trim_spaces(value.substr(0, bang));
    add(name, value);
  }
}

std::string strip_comments(std::string_view css) {
  std::string out;
  out.reserve(css.size());
  while (!css.empty()) {
    const std::size_t open = css.find("/*");
    out.append(css.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = css.find("*/", open + 2);
    if (close == std::string_view::npos) break;
    css.remove_prefix(close + 2);
  }
  return out;
}

// Bytes at or above 0x80 count as name characters, so UTF-8 names stay whole.
bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

// A later call for the same property replaces the value; present marks which properties were
// declared.
void Declared::set(Property p, std::string_view value) {
  const auto i = static_cast<std::size_t>(p);
  values[i] = value;
  present.set(i);
}

void Declared::declare(std::string_view name, std::string_view value) {
  // The marker shorthand sets all three marker properties to one value.
  if (name == "marker") {
    for (Property p : {Property::MarkerStart, Property::MarkerMid, Property::MarkerEnd}) set(p, value);
  } else if (const auto p = property_named(name)) {
    set(*p, value);
  }
}

// Drops any prefix up to the first colon: "svg:rect" gives "rect" and "xlink:href" gives "href".
std::string_view local_name(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view local_name(const pugi::xml_attribute& attribute) {
  const std::string_view name = attribute.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// rules_ keeps growing across calls and is re-sorted at the end of each call.
void StyleSheet::add(std::string_view css_text) {
  const std::string css = strip_comments(css_text);
  std::string_view rest = css;
  while (true) {
    const std::size_t open = rest.find('{');
    if (open == std::string_view::npos) break;
    const std::string_view prelude = trim_spaces(rest.substr(0, open));
    // Skip the block, nested ones (@media) included.
    std::size_t depth = 0, close = open;
    // depth counts braces, so a nested block ends with its outer one. If the braces are
    // unbalanced, close runs to the end and the body takes the rest of the text.
    for (; close < rest.size(); ++close) {
      if (rest[close] == '{') ++depth;
      if (rest[close] == '}' && --depth == 0) break;
    }
    const std::string_view body = rest.substr(open + 1, close - std::min(close, open + 1));
    rest.remove_prefix(std::min(close + 1, rest.size()));
    if (prelude.starts_with('@')) continue;
    std::vector<std::pair<std::string, std::string>> declarations;
    each_declaration(body, [&](std::string_view name, std::string_view value) {
      if (name == "marker" || property_named(name)) declarations.emplace_back(std::string(name), std::string(value));
    });
    // A rule with no declaration this code reads adds nothing.
    if (declarations.empty()) continue;
    std::string_view selectors = prelude;
    // Each comma-separated selector becomes its own rule, with a copy of the declarations.
    while (true) {
      const std::size_t comma = std::min(selectors.find(','), selectors.size());
      const std::string_view text = trim_spaces(selectors.substr(0, comma));
      Selector sel;
      bool simple = !text.empty();
      std::size_t i = 0;
      const auto word = [&] {
        const std::size_t start = i;
        while (i < text.size() && name_char(text[i])) ++i;
        return std::string(text.substr(start, i - start));
      };
      // Specificity counts 1 for a type, 10 per class and 100 per id: "rect.a.b" is 21, "#x" is
      // 100 and "*" is 0.
      if (i < text.size() && text[i] == '*') {
        sel.type = "*";
        ++i;
      } else {
        sel.type = word();
        if (!sel.type.empty()) sel.specificity += 1;
      }
      while (simple && i < text.size()) {
        const char kind = text[i++];
        const std::string name = word();
        // Any other character, such as a space, '>', ':' or '[', marks the selector as unsupported
        // and it is skipped.
        if (name.empty() || (kind != '.' && kind != '#')) {
          simple = false;
        } else if (kind == '.') {
          sel.classes.push_back(name);
          sel.specificity += 10;
        } else {
          sel.id = name;
          sel.specificity += 100;
        }
      }
      // order is the rule's position when it was added, rising across calls, and breaks ties
      // between equal specificities.
      if (simple) rules_.push_back({std::move(sel), rules_.size(), declarations});
      if (comma >= selectors.size()) break;
      selectors.remove_prefix(comma + 1);
    }
  }
  // In declared(), a more specific rule, or the later rule on a tie, is applied last and wins.
  std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) {
    return a.selector.specificity != b.selector.specificity ? a.selector.specificity < b.selector.specificity
                                                            : a.order < b.order;
  });
}

bool StyleSheet::matches(const Selector& sel, const pugi::xml_node& element) {
  // An empty type or * matches any element; otherwise the type must equal the element's local
  // name.
  if (!sel.type.empty() && sel.type != "*" && local_name(element) != sel.type) return false;
  if (!sel.id.empty() && sel.id != element.attribute("id").value()) return false;
  if (sel.classes.empty()) return true;
  const std::string_view classes = element.attribute("class").value();
  // Each wanted class must equal one of the whitespace-separated tokens of the class attribute.
  return std::all_of(sel.classes.begin(), sel.classes.end(), [&](const std::string& wanted) {
    Scanner s(classes);
    while (true) {
      s.skip_spaces();
      if (s.at_end()) return false;
      const std::size_t start = s.position();
      while (!s.at_end() && !is_svg_space(s.peek())) s.advance();
      if (classes.substr(start, s.position() - start) == wanted) return true;
    }
  });
}

Declared StyleSheet::declared(const pugi::xml_node& element) const {
  Declared out;
  for (const pugi::xml_attribute& a : element.attributes()) {
    // Prefixed names such as xlink:href are skipped. Other attributes, class and style included,
    // go to declare, which ignores names it does not know.
    if (std::string_view(a.name()).find(':') != std::string_view::npos) continue;
    out.declare(a.name(), trim_spaces(a.value()));
  }
  for (const Rule& rule : rules_)
    if (matches(rule.selector, element))
      for (const auto& [name, value] : rule.declarations) out.declare(name, value);
  each_declaration(element.attribute("style").value(),
                   [&](std::string_view name, std::string_view value) { out.declare(name, value); });
  return out;
}

}  // namespace morvanta::svg
