/*
 * Loads SVG text into an SvgDocument and resolves fill and stroke values against it. load_document
 * parses with pugixml and checks that the root is svg. It then walks every element depth-first in
 * document order, recording the first element for each id and passing the text of each style
 * element to the document's sheet. target() looks references up in the ids map that load_document
 * fills. resolve_paint handles none, url(#id) references to gradients or patterns with an optional
 * fallback colour, and plain colours. colour_paint expands currentColor, and stops_of reads a
 * gradient's stops from its own children or along its href chain.
 */
#include "svg/document.hpp"

#include <algorithm>
#include <vector>

#include "svg/colour.hpp"
#include "svg/syntax.hpp"

namespace morvanta::svg {

pugi::xml_node SvgDocument::target(std::string_view reference) const {
  reference = trim_spaces(reference);
  // Only same-document "#id" references resolve. A bare "#" looks up an empty id, which the index
  // never holds.
  if (!reference.starts_with('#')) return {};
  const auto it = ids.find(reference.substr(1));
  return it == ids.end() ? pugi::xml_node{} : it->second;
}

std::string position_of(std::string_view text, std::ptrdiff_t offset) {
  // The offset is clamped into the text, so one past the end reports the last position.
  const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
  const auto line = std::count(text.begin(), end, '\n') + 1;
  const auto line_start = std::find(std::make_reverse_iterator(end), text.rend(), '\n').base();
  return "line " + std::to_string(line) + ", column " + std::to_string(end - line_start + 1);
}

std::expected<void, std::string> load_document(SvgDocument& doc, std::string_view text) {
  // Custom entities are never expanded and a DOCTYPE is skipped, so a document cannot grow
  // itself while it is parsed.
  const pugi::xml_parse_result parsed =
      doc.xml.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) return std::unexpected(std::string(parsed.description()) + " at " + position_of(text, parsed.offset));
  // root is set before the name check, so a rejected document still has its XML and root filled
  // in.
  doc.root = doc.xml.document_element();
  if (local_name(doc.root) != "svg")
    return std::unexpected("the document's root element is <" + std::string(doc.root.name()) + ">, not <svg>");
  // An explicit stack: nesting depth is the author's to choose.
  std::vector<pugi::xml_node> stack{doc.root};
  while (!stack.empty()) {
    const pugi::xml_node node = stack.back();
    // Children are pushed last to first, so the first child pops first and elements are visited in
    // document order.
    stack.pop_back();
    // Because of that order, try_emplace keeps the earliest element for a repeated id. The keys
    // view attribute text held by doc.xml.
    if (const std::string_view id = node.attribute("id").value(); !id.empty()) doc.ids.try_emplace(id, node);
    if (local_name(node) == "style") {
      // Text and CDATA children are joined so the sheet is added as one string.
      std::string css;
      for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) css += child.value();
      doc.sheet.add(css);
    }
    for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
      if (child.type() == pugi::node_element) stack.push_back(child);
  }
  return {};
}

// The first ')' ends the reference and matching quotes are stripped, e.g. "url('#g') red" gives
// "#g" and "red".
std::optional<std::pair<std::string_view, std::string_view>> url_reference(std::string_view value) {
  value = trim_spaces(value);
  if (!value.starts_with("url(")) return std::nullopt;
  const std::size_t close = value.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view reference = trim_spaces(value.substr(4, close - 4));
  if (reference.size() >= 2 && (reference.front() == '"' || reference.front() == '\'') &&
      reference.back() == reference.front())
    reference = reference.substr(1, reference.size() - 2);
  return std::pair{reference, trim_spaces(value.substr(close + 1))};
}

