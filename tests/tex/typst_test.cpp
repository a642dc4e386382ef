/*
 * Drives typst_compile against FakeTypst scripts found through a PATH set only for the call, with
 * TMPDIR redirected so the cache is TMPDIR/morvanta-math inside a scratch folder. The tests cover
 * what a first run writes and passes to the child, reuse of cached SVGs, how failures map onto the
 * FormulaError alternatives, and refusal of a cache folder that is a link, writable by others or
 * owned by someone else. The last test typesets the converter's output for a wide set of
 * constructs with an installed typst, when there is one.
 */
#include "tex/typst.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fonts/registry.hpp"
#include "support.hpp"
#include "tex/document.hpp"
#include "tex/latex.hpp"

namespace morvanta::tex {
namespace {

using testing::FakeTypst;
using testing::ScopedVariable;
using testing::ScratchDir;

// Smallest SVG the fake writes; typst_compile must return the file's text unchanged.
constexpr const char* SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";

class TypstCompile : public ::testing::Test {
 protected:
  ScratchDir tmp;
  ScopedVariable tmpdir{"TMPDIR", tmp.path().string()};
  std::filesystem::path cache = tmp.path() / "morvanta-math";

  // /usr/bin:/bin stay on PATH so the fake script can find cat and env; the old PATH comes back
  // when the call returns.
  std::expected<std::string, svg::FormulaError> compile_with(const FakeTypst& typst, std::string_view document) {
    ScopedVariable path("PATH", typst.folder() + ":/usr/bin:/bin");
    return typst_compile(document);
  }
};

TEST_F(TypstCompile, TypesetsOnceIntoTheCacheThenReadsIt) {
  FakeTypst typst(FakeTypst::writer(SVG));
  // Set only to show below that the child does not inherit it.
  ScopedVariable root("TYPST_ROOT", "/");
  const std::string document = typst_document("x");
  const std::string key = document_key(document);

  ASSERT_EQ(compile_with(typst, document), SVG);
  // typst gets the cached .typ as input and the .svg beside it as output, both named by the
  // document key, and reads nothing on stdin.
  EXPECT_EQ(typst.log("args"), "compile\n--format\nsvg\n" + (cache / (key + ".typ")).string() + "\n" +
                                   (cache / (key + ".svg")).string() + "\n");
  EXPECT_EQ(typst.log("stdin"), "");
  EXPECT_EQ(testing::read_text(cache / (key + ".typ")), document);
  struct stat info;
  ASSERT_EQ(stat(cache.c_str(), &info), 0);
  // The cache folder is created private to its owner (0700).
  EXPECT_EQ(info.st_mode & 0777, 0700);

  // The child's fonts are the carried ones alone, whatever the machine has.
  const std::string env = typst.log("env");
  // Fontconfig is pointed at a generated fonts.conf whose listed folder is the cache's fonts
  // folder.
  EXPECT_NE(env.find("FONTCONFIG_FILE=" + (cache / "fonts" / "fonts.conf").string() + "\n"), std::string::npos);
  EXPECT_EQ(env.find("TYPST_ROOT"), std::string::npos);
  EXPECT_NE(testing::read_text(cache / "fonts" / "fonts.conf").find("<dir>" + (cache / "fonts").string() + "</dir>"),
            std::string::npos);
  // Every bundled font is written out as <name>.ttf with all its bytes.
  for (const auto& font : fonts::ENTRIES)
    EXPECT_EQ(std::filesystem::file_size(cache / "fonts" / (std::string(font.name) + ".ttf")), font.data.size());

  // Same document, same key: the SVG is read from the cache and the run count stays at 1.
  ASSERT_EQ(compile_with(typst, document), SVG);
  EXPECT_EQ(typst.runs(), 1);
  ASSERT_EQ(compile_with(typst, typst_document("y")), SVG);  // one character more: another file
  EXPECT_EQ(typst.runs(), 2);
}

TEST_F(TypstCompile, FailuresCarryTheirText) {
  // \377 is never valid UTF-8 and \342\202 is an unfinished three-byte sequence; each becomes one
  // U+FFFD in the message.
  FakeTypst failing("printf 'error: bad \\377\\342\\202x\\n' >&2; exit 1");
  const auto failed = compile_with(failing, "doc");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), svg::FormulaError{svg::formula_error::TypstCompile{"error: bad \uFFFD\uFFFDx\n"}});
  // The .typ file is written before the run and is left in place when typst fails.
  EXPECT_TRUE(std::filesystem::exists(cache / (document_key("doc") + ".typ")));

