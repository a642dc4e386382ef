// Formula typesetting: the converter alone, cold typesetting through typst, and warm formulas
// read back from the disk cache. The typst runs need typst on PATH (make puts tools/ there).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "corpus.hpp"
#include "tex/formula.hpp"
#include "tex/latex.hpp"

namespace {

using namespace morvanta;

// Forty distinct formulas from across the corpus that typeset.
std::vector<std::string> forty_formulas() {
  std::vector<std::string> chosen;
  const auto lines = bench::corpus_lines();
  for (std::size_t i = 0; i < lines.size() && chosen.size() < 40; i += 10) {
    if (tex::latex_to_typst(lines[i])) chosen.push_back(lines[i]);
  }
  return chosen;
}

// A fresh cache folder for every cold round.
class ScratchTmp {
 public:
  ScratchTmp() {
    char pattern[] = "/tmp/morvanta-math-bench-XXXXXX";
    path_ = mkdtemp(pattern);
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~ScratchTmp() {
    unsetenv("TMPDIR");
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

void BM_ConvertCorpus(benchmark::State& state) {
  const auto lines = bench::corpus_lines();
  for (auto _ : state) {
    for (const auto& line : lines) benchmark::DoNotOptimize(tex::latex_to_typst(line));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_ConvertCorpus)->Unit(benchmark::kMillisecond);

// Forty formulas into an empty cache. The carried fonts are written into the cache folder once
// per machine, before the clock starts. `ahead` typesets them together first, as a render does
// with the formulas of its scenes; otherwise each is typeset by a typst run of its own.
void cold_forty(benchmark::State& state, bool ahead) {
  const auto formulas = forty_formulas();
  std::optional<ScratchTmp> tmp;
  for (auto _ : state) {
    state.PauseTiming();
    tmp.reset();
    tmp.emplace();
    if (!tex::formula("x", {1, 1, 1, 1})) state.SkipWithError("typst does not run");
    state.ResumeTiming();
    if (ahead) tex::typeset_ahead(formulas, tex::Expected::forgotten);
    for (const auto& latex : formulas) {
      if (!tex::formula(latex, {1, 1, 1, 1})) state.SkipWithError("a formula failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas.size()));
}
void BM_Cold40(benchmark::State& state) { cold_forty(state, true); }
void BM_Cold40OneRunEach(benchmark::State& state) { cold_forty(state, false); }
BENCHMARK(BM_Cold40)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_Cold40OneRunEach)->Unit(benchmark::kSecond)->Iterations(3);

// The same formulas again: one cache file read and one SVG import each.
void BM_WarmFromDisk(benchmark::State& state) {
  const auto formulas = forty_formulas();
  ScratchTmp tmp;
  for (const auto& latex : formulas) {
    if (!tex::formula(latex, {1, 1, 1, 1})) state.SkipWithError("a formula failed");
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tex::formula(formulas[next], {1, 1, 1, 1}));
    next = (next + 1) % formulas.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WarmFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace
