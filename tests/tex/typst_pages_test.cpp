#include <gtest/gtest.h>

#include <algorithm>

#include "support.hpp"
#include "tex/document.hpp"
#include "tex/latex.hpp"
#include "tex/typst.hpp"

namespace morvanta::tex {
namespace {

using testing::FakeTypst;
using testing::ScopedVariable;
using testing::ScratchDir;

using Results = std::vector<std::expected<std::string, svg::FormulaError>>;

std::vector<std::string> converted(std::initializer_list<std::string_view> latex) {
  std::vector<std::string> markups;
  for (const std::string_view text : latex) markups.push_back(*latex_to_typst(text));
  return markups;
}

// What typst_compile gives for each document alone, typeset in a cache of its own.
Results one_by_one(const std::vector<std::string>& markups) {
  ScratchDir tmp;
  ScopedVariable tmpdir("TMPDIR", tmp.path().string());
  Results results;
  for (const std::string& markup : markups) results.push_back(typst_compile(typst_document(markup)));
  return results;
}

// The files of the cache folder, fonts aside.
std::vector<std::string> cache_files(const std::filesystem::path& cache) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(cache))
    if (entry.path().filename() != "fonts") names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

class TypstCompileAll : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::typst_on_path()) GTEST_SKIP() << "typst is not on PATH";
  }
  ScratchDir tmp;
  ScopedVariable tmpdir{"TMPDIR", tmp.path().string()};
  std::filesystem::path cache = tmp.path() / "morvanta-math";
};

// Each page of a shared run is, byte for byte, the SVG of the formula's own run, and lands in
// the cache under the formula's own key; forty formulas make more than one run on a machine
// with more than one core.
TEST_F(TypstCompileAll, PagesAreTheFormulasOwnSvgs) {
  std::vector<std::string> markups = converted({
      "x^2_i + f''(x)",
      "\\frac{a}{b} + \\sqrt[3]{x}",
      "\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}",
      "\\begin{cases} 1 & x > 0 \\\\ 0 & \\text{else} \\end{cases}",
      "\\text{汉字 ភាសា} \\mathbb{R}",
      "\\textcolor{blue}{y} \\colorbox{green}{z}",
      "\\sum_{i=1}^n i",
      "x^2_i + f''(x)",  // the same formula twice: one page
  });
  for (int i = 0; i < 32; ++i) markups.push_back("x_(" + std::to_string(i) + ")");
  const Results together = typst_compile_all(markups);
  const Results alone = one_by_one(markups);
  ASSERT_EQ(together.size(), markups.size());
  std::vector<std::string> expected_files;
  for (std::size_t i = 0; i < markups.size(); ++i) {
    SCOPED_TRACE(markups[i]);
    ASSERT_TRUE(together[i]) << svg::describe(together[i].error());
    EXPECT_EQ(together[i], alone[i]);
    const std::string key = document_key(typst_document(markups[i]));
    EXPECT_EQ(testing::read_text(cache / (key + ".svg")), *together[i]);
    EXPECT_EQ(testing::read_text(cache / (key + ".typ")), typst_document(markups[i]));
    expected_files.push_back(key + ".svg");
    expected_files.push_back(key + ".typ");
  }
  std::ranges::sort(expected_files);
  expected_files.erase(std::ranges::unique(expected_files).begin(), expected_files.end());
  EXPECT_EQ(cache_files(cache), expected_files);  // no page is left behind under another name
}

// A formula typst refuses fails with the message of its own run; its neighbours still typeset.
TEST_F(TypstCompileAll, ARefusedFormulaFailsAsItDoesAlone) {
  const std::vector<std::string> markups = {"a + b", "x + #panic(\"refused\")", "c^2", "d/e", "f_1"};
  const Results together = typst_compile_all(markups);
  ASSERT_FALSE(together[1]);
  EXPECT_TRUE(std::holds_alternative<svg::formula_error::TypstCompile>(together[1].error()));
  EXPECT_NE(svg::text_of(together[1].error()).find("refused"), std::string::npos);
  // typst names the file in its message, so the run alone is made in the same cache.
  EXPECT_EQ(together[1], typst_compile(typst_document(markups[1])));
  const Results alone = one_by_one(markups);
  for (const std::size_t i : {0, 2, 3, 4}) EXPECT_EQ(together[i], alone[i]) << markups[i];
}

// Formulas in the cache are read from it: with all of them there, no run starts.
TEST_F(TypstCompileAll, CachedFormulasStartNoRun) {
  const std::vector<std::string> markups = {"a", "b", "c"};
  const Results first = typst_compile_all(markups);
  FakeTypst typst(FakeTypst::writer("<svg/>"));
  ScopedVariable path("PATH", typst.folder());
  EXPECT_EQ(typst_compile_all(markups), first);
  EXPECT_EQ(typst.runs(), 0);
}

// Failures before any run are typst_compile's own, for every formula.
TEST(TypstCompileAllFailures, AreTypstCompilesForEachFormula) {
  const std::vector<std::string> markups = {"a", "b", "c"};
  ScratchDir tmp;
  ScopedVariable tmpdir("TMPDIR", tmp.path().string());
  const auto each_fails_as_alone = [&](const char* what) {
    SCOPED_TRACE(what);
    const Results together = typst_compile_all(markups);
    for (std::size_t i = 0; i < markups.size(); ++i) {
      ASSERT_FALSE(together[i]);
      EXPECT_EQ(together[i].error(), typst_compile(typst_document(markups[i])).error());
    }
  };
  {
    ScratchDir empty;
    ScopedVariable path("PATH", empty.path().string());
    each_fails_as_alone("no typst");
  }
  const auto cache = tmp.path() / "morvanta-math";
  std::filesystem::create_directory(cache);
  chmod(cache.c_str(), 0777);
  each_fails_as_alone("a folder others can write");
}

}  // namespace
}  // namespace morvanta::tex