  // A child killed by a signal has no exit code, yet it still counts as a TypstCompile failure.
  FakeTypst killed("kill -9 $$");
  EXPECT_TRUE(std::holds_alternative<svg::formula_error::TypstCompile>(compile_with(killed, "other").error()));

  ScratchDir empty;
  ScopedVariable path("PATH", empty.path().string());
  // With no typst on PATH, the spawn error is reported as the error text with its number in
  // parentheses (ENOENT is 2).
  EXPECT_EQ(typst_compile("doc").error(),
            svg::FormulaError{svg::formula_error::TypstSpawn{"No such file or directory (os error 2)"}});
}

TEST_F(TypstCompile, UnreadableCacheFileOrFolderIsAnSvgError) {
  FakeTypst typst(FakeTypst::writer(SVG));
  ASSERT_TRUE(compile_with(typst, "first"));
  // A directory under the SVG's name makes the cache read fail with EISDIR (21). That is reported
  // as an Svg error and typst is not run, so the count stays at the 1 from "first".
  std::filesystem::create_directory(cache / (document_key("doc") + ".svg"));
  EXPECT_EQ(compile_with(typst, "doc").error(), svg::FormulaError{svg::formula_error::Svg{"Is a directory (os error 21)"}});
  EXPECT_EQ(typst.runs(), 1);

  testing::write_text(tmp.path() / "file", "");
  // With TMPDIR naming a regular file, the cache folder cannot be made beneath it: ENOTDIR (20).
  ScopedVariable inside_a_file("TMPDIR", (tmp.path() / "file").string());
  EXPECT_EQ(compile_with(typst, "doc").error(), svg::FormulaError{svg::formula_error::Svg{"Not a directory (os error 20)"}});
}

// Someone else may have made the folder first in the shared temporary folder.
TEST_F(TypstCompile, RefusesAFolderThatIsNotOursAlone) {
  FakeTypst typst(FakeTypst::writer(SVG));
  // Each refusal must be an Svg error that names the cache path and the given problem.
  const auto refusal = [&](std::string_view problem) {
    const auto result = compile_with(typst, "doc");
    EXPECT_FALSE(result);
    if (result) return;
    const std::string message = svg::text_of(result.error());
    EXPECT_TRUE(std::holds_alternative<svg::formula_error::Svg>(result.error()));
    EXPECT_NE(message.find(cache.string()), std::string::npos) << message;
    EXPECT_NE(message.find(problem), std::string::npos) << message;
  };

  std::filesystem::create_directory(tmp.path() / "elsewhere");
  // A link to a real directory is still refused.
  std::filesystem::create_directory_symlink(tmp.path() / "elsewhere", cache);
  refusal("is a symbolic link — remove it");
  std::filesystem::remove(cache);

  std::filesystem::create_directory(cache);
  chmod(cache.c_str(), 0777);
  refusal("can be written by other users — run chmod 700 " + cache.string());
  chmod(cache.c_str(), 0700);
  // Only root can hand the folder to another owner, so this case runs only then.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(cache.c_str(), 65534, 65534), 0);
    refusal("belongs to another user");
  }
  // None of the refusals reached typst.
  EXPECT_EQ(typst.runs(), 0);
}

}  // namespace
}  // namespace morvanta::tex

