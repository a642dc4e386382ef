/*
 * Checks latex_to_typst case by case: each Case pairs LaTeX input with the exact Typst markup or
 * the exact error text. The groups cover tokens, scripts and fractions, delimiters and fonts,
 * environments, escaping of user text, error positions and colours. convert folds a failure into
 * an "error: "-prefixed string, so a single comparison covers success and rejection alike.
 */
#include "tex/latex.hpp"

#include <gtest/gtest.h>

namespace morvanta::tex {
namespace {

struct Case {
  std::string_view latex;
  std::string_view typst;
};

std::string convert(std::string_view latex) {
  auto markup = latex_to_typst(latex);
  return markup ? *markup : "error: " + markup.error();
}

// The LaTeX input is streamed into each failure message, so a failed case names its own input.
void expect_all(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(convert(c.latex), c.typst) << c.latex;
}

TEST(LatexToTypst, LettersStaySeparateAndNumbersWhole) {
  // Adjacent letters get a space between them so they stay separate symbols, while digits and a
  // decimal point stay one number; named and Unicode symbols both come out as backslash-escaped
  // characters, and commas are escaped too.
  expect_all({
      {"ab", "a b"},
      {"x2y", "x 2 y"},
      {"1.5+20", "1.5 + 20"},
      {"\\alpha\\beta", "\\α \\β"},
      {"αβ", "\\α \\β"},
      {"x \\in A", "x \\∈ A"},
      {"1 + \\dots + n", "1 + \\⋯ + n"},
      {"a \\dots \\le b", "a \\⋯ \\≤ b"},
      {"x_1, \\dots, x_n", "x_(1) \\, \\… \\, x_(n)"},
      {"", ""},
  });
}

TEST(LatexToTypst, ScriptsFractionsAndRoots) {
  // The subscript is written before the superscript whatever the input order. A script with no
  // base gets the empty string "" as base. A braced group used as a base is wrapped in attach(...)
  // rather than given ^(...) directly.
  expect_all({
      {"x^2_i", "x_(i)^(2)"},
      {"x_{ij}^{n+1}", "x_(i j)^(n + 1)"},
      {"f''(x)", "f'' \\( x \\)"},
      {"x'^2", "x'^(2)"},
      {"{}^{14}C", "\"\"^(14) C"},
      {"^2", "\"\"^(2)"},
      {"{ab}^2", "attach(a b, t: 2)"},
      {"{x^a}^b", "attach(x^(a), t: b)"},
      {"\\frac{a}{b}", "frac(a, b)"},
      {"\\frac12", "frac(1, 2)"},
      {"\\frac{}{b}", "frac(\"\", b)"},
      {"a \\over b+c", "frac(a, b + c)"},
      {"{n \\choose k}", "binom(n, k)"},
      {"\\dfrac{1}{2}\\tfrac12", "display(frac(1, 2)) inline(frac(1, 2))"},
      {"\\sqrt{x}", "radical(x)"},
      {"\\sqrt[3]{x}", "radical(3, x)"},
      {"\\sum\\limits_{i} \\int\\nolimits_0^1", "limits(\\∑)_(i) scripts(\\∫)_(0)^(1)"},
      {"\\lim_{x\\to 0}", "op(\"lim\", limits: #true)_(x \\→ 0)"},
      {"\\overset{!}{=}", "limits(=)^(!)"},
      {"\\xrightarrow[a]{b}", "limits(\\⟶)_(a)^(b)"},
  });
}

TEST(LatexToTypst, DelimitersAccentsFontsAndText) {
  // \left. drops the opening delimiter inside lr(...). Lengths print with four decimals: -3mu is
  // -3/18 em, so -0.1667em. 16383.5pt is accepted here while -16384pt is rejected below, marking
  // the edge of the accepted range.
  expect_all({
      {"\\left( \\frac{a}{b} \\right)", "lr(\\( frac(a, b) \\))"},
      {"\\left. x \\right|_0^1", "lr(x \\|)_(0)^(1)"},
      {"\\left\\{ a \\middle| b \\right\\}", "lr(\\{ a mid(\\|) b \\})"},
      {"\\left\\langle x \\right\\rangle", "lr(\\⟨ x \\⟩)"},
      {"\\Big(", "lr(\\(, size: #1.8em)"},
      {"[0, 1)", "\\[ 0 \\, 1 \\)"},
      {"\\hat{x}\\bar y\\vec{v}", "hat(x) macron(y) arrow(v)"},
      {"\\overbrace{a+b}^{n}", "overbrace(a + b, n)"},
      {"\\underbrace{a}_{n}^2", "underbrace(a, n)^(2)"},
      {"\\xcancel{x}", "cancel(x, cross: #true)"},
      {"\\mathbf{v}\\mathbb{R}\\mathsf{A}", "boldupright(v) bb(R) upright(sans(A))"},
      {"{\\bf x} y", "boldupright(x) y"},
      {"{\\displaystyle a} b", "display(a) b"},
      {"\\operatorname{tr} A", "op(\"tr\") A"},
      {"\\operatorname*{arg\\,max}_x", "op(upright(a r g thin m a x), limits: #true)_(x)"},
      {"\\text{if } x", "\"if \" x"},
      {"\\text{a \\textbf{b} $x^2$}", "\"a \" bold(\"b\") \" \" x^(2)"},
      {"\\not= \\not\\in \\not x", "\\≠ \\∉ cancel(x)"},
      {"\\pmod{n}", "quad \\( op(\"mod\") thin n \\)"},
      {"\\hspace{1em}\\kern-3mu", "#h(1.0000em) #h(-0.1667em)"},
      {"\\kern16383.5pt", "#h(16383.5000pt)"},
  });
}

TEST(LatexToTypst, EnvironmentsAndLines) {
  expect_all({
      {"\\begin{pmatrix} a & b \\\\ c & d \\\\ \\end{pmatrix}", "pmatrix(a, b; c, d)"},
      {"\\begin{matrix} a & \\\\ & d \\end{matrix}", "mat(delim: #none, a, \"\"; \"\", d)"},
      {"\\begin{Vmatrix} a \\end{Vmatrix}", "mat(delim: \"||\", a)"},
      {"\\begin{cases} 1 & x > 0 \\\\ 0 & \\text{else} \\end{cases}",
       "cases(1 & quad x > 0, 0 & quad \"else\")"},
      {"\\begin{rcases} a \\end{rcases}", "cases(reverse: #true, a)"},
      {"\\begin{array}{c|c} a & b \\\\ \\hline c & d \\end{array}",
       "mat(delim: #none, augment: #(hline: (1, ), vline: (1, )), a, b; c, d)"},
      {"\\begin{aligned} a &= b & c &= d \\\\ e &= f \\end{aligned}", "a & = b & quad c & = d \\ e & = f"},
      {"x = \\begin{gathered} a \\\\ b \\end{gathered}", "x = mat(delim: #none, #box($ a \\ b $))"},
      {"\\begin{equation} x \\end{equation}", "x"},
      {"a &= b \\\\ c", "a & = b \\ c"},
      {"\\sum_{\\substack{i<n \\\\ j}}", "\\∑_(vec(delim: #none, gap: #0.1em, i < n, j))"},
  });
}

// Whatever the user writes, Typst sees no code of theirs: text is a string literal and every
// character that means something to Typst is escaped.
TEST(LatexToTypst, UserTextNeverBecomesTypstCode) {
  // Quotes and backslashes inside text are escaped within the string literal. Outside it, # and
  // other markup characters get a backslash. - and * become the Unicode minus and asterisk
  // operator.
  expect_all({
      {"\\text{#read(\"/etc/passwd\")}", "\"#read(\\\"/etc/passwd\\\")\""},
      {"\\text{a\\\\b \\{\\} \\$}", "\"a b {} $\""},
      {"\\mbox{\"}", "\"\\\"\""},
      {"\\# \\$ \\% \\& \\_", "\\# \\$ \\% \\& \\_"},
      {"a, b; c: d/e", "a \\, b \\; c \\: d \\/ e"},
      {"x \\backslash y", "x \\\\ y"},
      {"a-b*c", "a − b ∗ c"},
      {"\\operatorname{x\"y}", "op(upright(x \\\" y))"},
  });
  // A string literal inside the markup must end where we end it.
  for (std::string_view latex : {"\\text{\\textbackslash}", "\\text{a\\textbackslash\"}", "\\mathrm{\\#}"}) {
    const std::string markup = convert(latex);
    // Each unescaped quote opens or closes a string literal.
    bool inside = false;
    for (std::size_t i = 0; i < markup.size(); ++i) {
      if (inside && markup[i] == '\\') {
        // An escaped character inside a literal is skipped, so \" does not end the string.
        ++i;
      } else if (markup[i] == '"') {
        inside = !inside;
      } else if (!inside && markup[i] == '#') {
        // Outside a literal, any # must carry a backslash so Typst does not enter code mode.
        EXPECT_TRUE(i > 0 && markup[i - 1] == '\\') << latex << " -> " << markup;
      }
    }
    // A literal still open at the end would mean the quoting was unbalanced.
    EXPECT_FALSE(inside) << latex << " -> " << markup;
  }
}

TEST(LatexToTypst, RejectionsNameTheCommandAndItsPlace) {
  // Positions count characters, not bytes, from 1: in αβ\nope the backslash is character 3
  // although α and β take two bytes each. A missing argument points one past the end (\frac{a} is
  // 8 long, so 9), and \text{abc points at its { (6).
  expect_all({
      {"x + \\foo", "error: unknown command \\foo at character 5"},
      {"αβ\\nope{x}", "error: unknown command \\nope at character 3"},
      {"\\frac{a}", "error: \\frac is missing an argument at character 9"},
      {"{a", "error: missing } for the { at character 1"},
      {"a}", "error: unexpected } at character 2"},
      {"x^2^3", "error: a second superscript at character 4"},
      {"x_1_2", "error: a second subscript at character 4"},
      {"\\left( x", "error: \\left has no matching \\right at character 1"},
      {"x \\right)", "error: \\right without a matching \\left at character 3"},
      {"\\left x \\right)", "error: \\left cannot use x as a delimiter at character 7"},
      {"\\begin{foo} x \\end{foo}", "error: unknown environment foo at character 1"},
      {"\\begin{matrix} x \\end{pmatrix}", "error: \\end{pmatrix} where \\end{matrix} belongs at character 18"},
      {"\\begin{matrix} x", "error: \\begin{matrix} has no matching \\end at character 1"},
      {"{a & b}", "error: & outside a table at character 4"},
      {"\\text{abc", "error: missing } for the { at character 6"},
      {"\\text{\\foo}", "error: unknown command \\foo in text at character 7"},
      {"\\hspace{wide}", "error: \\hspace needs a length such as 1em, not wide at character 8"},
      {"\\hspace{1e300em}", "error: \\hspace needs a length such as 1em, not 1e300em at character 8"},
      {"x\\kern-16384pt", "error: \\kern needs a length such as 1em, not -16384pt at character 7"},
      {"\\mspace{inf mu}", "error: \\mspace needs a length such as 1em, not inf mu at character 8"},
      {"\\hspace{nan em}", "error: \\hspace needs a length such as 1em, not nan em at character 8"},
      {"x\\", "error: a lone backslash at character 2"},
  });
}

TEST(LatexToTypst, ColoursKeepTheirPlaceAndValue) {
  // \color tints everything after it in its group, so in \color{red}{x} y the y is red too. A mix
  // is with white unless a second colour is named: red!50 gives ff8080 and red!50!blue gives
  // 800080. rgb 0.5 gives 127.5, which rounds up to 80 in hex.
  expect_all({
      {"\\color{red}{x} y", "text(x y, fill: #rgb(\"#ff0000\"))"},
      {"a {\\color{blue} b + c} d", "a text(b + c, fill: #rgb(\"#0000ff\")) d"},
      {"\\textcolor{orange}{x}^2", "text(x, fill: #rgb(\"#ff8000\"))^(2)"},
      {"\\textcolor[HTML]{FF8800}{x}", "text(x, fill: #rgb(\"#ff8800\"))"},
      {"\\textcolor[rgb]{1, 0.5, 0}{x}", "text(x, fill: #rgb(\"#ff8000\"))"},
      {"\\textcolor[RGB]{0,128,255}{x}", "text(x, fill: #rgb(\"#0080ff\"))"},
      {"\\textcolor[gray]{0.5}{x}", "text(x, fill: #rgb(\"#808080\"))"},
      {"\\textcolor{red!50}{x}", "text(x, fill: #rgb(\"#ff8080\"))"},
      {"\\textcolor{red!50!blue}{x}", "text(x, fill: #rgb(\"#800080\"))"},
      // Black asked for stays apart from typst's default black.
      {"\\textcolor{black}{x}", "text(x, fill: #rgb(\"#000001\"))"},
      {"\\colorbox{yellow}{ab}", "#box(fill: rgb(\"#ffff00\"), inset: 3pt, $\"ab\"$)"},
      {"\\fcolorbox{red}{yellow}{$x$}",
       "#box(fill: rgb(\"#ffff00\"), stroke: 0.4pt + rgb(\"#ff0000\"), inset: 3pt, $x$)"},
      {"\\boxed{x}", "#box(stroke: 0.5pt, inset: 3pt, $x$)"},
  });
}

TEST(LatexToTypst, UnknownColoursAreNamedWithTheirPlace) {
  // The place is that of the colour text: the first character inside the braces, or the [ when a
  // model is given, as with \colorbox[HTML] at 10. Percentages above 100 and the cmyk model are
  // refused.
  expect_all({
      {"x + \\textcolor{redd}{y}", "error: unknown colour redd at character 16"},
      {"\\color{red!150} x", "error: unknown colour red!150 at character 8"},
      {"\\colorbox[HTML]{12345}{x}", "error: unknown colour [HTML]{12345} at character 10"},
      {"\\textcolor[cmyk]{0,0,0,1}{x}", "error: unknown colour [cmyk]{0,0,0,1} at character 11"},
      {"\\fcolorbox{red}{nope}{x}", "error: unknown colour nope at character 17"},
  });
}

}  // namespace
}  // namespace morvanta::tex