namespace {

std::optional<ResolvedPaint> colour_paint(std::string_view value, std::string_view current_colour) {
  if (value == "currentColor" || value == "currentcolor") {
    // currentColor whose current colour is itself currentColor yields no paint, rather than
    // recursing.
    if (value == current_colour) return std::nullopt;
    // An empty current colour means black. The inner call passes "black" as its own current
    // colour, so the recursion ends there.
    return colour_paint(current_colour.empty() ? std::string_view("black") : current_colour, "black");
  }
  const auto c = parse_colour_value(value);
  if (!c) return std::nullopt;
  return ResolvedPaint{c->rgb, c->alpha};
}

// The stops of a gradient, taken from the first gradient along its `href` chain that has any.
std::vector<GradientStop> stops_of(const SvgDocument& doc, pugi::xml_node gradient) {
  // The 32-hop limit ends href cycles between gradients.
  for (int hops = 0; gradient && hops < 32; ++hops) {
    std::vector<GradientStop> stops;
    for (const pugi::xml_node& child : gradient.children()) {
      if (child.type() != pugi::node_element || local_name(child) != "stop") continue;
      const Declared d = doc.sheet.declared(child);
      GradientStop stop;
      std::string_view offset = trim_spaces(child.attribute("offset").value());
      const bool percent = offset.ends_with('%');
      if (percent) offset.remove_suffix(1);
      // A '%' offset is divided by 100, and an unparsable one counts as 0.
      const double at = parse_number(offset).value_or(0) / (percent ? 100 : 1);
      stop.offset = static_cast<float>(std::clamp(at, 0.0, 1.0));
      // Offsets are kept non-decreasing, e.g. 0.5 followed by 0.3 becomes 0.5, 0.5.
      if (!stops.empty()) stop.offset = std::max(stop.offset, stops.back().offset);
      const std::string_view* colour = d.get(Property::StopColor);
      const std::string_view* current = d.get(Property::Color);
      const auto paint = colour_paint(colour ? *colour : "black", current ? *current : "black");
      // An invalid stop colour falls back to an opaque default Rgb8.
      const ResolvedPaint resolved = paint ? *paint : ResolvedPaint{Rgb8{}, 1};
      // colour_paint only builds colour paints, so this get always finds an Rgb8.
      stop.colour = std::get<Rgb8>(resolved.paint);
      const std::string_view* opacity = d.get(Property::StopOpacity);
      const double o = opacity ? parse_number(*opacity).value_or(1) : 1;
      // stop-opacity multiplies the colour's own alpha, e.g. 0.5 with an rgba alpha of 0.5 gives
      // 0.25.
      stop.opacity = static_cast<float>(std::clamp(o, 0.0, 1.0)) * resolved.alpha;
      stops.push_back(stop);
    }
    // The first gradient in the chain with any stop wins. Otherwise the attribute whose local name
    // is href is followed, so a prefixed one such as xlink:href counts too.
    if (!stops.empty()) return stops;
    const pugi::xml_attribute href = [&] {
      for (const pugi::xml_attribute& a : gradient.attributes())
        if (local_name(a) == "href") return a;
      return pugi::xml_attribute{};
    }();
    const pugi::xml_node next = doc.target(href.value());
    const std::string_view kind = local_name(next);
    // A target that is not a gradient ends the chain with no stops.
    gradient = kind == "linearGradient" || kind == "radialGradient" ? next : pugi::xml_node{};
  }
  return {};
}

}  // namespace

bool valid_paint(std::string_view value) {
  value = trim_spaces(value);
  return value == "none" || value == "currentColor" || value == "currentcolor" || url_reference(value) ||
         parse_colour_value(value);
}

std::optional<ResolvedPaint> resolve_paint(const SvgDocument& doc, std::string_view value,
                                           std::string_view current_colour) {
  value = trim_spaces(value);
  if (value == "none") return std::nullopt;
  if (const auto url = url_reference(value)) {
    const pugi::xml_node element = doc.target(url->first);
    const std::string_view kind = local_name(element);
    if (kind == "linearGradient" || kind == "radialGradient")
      return ResolvedPaint{SvgGradient{kind == "radialGradient", stops_of(doc, element)}, 1};
    if (kind == "pattern") return ResolvedPaint{SvgPattern{}, 1};
    // A reference to anything else uses the colour written after the url(), if any.
    if (url->second.empty() || url->second == "none") return std::nullopt;
    return colour_paint(url->second, current_colour);
  }
  return colour_paint(value, current_colour);
}

}  // namespace morvanta::svg