namespace morvanta::tex {
namespace {

// The installed typst reads every construct the converter writes.
TEST(TypstCompileReal, AcceptsTheConvertersMarkup) {
  if (!testing::typst_on_path()) GTEST_SKIP() << "typst is not on PATH";
  ScratchDir tmp;
  ScopedVariable tmpdir("TMPDIR", tmp.path().string());
  // One formula per group of constructs, each converted and then typeset on its own.
  for (std::string_view latex : {
           "x^2_i + f''(x) + {}^{14}C + {ab}^2",
           "\\frac{a}{b} + {n \\choose k} + \\dfrac12 + \\sqrt[3]{x} + \\sqrt{\\frac{}{b}}",
           "\\left( \\frac{a}{b} \\right] + \\left. x \\right|_0^1 + \\left\\langle x \\middle| y \\right\\rangle",
           "\\bigl( \\Big\\{ \\biggr\\rangle \\Bigg\\lfloor",
           "\\sum\\limits_{i=1}^n \\int\\nolimits_0^1 \\lim_{x \\to 0} \\operatorname*{arg\\,max}_x \\operatorname{tr}",
           "\\hat{x}\\widehat{xy}\\bar y\\vec{v}\\dot a\\ddot b\\tilde c\\breve d\\check e\\mathring f",
           "\\overbrace{a+b}^{n} \\underbrace{c}_{m} \\overrightarrow{AB} \\Overrightarrow{x} \\xcancel{y} \\bcancel{z}",
           "\\mathbf{v}\\mathbb{R}\\mathcal{L}\\mathfrak{g}\\mathsf{A}\\mathtt{B}\\boldsymbol{\\alpha}\\mathsfit{C}",
           "\\text{if } x \\textbf{bold} \\textit{it} \\text{#read(\"/etc/passwd\")} \\text{汉字 ភាសា}",
           "a, b; c: d/e \\# \\$ \\% \\& \\_ \\{ \\} \\backslash * - ' \" ` @ ! ?",
           "x = 1 \\quad y \\, z \\! w \\; v \\: u \\qquad t \\hspace{1em} s \\negmedspace ~",
           "\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}\\begin{bmatrix} 1 \\end{bmatrix}"
           "\\begin{Bmatrix} 1 \\end{Bmatrix}\\begin{vmatrix} 1 \\end{vmatrix}\\begin{Vmatrix} 1 \\end{Vmatrix}",
           "\\begin{smallmatrix} a & \\\\ & d \\end{smallmatrix}",
           "\\begin{cases} 1 & x > 0 \\\\ 0 & \\text{else} \\end{cases} \\begin{rcases} a \\end{rcases}",
           "\\begin{dcases} \\frac12 & a \\end{dcases}",
           "\\begin{array}{|c|c:l|} \\hline a & b & c \\\\ \\hline d & e & f \\end{array}",
           "x = \\begin{aligned} a &= b & c &= d \\\\ e &= f \\end{aligned} + \\begin{gathered} a \\\\ b \\end{gathered}",
           "\\begin{align} a &= b \\\\ &= c \\end{align}",
           "a &= b \\\\ c &= d",
           "\\sum_{\\substack{i<n \\\\ j}} \\overset{!}{=} \\underset{x}{\\max} \\stackrel{def}{=}",
           "\\not= \\not\\in \\not x \\pmod{n} a \\bmod b \\pod{2} \\mod{3}",
           "\\boxed{x^2} \\phantom{x} \\hphantom{y} \\vphantom{z} \\smash{w}",
           "\\mathrel{x} \\mathbin{y} \\mathop{z}\\limits_a \\mathord{+} \\mathopen{(} \\mathclose{)}",
           "\\xrightarrow[a]{b} \\xleftarrow{c} \\xlongequal{d}",
           "\\genfrac{(}{]}{0pt}{1}{a}{b} \\genfrac{}{}{1pt}{}{a}{b} {a \\atop b} {a \\brace b} {a \\brack b}",
           "\\Set{x | x > 0} \\Braket{\\phi | \\psi} \\bra{a} \\ket{b} \\braket{c}",
           "{\\displaystyle x} {\\scriptstyle y} {\\scriptscriptstyle z} {\\rm a} {\\bf b} {\\it c} {\\cal D}",
           "\\color{red} x \\textcolor{blue}{y} \\colorbox{green}{z}",
           "\\cdots \\ldots \\vdots \\ddots \\iff \\implies \\langle \\rangle \\lfloor \\rceil \\|",
       }) {
    SCOPED_TRACE(latex);
    const auto markup = latex_to_typst(latex);
    ASSERT_TRUE(markup) << markup.error();
    // A failure prints the markup too, so the construct typst rejected can be found.
    const auto svg = typst_compile(typst_document(*markup));
    ASSERT_TRUE(svg) << svg::describe(svg.error()) << "\n" << *markup;
    EXPECT_TRUE(svg->starts_with("<svg")) << svg->substr(0, 80);
  }
}

}  // namespace
}  // namespace morvanta::tex
