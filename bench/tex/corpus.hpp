#pragma once
// The corpus file: one LaTeX formula per line.
#include <string>
#include <vector>

namespace morvanta::bench {

// The lines of `path`, or of the configured corpus when `path` is empty; exits with a message
// when the file cannot be read.
std::vector<std::string> corpus_lines(const std::string& path = {});

}  // namespace morvanta::bench
