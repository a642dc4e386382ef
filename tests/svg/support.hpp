#pragma once
// Small SVG documents and one-line text goldens of what they import to.
#include <sstream>
#include <string>
#include <string_view>

#include "svg/import.hpp"

namespace morvanta::svg {

inline std::string svg(std::string_view body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\">" + std::string(body) + "</svg>";
}

// One line per imported path, or the error described.
inline std::string imported(std::string_view text) {
  const auto paths = import_svg(text);
  if (!paths) return describe(paths.error());
  std::ostringstream out;
  for (const SvgPath& p : *paths) {
    if (&p != &paths->front()) out << '\n';
    PrintTo(p, &out);
  }
  return out.str();
}

}  // namespace morvanta::svg
