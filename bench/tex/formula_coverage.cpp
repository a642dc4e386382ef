// Typesets every formula of a corpus through formula() and reports how many typeset, with the
// failures grouped by what went wrong. Usage: formula_coverage [CORPUS] [--list]
// --list also prints, per line, its number and the typeset SVG in the cache (for a contact
// sheet) or the failure.
#include <cstdio>
#include <map>
#include <string>

#include "corpus.hpp"
#include "tex/document.hpp"
#include "tex/formula.hpp"
#include "tex/latex.hpp"
#include "tex/typst.hpp"

namespace {

using namespace morvanta;

// The failure without the parts that differ from formula to formula: the place of a
// converter message, the details after typst's first line.
std::string group_of(const svg::FormulaError& error) {
  std::string text = svg::text_of(error);
  if (const auto at = text.find(" at character "); at != std::string::npos) text.resize(at);
  if (const auto line = text.find('\n'); line != std::string::npos) text.resize(line);
  static constexpr const char* names[] = {"LatexConvert", "TypstSpawn", "TypstCompile", "Svg", "SvgText"};
  return std::string(names[error.index()]) + ": " + text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--list") {
      list = true;
    } else {
      path = arg;
    }
  }
  const auto lines = bench::corpus_lines(path);
  std::map<std::string, std::vector<std::size_t>> failures;
  std::size_t typeset = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto block = tex::formula(lines[i], {1, 1, 1, 1});
    if (block) {
      ++typeset;
      if (list) {
        const auto markup = tex::latex_to_typst(lines[i]);
        std::printf("%zu\tok\t%s.svg\n", i + 1, tex::document_key(tex::typst_document(*markup)).c_str());
      }
      continue;
    }
    failures[group_of(block.error())].push_back(i + 1);
    if (list) std::printf("%zu\tfailed\t%s\n", i + 1, svg::describe(block.error()).c_str());
  }
  std::printf("typeset %zu of %zu (%.1f %%)\n", typeset, lines.size(), 100.0 * double(typeset) / double(lines.size()));
  for (const auto& [group, numbers] : failures) {
    std::printf("%3zu  %s  (lines", numbers.size(), group.c_str());
    for (const auto n : numbers) std::printf(" %zu", n);
    std::printf(")\n");
  }
  return typeset == lines.size() ? 0 : 1;
}
