/*
 * Reads the text labels from the raw XML instead of the normalised tree. import_svg_text parses
 * with pugixml, refuses document type declarations, then walks the nodes in document order with an
 * explicit stack. On the way down it carries an Inheritance holding the nearest x, y, font-size,
 * fill and text-anchor values and whether a transform has been seen. All character data is
 * gathered into one stream, and each text element records where its content starts and ends in
 * that stream. The labels are then trimmed, checked against what cannot be redrawn, and filled in
 * with defaults.
 */
#include "svg/labels.hpp"

#include <charconv>
#include <limits>

#include "core/quoted.hpp"
#include "svg/colour.hpp"
#include "svg/document.hpp"
#include "svg/style.hpp"
#include "svg/syntax.hpp"

namespace morvanta::svg {

namespace {

// The number an attribute value starts with: its longest prefix of 0-9, "-" and "." read as
// a decimal, or none.
std::optional<float> leading_decimal(std::string_view text) {
  std::size_t end = 0;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '-' || text[end] == '.')) ++end;
  if (end == 0) return std::nullopt;
  float value = 0;
  // Only the prefix is read, so "12.5px" gives 12.5; in "1-2" the parse stops at the "-" before
  // the prefix ends, so the result is none.
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + end, value, std::chars_format::fixed);
  if (stop != text.data() + end) return std::nullopt;
  // Out of range leaves `value` as it was, so the result is decided from the digits: any non-zero
  // digit before the point means infinity, otherwise the value is too small and becomes zero. The
  // sign is kept.
  if (ec == std::errc::result_out_of_range) {
    // Too many digits for a float: infinite, or zero when all of them are after the point.
    const std::string_view digits = text.substr(0, end);
    const bool large = digits.substr(0, digits.find('.')).find_first_of("123456789") != std::string_view::npos;
    value = large ? std::numeric_limits<float>::infinity() : 0.0f;
    if (digits.starts_with('-')) value = -value;
  } else if (ec != std::errc{}) {
    return std::nullopt;
  }
  return value;
}

// What a label inherits, gathered on the way down so that deep documents cost one pass:
// the nearest value of each attribute the label reads, and whether anything turns it.
struct Inheritance {
  // Pointers into the parsed document's attribute values; they stay valid only while that document
  // lives.
  const char* x = nullptr;
  const char* y = nullptr;
  const char* font_size = nullptr;
  const char* fill = nullptr;
  const char* anchor = nullptr;
  // Stays set once any element on the way down has a transform.
  bool turned = false;

  Inheritance below(const pugi::xml_node& element) const {
    // Starts from the ancestors' values, so an attribute on this element replaces them and any it
    // lacks are inherited.
    Inheritance out = *this;
    for (const pugi::xml_attribute& a : element.attributes()) {
      const std::string_view name = local_name(a);
      if (name == "x")
        out.x = a.value();
      else if (name == "y")
        out.y = a.value();
      else if (name == "font-size")
        out.font_size = a.value();
      else if (name == "fill")
        out.fill = a.value();
      else if (name == "text-anchor")
        out.anchor = a.value();
      else if (name == "transform")
        out.turned = true;
    }
    return out;
  }
};

std::optional<float> number_in(const char* value) {
  return value ? leading_decimal(trim_white_space(value)) : std::nullopt;
}

}  // namespace

std::optional<std::string> inherited_str(const pugi::xml_node& element, std::string_view name) {
  // Climbs only through element nodes, so the search stops at the document node.
  for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent())
    for (const pugi::xml_attribute& a : node.attributes())
      if (local_name(a) == name) return std::string(trim_white_space(a.value()));
  return std::nullopt;
}

std::optional<float> inherited(const pugi::xml_node& element, std::string_view name) {
  const auto text = inherited_str(element, name);
  return text ? leading_decimal(*text) : std::nullopt;
}

