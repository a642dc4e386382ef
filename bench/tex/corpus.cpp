/*
 * Reads the formula corpus into memory, one string per line, from the given path or the configured
 * default.
 */
#include "corpus.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace morvanta::bench {

std::vector<std::string> corpus_lines(const std::string& path) {
  const std::string file = path.empty() ? std::string(MORVANTA_CORPUS) : path;
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "cannot read the corpus %s\n", file.c_str());
    std::exit(2);
  }
  std::vector<std::string> lines;
  // Lines keep their text without the newline, and an empty line stays as an empty entry.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace morvanta::bench
