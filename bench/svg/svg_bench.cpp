// SVG import speed beside rsvg-convert's parsing and rendering of the same files, in CPU time
// (the machine may be shared, so wall time would mostly measure the neighbours).
//
//   build/bench/svg/svg_bench                     # the corpus of tests/svg and the 1 MB scatter
//   build/bench/svg/svg_bench FILE...
//   build/bench/svg/svg_bench --faithful [FILE...]  # the faithful import instead
//
// Ours is import_svg followed by import_svg_text, as a drawing is loaded, best of several runs;
// with --faithful, import_svg_faithful with labels measured at a fixed width per byte (drawing
// their glyph outlines is the text engine's cached work, not the import's).
// rsvg-convert runs as a process writing a PNG; its CPU time is shown whole and without the
// cost of starting it (measured on an empty drawing).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "svg/svg.hpp"

extern char** environ;

namespace {

double thread_seconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Best CPU time of one import, over enough runs to fill a tenth of a second.
double ours(const std::string& text, bool faithful) {
  const morvanta::svg::TextMeasure measure = [](std::string_view label, float size, morvanta::core::Face) {
    return 0.6f * size * static_cast<float>(label.size());
  };
  double best = 1e9, spent = 0;
  for (int run = 0; run < 1000 && (run < 3 || spent < 0.1); ++run) {
    const double start = thread_seconds();
    bool imported = true;
    if (faithful) {
      imported = morvanta::svg::import_svg_faithful(text, measure).has_value();
    } else {
      imported = morvanta::svg::import_svg(text).has_value();
      const auto labels = morvanta::svg::import_svg_text(text);
    }
    const double took = thread_seconds() - start;
    best = std::min(best, took), spent += took;
    if (!imported) return -1;
  }
  return best;
}

// Best CPU time (user and system) of rsvg-convert rendering the file to a PNG, over 3 runs.
double rsvg(const std::filesystem::path& file, const std::filesystem::path& png) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    std::vector<std::string> args = {"rsvg-convert", "-o", png.string(), file.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    best = std::min(best, usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + usage.ru_stime.tv_sec +
                              usage.ru_stime.tv_usec * 1e-6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path root = MORVANTA_SOURCE_DIR;
  std::vector<std::filesystem::path> files;
  bool faithful = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--faithful") {
      faithful = true;
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "tests/svg"))
      if (entry.path().extension() == ".svg") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    files.push_back(root / "bench/svg/scatter_1mb.svg");
  }
  const auto scratch = std::filesystem::temp_directory_path() / "svg_bench";
  std::filesystem::create_directories(scratch);
  const auto empty = scratch / "empty.svg", png = scratch / "out.png";
  std::ofstream(empty) << "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>";
  const double startup = rsvg(empty, png);
  std::printf("rsvg-convert start-up: %.2f ms CPU\n\n%-52s %10s %12s %12s %8s\n", startup * 1e3, "file", "ours ms",
              "rsvg ms", "rsvg-start", "ratio");
  double total_ours = 0, total_rsvg = 0, total_net = 0;
  for (const auto& file : files) {
    const std::string text = read(file);
    const double a = ours(text, faithful), b = rsvg(file, png);
    const double net = std::max(b - startup, 0.0);
    const std::string name = std::filesystem::relative(file, root).string();
    if (a < 0 || b < 0) {
      std::printf("%-52s %s\n", name.c_str(), a < 0 ? "import failed" : "rsvg-convert failed");
      continue;
    }
    total_ours += a, total_rsvg += b, total_net += net;
    std::printf("%-52s %10.3f %12.2f %12.2f %7.1f%%\n", name.c_str(), a * 1e3, b * 1e3, net * 1e3,
                net > 0 ? 100 * a / net : 0.0);
  }
  std::printf("\n%-52s %10.3f %12.2f %12.2f %7.1f%%\n", "total", total_ours * 1e3, total_rsvg * 1e3, total_net * 1e3,
              total_net > 0 ? 100 * total_ours / total_net : 0.0);
  std::filesystem::remove_all(scratch);
}
