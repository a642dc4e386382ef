/*
 * Builds the Typst source that formulas are typeset from, either one formula per document or
 * several as pages of one, and derives a hexadecimal cache key from a document's text.
 */
#include "tex/document.hpp"

#include <charconv>

#include "tex/siphash.hpp"

namespace morvanta::tex {

namespace {

// Lines 1 to 10: the page setup and the helpers, the same for every formula.
void append_preamble(std::string& document) {
  document += "#set page(width: auto, height: auto, margin: 0pt, fill: none)\n";
  document += "\n";
  document += "#let textmath(body) = text(body)\n";
  document += "#let ";
  document += ROOT_HELPER;
  document += "(..args) = if args.pos().len() == 1 { math.sqrt(..args) } else { math.root(..args) }\n";
  document += "#let ";
  document += BOLD_HELPER;
  document += "(x) = math.bold(math.upright(x))\n";
  document += "#let negthinspace = h(-(3/18) * 1em)\n";
  document += "#let bmatrix(..args) = math.mat(delim: \"[\", ..args)\n";
  document += "#let pmatrix(..args) = math.mat(delim: \"(\", ..args)\n";
  document += "#let vmatrix(..args) = math.mat(delim: \"|\", ..args)\n";
  document += "#let Bmatrix(..args) = math.mat(delim: \"{\", ..args)\n";
}

// For example, markup x becomes a blank line, then "$ x $"; the spaces inside the dollars make
// Typst set it as display math.
void append_display(std::string& document, std::string_view markup) {
  document += "\n$ ";
  document += markup;
  document += " $\n";
}

}  // namespace

std::string typst_document(std::string_view markup) {
  std::string document;
  document.reserve(markup.size() + 600);
  append_preamble(document);
  append_display(document, markup);
  return document;
}

std::string typst_pages(std::span<const std::string> markups) {
  std::string document;
  append_preamble(document);
  for (std::size_t i = 0; i < markups.size(); ++i) {
    // A break goes only between formulas, so a single markup gives the same text as
    // typst_document.
    if (i > 0) document += "#pagebreak()\n";
    append_display(document, markups[i]);
  }
  return document;
}

std::string document_key(std::string_view document) {
  std::string bytes(document);
  // The appended byte is part of the hashed input, so the key differs from a plain hash of the
  // document.
  bytes += '\xff';
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, siphash13(bytes), 16).ptr;
  return std::string(hex, end);
}

}  // namespace morvanta::tex
