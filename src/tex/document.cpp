#include "tex/document.hpp"

#include <charconv>

#include "tex/siphash.hpp"

namespace morvanta::tex {

std::string typst_document(std::string_view markup) {
  std::string document;
  document.reserve(markup.size() + 600);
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
  document += "\n$ ";
  document += markup;
  document += " $\n";
  return document;
}

std::string document_key(std::string_view document) {
  std::string bytes(document);
  bytes += '\xff';
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, siphash13(bytes), 16).ptr;
  return std::string(hex, end);
}

}  // namespace morvanta::tex
