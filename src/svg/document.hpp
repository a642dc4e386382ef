#pragma once
// The parsed XML with what every stage of normalising looks things up in.
#include <expected>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "svg/style.hpp"
#include "svg/tree.hpp"

namespace morvanta::svg {

struct SvgDocument {
  pugi::xml_document xml;
  pugi::xml_node root;                                       // the outermost `svg` element
  std::unordered_map<std::string_view, pugi::xml_node> ids;  // first element with each id
  StyleSheet sheet;

  // The element a "#id" reference names; none for anything else (other files, data: URLs).
  pugi::xml_node target(std::string_view reference) const;
};

// Where the parser stopped, for its message: "line 3, column 7".
std::string position_of(std::string_view text, std::ptrdiff_t offset);

// Parses the text and indexes it; the failure is the parser's message with its position.
std::expected<void, std::string> load_document(SvgDocument& document, std::string_view svg_text);

// The paint a fill or stroke value names, with the alpha its colour carries. `current_colour`
// is the element's `color`, for currentColor. None for "none", for a reference to nothing
// without a fallback colour, and for anything that is not a paint.
struct ResolvedPaint {
  Paint paint;
  float alpha = 1;
};
std::optional<ResolvedPaint> resolve_paint(const SvgDocument& document, std::string_view value,
                                           std::string_view current_colour);

// Whether a value is a paint at all; others are ignored as if not declared.
bool valid_paint(std::string_view value);

// "url(#id)" at the start of a value: the reference text and what follows it.
std::optional<std::pair<std::string_view, std::string_view>> url_reference(std::string_view value);

}  // namespace morvanta::svg