std::expected<std::vector<SvgText>, FormulaError> import_svg_text(std::string_view svg_text) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(svg_text.data(), svg_text.size(),
                      pugi::parse_default | pugi::parse_doctype | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!parsed)
    return std::unexpected(
        formula_error::Svg{std::string(parsed.description()) + " at " + position_of(svg_text, parsed.offset)});
  // parse_doctype keeps declarations as nodes so they can be found and refused; only the
  // document's top-level children are checked.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_doctype)
      return std::unexpected(formula_error::Svg{"document type declarations are not allowed, found one at " +
                                                position_of(svg_text, n.offset_debug())});
  if (!doc.document_element()) return std::unexpected(formula_error::Svg{"No document element found"});
  // One walk in document order gathers all character data into one stream; a label's content
  // is the stretch of that stream between entering and leaving its element.
  struct Slot {
    std::size_t start, end;
    Inheritance inheritance;
  };
  std::vector<Slot> slots;
  std::string stream;
  bool laid_out = false;
  struct Step {
    pugi::xml_node node;
    Inheritance above;
    std::size_t leaving = 0;  // 1 + the slot of a text element being left
  };
  // A stack is last in, first out, so children are pushed last to first and the first child is
  // visited first, which keeps the stream in document order.
  std::vector<Step> stack{{doc.document_element(), Inheritance{}, 0}};
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    // This marker was pushed before the text element's children, so it is popped after all of them
    // and closes the label's stretch of the stream.
    if (step.leaving) {
      slots[step.leaving - 1].end = stream.size();
      continue;
    }
    const pugi::xml_node n = step.node;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
      // parse_ws_pcdata keeps character data that is only white space, so spacing between runs
      // survives in the stream.
      stream += n.value();
      continue;
    }
    if (n.type() != pugi::node_element) continue;
    const std::string_view name = local_name(n);
    // tspan or textPath anywhere in the document, even outside a label, fails the whole import
    // after the walk.
    laid_out = laid_out || name == "tspan" || name == "textPath";
    const Inheritance here = step.above.below(n);
    if (name == "text") {
      // A text element inside another gets its own slot, and its characters also fall within the
      // outer element's stretch.
      slots.push_back({stream.size(), stream.size(), here});
      stack.push_back({n, here, slots.size()});
    }
    for (pugi::xml_node child = n.last_child(); child; child = child.previous_sibling())
      stack.push_back({child, here, 0});
  }
  if (laid_out)
    return std::unexpected(formula_error::SvgText{
        "this SVG lays out text in a way Morvanta cannot read (tspan or textPath) — export it with text converted "
        "to outlines"});
  std::vector<SvgText> labels;
  for (const Slot& slot : slots) {
    const std::string_view label = trim_white_space(std::string_view(stream).substr(slot.start, slot.end - slot.start));
    // Labels that are empty after trimming are skipped before the transform check, so a turned
    // empty label causes no error.
    if (label.empty()) continue;
    const Inheritance& here = slot.inheritance;
    if (here.turned)
      return std::unexpected(formula_error::SvgText{"this SVG turns the label " + core::quoted(label) +
                                                    ", and Morvanta cannot draw turned text — export it with text "
                                                    "converted to outlines"});
    SvgText out;
    out.text = std::string(label);
    // Missing or unreadable values fall back to x = 0, y = 0, size 16 and anchor "start".
    out.x = number_in(here.x).value_or(0);
    out.y = number_in(here.y).value_or(0);
    out.font_size = number_in(here.font_size).value_or(16);
    // A fill that does not parse as a CSS colour leaves the label with no colour.
    out.fill = here.fill ? parse_css_colour(here.fill) : std::nullopt;
    out.anchor = here.anchor ? std::string(trim_white_space(here.anchor)) : "start";
    labels.push_back(std::move(out));
  }
  return labels;
}

void PrintTo(const SvgText& t, std::ostream* os) {
  *os << core::quoted(t.text) << " " << t.anchor << " at (" << t.x << ", " << t.y << ") size " << t.font_size;
  if (t.fill) *os << " rgb(" << t.fill->r << ' ' << t.fill->g << ' ' << t.fill->b << ')';
}

}  // namespace morvanta::svg
