// Delimiter pairs, environments and their rows, text inside formulas, and lengths.
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "system/utf8.hpp"
#include "tex/latex_parser.hpp"
#include "tex/latex_symbols.hpp"

namespace morvanta::tex::latex {
namespace {

// Text mode uses this ASCII white-space test to collapse spaces, and length uses it to trim.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Characters that text mode writes with a command.
std::optional<std::string_view> text_symbol(std::string_view name) {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"{", "{"}, {"}", "}"}, {"$", "$"}, {"&", "&"}, {"%", "%"}, {"#", "#"}, {"_", "_"}, {" ", " "},
      {"\\", " "}, {"ldots", "…"}, {"dots", "…"}, {"textellipsis", "…"}, {"textbackslash", "\\"},
      {"textasciitilde", "~"}, {"textasciicircum", "^"}, {"textendash", "–"}, {"textemdash", "—"},
      {"textquoteleft", "‘"}, {"textquoteright", "’"}, {"textquotedblleft", "“"}, {"textquotedblright", "”"},
      {"S", "§"}, {"P", "¶"}, {"dag", "†"}, {"ddag", "‡"}, {"copyright", "©"}, {"textregistered", "®"},
      {"textbar", "|"}, {"textless", "<"}, {"textgreater", ">"}, {"textunderscore", "_"},
      {"textbullet", "•"}, {"textperiodcentered", "·"},
  };
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// The family decides whether a column layout is read, how the body is parsed and which table kind
// is built.
enum class Env : unsigned char { Matrix, Cases, Array, Aligned, Gathered, Single };
struct EnvEntry {
  Env env;
  std::string_view name;     // Typst function
  std::string_view options;  // its leading arguments
};

// Looked up by the name without a trailing star. The aligned, gathered and single-line families
// have an empty function name.
std::optional<EnvEntry> find_environment(std::string_view name) {
  using enum Env;
  static const std::unordered_map<std::string_view, EnvEntry> table = {
      {"matrix", {Matrix, "mat", "delim: #none"}}, {"pmatrix", {Matrix, "pmatrix", ""}},
      {"bmatrix", {Matrix, "bmatrix", ""}}, {"Bmatrix", {Matrix, "Bmatrix", ""}},
      {"vmatrix", {Matrix, "vmatrix", ""}}, {"Vmatrix", {Matrix, "mat", "delim: \"||\""}},
      {"smallmatrix", {Matrix, "mat", "delim: #none, gap: #0.2em"}}, {"cases", {Cases, "cases", ""}},
      {"dcases", {Cases, "cases", ""}}, {"rcases", {Cases, "cases", "reverse: #true"}},
      {"drcases", {Cases, "cases", "reverse: #true"}}, {"array", {Array, "mat", "delim: #none"}},
      {"darray", {Array, "mat", "delim: #none"}}, {"subarray", {Array, "vec", "delim: #none, gap: #0.1em"}},
      {"aligned", {Aligned, "", ""}}, {"align", {Aligned, "", ""}}, {"split", {Aligned, "", ""}},
      {"flalign", {Aligned, "", ""}}, {"eqnarray", {Aligned, "", ""}}, {"alignat", {Aligned, "", ""}},
      {"alignedat", {Aligned, "", ""}}, {"gathered", {Gathered, "", ""}}, {"gather", {Gathered, "", ""}},
      {"multline", {Gathered, "", ""}},
      {"equation", {Single, "", ""}}, {"displaymath", {Single, "", ""}}, {"math", {Single, "", ""}},
  };
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// Column count and the columns a vertical rule follows, from an array's column
// layout ("c|cc", "@{}l!{:}r").
struct Columns {
  // Number of l, c, r, X, p, m and b columns.
  int count = 0;
  // For each rule, how many columns precede it. Adjacent rules at one position are stored once, so
  // "c||c" gives [1].
  std::vector<int> rules;
};

// Walks the layout one byte at a time and ignores characters it does not know, spaces included.
Columns read_columns(std::string_view layout) {
  Columns columns;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    // Steps past the braced argument after the current character and leaves i on its closing
    // brace, which the outer loop then steps past.
    const auto skip_group = [&] {
      int depth = 0;
      for (++i; i < layout.size(); ++i) {
        if (layout[i] == '{') ++depth;
        if (layout[i] == '}' && --depth <= 0) break;
      }
    };
    if (c == 'l' || c == 'c' || c == 'r' || c == 'X') {
      ++columns.count;
    } else if (c == 'p' || c == 'm' || c == 'b') {
      ++columns.count;
      skip_group();
    } else if (c == '|' || c == ':') {
      if (columns.rules.empty() || columns.rules.back() != columns.count) columns.rules.push_back(columns.count);
    } else if (c == '@' || c == '!' || c == '>' || c == '<') {
      skip_group();
    }
  }
  return columns;
}

// Writes a Typst array with a trailing comma, so [1] becomes "(1, )" and stays an array instead of
// a parenthesised number; an empty vector gives "()".
std::string index_list(const std::vector<int>& indices) {
  std::string text = "(";
  for (const int i : indices) text += std::to_string(i) + ", ";
  return text + ")";
}

}  // namespace

// Reads one delimiter as a character or a command from the delimiter tables. On failure nothing is
// consumed, and the message names the offending token or the end.
Parsed<std::string_view> Parser::delimiter(std::string_view command) {
  const Token t = peek();
  std::optional<std::string_view> d;
  if (t.kind == Kind::Char) d = delimiter_character(t.ch);
  if (t.kind == Kind::Command) d = delimiter_command(t.name);
  if (!d) {
    if (t.kind == Kind::End) return fail(std::string(command) + " is missing its delimiter", t.start);
    return fail(std::string(command) + " cannot use " + (t.kind == Kind::Command ? "\\" : "") + std::string(t.name) +
                    " as a delimiter",
                t.start);
  }
  take(t);
  return *d;
}

// left only places the error when no \right follows. Contents are parsed with STOP_RIGHT, each
// \middle adds a mid() symbol and goes on, and \right closes; the whole is wrapped in lr().
Parsed<List> Parser::left_right(const Token& left) {
  auto open = delimiter("\\left");
  if (!open) return std::unexpected(open.error());
  List inside;
  // An empty delimiter adds nothing to the list.
  if (!open->empty()) inside.push_back(symbol(escaped(*open)));
  for (;;) {
    auto part = parse_list(STOP_RIGHT);
    if (!part) return part;
    for (auto& node : *part) inside.push_back(std::move(node));
    const Token t = peek();
    // parse_list also stops at the end of input, so a missing \right shows up here.
    if (!t.is("middle") && !t.is("right")) return fail("\\left has no matching \\right", left.start);
    take(t);
    auto d = delimiter(t.is("right") ? "\\right" : "\\middle");
    if (!d) return std::unexpected(d.error());
    if (t.is("right")) {
      if (!d->empty()) inside.push_back(symbol(escaped(*d)));
      break;
    }
    if (!d->empty()) inside.push_back(symbol("mid(" + escaped(*d) + ")"));
  }
  return one(call("lr", {std::move(inside)}));
}

Parsed<Rows> Parser::parse_rows(unsigned stops, std::vector<std::size_t>* hlines) {
  // Starts with one empty row so that the first cell has a row to go in.
  Rows rows(1);
  for (;;) {
    // Each \hline or \hdashline before a cell records the index of the row being built, which is
    // the number of rows above the rule; repeats at one place are recorded more than once.
    for (Token t = peek(); t.is("hline") || t.is("hdashline"); t = peek()) {
      take(t);
      if (hlines) hlines->push_back(rows.size() - 1);
    }
    // Cells also stop at & and \\, which are handled below; any other stop ends the table and
    // stays unread.
    auto cell = parse_list(stops | STOP_CELL);
    if (!cell) return std::unexpected(cell.error());
    rows.back().push_back(std::move(*cell));
    const Token t = peek();
    if (t.is('&')) {
      take(t);
      continue;
    }
    if (!t.is("\\") && !t.is("cr")) break;
    take(t);
    // The optional extra space after a line break is not kept.
    if (t.is("\\") && peek().is('[')) {
      const auto close = src_.find(']', pos_);
      if (close == std::string_view::npos) return fail("missing ] for the [", pos_);
      pos_ = close + 1;
    }
    rows.emplace_back();
  }
  // A line break before the end leaves an empty last row.
  if (rows.size() > 1 && rows.back().size() == 1 && rows.back().front().empty()) rows.pop_back();
  return rows;
}

// begin only places errors. The name is read raw, and a trailing star is ignored for the lookup,
// but \end must repeat the name exactly, star included.
Parsed<List> Parser::environment(const Token& begin) {
  auto name = raw_argument("\\begin");
  if (!name) return std::unexpected(name.error());
  std::string_view base = *name;
  if (base.ends_with('*')) base.remove_suffix(1);
  const auto entry = find_environment(base);
  if (!entry) return fail("unknown environment " + *name, begin.start);

  Columns columns;
  // Arrays and the alignat forms take a column layout; for arrays it supplies the vertical rules.
  if (entry->env == Env::Array || base == "alignat" || base == "alignedat") {
    auto layout = raw_argument("\\begin{" + *name + "}");
    if (!layout) return std::unexpected(layout.error());
    columns = read_columns(*layout);
  } else if (entry->env == Env::Matrix && name->ends_with('*')) {
    // Starred matrices accept an optional column alignment, which is read and not kept.
    if (auto align = optional_argument(); !align) return std::unexpected(align.error());
  }

  List single;
  Rows rows;
  std::vector<std::size_t> hlines;
  // Single-line environments hold one list, and all others are parsed as rows together with their
  // \hline positions.
  if (entry->env == Env::Single) {
    auto list = parse_list(STOP_END);
    if (!list) return list;
    single = std::move(*list);
  } else {
    auto parsed = parse_rows(STOP_END, &hlines);
    if (!parsed) return std::unexpected(parsed.error());
    rows = std::move(*parsed);
  }
  const Token end = peek();
  if (!end.is("end")) return fail("\\begin{" + *name + "} has no matching \\end", begin.start);
  take(end);
  auto end_name = raw_argument("\\end");
  if (!end_name) return std::unexpected(end_name.error());
  if (*end_name != *name) return fail("\\end{" + *end_name + "} where \\end{" + *name + "} belongs", end.start);

  if (entry->env == Env::Single) return single;
  // Aligned and gathered bodies become Block tables, matrices and arrays other than subarray
  // become Matrix tables, and cases and subarray become Lines tables.
  const TableKind kind = entry->env == Env::Aligned || entry->env == Env::Gathered ? TableKind::Block
                         : entry->env == Env::Matrix || (entry->env == Env::Array && base != "subarray")
                             ? TableKind::Matrix
                             : TableKind::Lines;
  Table table{kind, entry->name, std::string(entry->options), std::move(rows)};
  if (entry->env == Env::Cases) table.quad_from = 1;
  // alignat and alignedat leave quad_from as it was built, while the rest of the aligned family
  // sets it to 2.
  if (entry->env == Env::Aligned && base != "alignat" && base != "alignedat") table.quad_from = 2;
  // displaymath also starts with d, but single-line environments have already returned above.
  if (base.starts_with('d')) {  // dcases, drcases, darray: every cell in display style
    for (auto& row : table.rows)
      for (auto& cell : row) cell = one(call("display", {std::move(cell)}));
  }
  // Only Matrix-kind arrays get rules. Rules on the outer edges are dropped, and repeats are
  // merged. For "c|cc" with an \hline before the second of three rows, the options gain ",
  // augment: #(hline: (1, ), vline: (1, ))".
  if (entry->env == Env::Array && table.kind == TableKind::Matrix) {
    std::vector<int> vlines, hlines_inside;
    for (const int rule : columns.rules)
      if (rule > 0 && rule < columns.count) vlines.push_back(rule);
    for (const std::size_t h : hlines)
      if (h > 0 && h < table.rows.size() && (hlines_inside.empty() || hlines_inside.back() != static_cast<int>(h)))
        hlines_inside.push_back(static_cast<int>(h));
    if (!vlines.empty() || !hlines_inside.empty())
      table.options += ", augment: #(hline: " + index_list(hlines_inside) + ", vline: " + index_list(vlines) + ")";
  }
  // smallmatrix wraps its table in script().
  if (base == "smallmatrix") return one(call("script", {one(Node{std::move(table)})}));
  return one(Node{std::move(table)});
}

Parsed<List> Parser::text(std::string_view style, std::string_view command) {
  // peek skips white space before the argument. Without braces the argument is one character taken
  // as text, and an unbraced command is refused.
  const Token open = peek();
  if (open.kind == Kind::End) return fail(std::string(command) + " is missing an argument", open.start);
  if (!open.is('{')) {
    take(open);
    if (open.kind == Kind::Command) return fail("unknown command \\" + std::string(open.name) + " in text", open.start);
    return one(Node{Text{std::string(open.name), style}});
  }
  take(open);
  List out;
  std::string run;
  if (auto body = text_body(out, run, style, open.start); !body) return std::unexpected(body.error());
  // text_body leaves the last stretch of plain text in run, so it is added here.
  if (!run.empty()) out.push_back(Node{Text{std::move(run), style}});
  return out;
}

// Reads text up to the brace that closes open and appends Text nodes and spliced math to out.
// Plain text gathers in run, and flush turns it into a node in the current style whenever
// something else must come between.
Parsed<void> Parser::text_body(List& out, std::string& run, std::string_view style, std::size_t open) {
  const auto flush = [&] {
    if (!run.empty()) out.push_back(Node{Text{std::move(run), style}});
    run.clear();
  };
  // Inner braces only group: they are counted and dropped, and the brace that takes depth below
  // zero ends the body, so "a{b}c}" gives the text "abc".
  int depth = 0;
  for (;;) {
    if (pos_ >= src_.size()) return fail("missing } for the {", open);
    const char c = src_[pos_];
    if (c == '}') {
      ++pos_;
      if (depth-- == 0) return {};
    } else if (c == '{') {
      ++pos_;
      ++depth;
    } else if (is_space(c)) {
      while (pos_ < src_.size() && is_space(src_[pos_])) ++pos_;
      // A stretch of white space becomes one space, never two in a row within the run.
      if (run.empty() || run.back() != ' ') run += ' ';
    } else if (c == '%') {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
    } else if (c == '~') {
      ++pos_;
      run += "\u00A0";
    } else if (c == '$') {
      const std::size_t dollar = pos_++;
      flush();
      // $...$ switches back to math: the list is parsed with STOP_DOLLAR, its nodes are spliced
      // between text nodes, and the closing $ must follow.
      auto math = parse_list(STOP_DOLLAR);
      if (!math) return std::unexpected(math.error());
      const Token close = peek();
      if (!close.is('$')) return fail("missing $ for the $", dollar);
      take(close);
      for (auto& node : *math) out.push_back(std::move(node));
    } else if (c == '\\') {
      const Token t = peek_raw();
      take(t);
      // After a command named with a letter, following spaces are eaten, so "\S 3" gives "§3";
      // OR-ing with 0x20 folds ASCII upper case to lower case for the test.
      if (!t.name.empty() && (t.name[0] | 0x20) >= 'a' && (t.name[0] | 0x20) <= 'z')
        while (pos_ < src_.size() && is_space(src_[pos_])) ++pos_;
      if (const auto symbol_text = text_symbol(t.name)) {
        run += *symbol_text;
        continue;
      }
      const auto command = find_command(t.name);
      if (command && command->kind == CommandKind::TextStyle) {
        const Token inner = peek_raw();
        // A nested text style must have its text in braces right after the command, with no space
        // skipped.
        if (!inner.is('{')) return fail("\\" + std::string(t.name) + " needs its text in braces", inner.start);
        take(inner);
        flush();
        std::string inner_run;
        // An empty style markup keeps the surrounding style.
        const std::string_view inner_style = command->markup.empty() ? style : command->markup;
        // The nested body fills its own run but shares out, so nodes keep their source order.
        if (auto body = text_body(out, inner_run, inner_style, inner.start); !body) return body;
        if (!inner_run.empty()) out.push_back(Node{Text{std::move(inner_run), inner_style}});
        continue;
      }
      // Spacing commands are the only math symbols allowed in text, and they go out as symbol
      // nodes between text runs.
      if (command && command->kind == CommandKind::Symbol &&
          (command->markup == "thin" || command->markup == "med" || command->markup == "thick" ||
           command->markup == "quad" || command->markup == "wide" || command->markup == "negthinspace" ||
           command->markup.starts_with("#h(") || command->markup.starts_with("space"))) {
        flush();
        out.push_back(symbol(std::string(command->markup)));
        continue;
      }
      if (t.name.empty()) return fail("a lone backslash", t.start);
      return fail("unknown command \\" + std::string(t.name) + " in text", t.start);
    } else {
      std::size_t end = pos_;
      const char32_t ch = system::next_char(src_, end);
      if (ch < 0x20 || ch == 0x7F) return fail("unexpected control character", pos_);
      // The replacement character is written as its three UTF-8 bytes, also when it stands for a
      // byte that is not UTF-8.
      if (ch == 0xFFFD) {
        run += "\xEF\xBF\xBD";
      } else {
        run.append(src_.substr(pos_, end - pos_));
      }
      pos_ = end;
    }
  }
}

// Parses a TeX dimension and returns it as Typst text with four decimals in em, pt, cm, mm or in.
// With braced it reads a {} argument; otherwise it takes the length straight from the source.
Parsed<std::string> Parser::length(std::string_view command, bool braced) {
  const std::size_t start = peek().start;
  std::string_view text;
  std::string raw;
  if (braced) {
    auto argument = raw_argument(command);
    if (!argument) return std::unexpected(argument.error());
    raw = std::move(*argument);
    text = raw;
  } else {
    // An unbraced length runs up to the end of its unit.
    std::size_t end = pos_;
    // Takes digits, signs, dots and spaces, then at most two lowercase letters as the unit: in
    // "\above 0.5pt x" that is "0.5pt".
    while (end < src_.size() && (is_space(src_[end]) || src_[end] == '-' || src_[end] == '+' || src_[end] == '.' ||
                                 (src_[end] >= '0' && src_[end] <= '9')))
      ++end;
    for (int i = 0; i < 2 && end < src_.size() && src_[end] >= 'a' && src_[end] <= 'z'; ++i) ++end;
    text = src_.substr(pos_, end - pos_);
    pos_ = end;
  }
  const auto trim = [](std::string_view& s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  };
  trim(text);
  const std::string_view whole = text;
  bool negative = false;
  // Any number of leading signs is allowed, and each minus flips the sign, so "--1em" is positive.
  while (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative ^= text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  // from_chars leaves rest at the first byte it did not read, and what follows, trimmed, is the
  // unit; an empty number sets error.
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  std::string_view unit(rest, text.data() + text.size() - rest);
  trim(unit);
  // Each unit maps to a factor and the Typst unit it converts to: "6pc" becomes 72 pt and "18mu"
  // becomes 1 em.
  static const std::unordered_map<std::string_view, std::pair<double, std::string_view>> units = {
      {"em", {1, "em"}},      {"ex", {0.431, "em"}}, {"mu", {1.0 / 18, "em"}}, {"pt", {1, "pt"}},
      {"bp", {1.00375, "pt"}}, {"pc", {12, "pt"}},    {"dd", {1.07, "pt"}},     {"sp", {1.0 / 65536, "pt"}},
      {"px", {1, "pt"}},      {"cm", {1, "cm"}},     {"mm", {1, "mm"}},        {"in", {1, "in"}},
  };
  const auto found = units.find(unit);
  // from_chars also reads "inf" and "nan", and a huge number would not fit the text below;
  // TeX itself refuses dimensions from 16384pt on, so no sensible formula needs more units.
  const double amount = (negative ? -value : value) * (found == units.end() ? 0 : found->second.first);
  // The test is a negated less-than so that NaN, for which every comparison is false, also fails.
  // An unknown unit gave amount 0 above but fails here on found.
  if (error != std::errc() || found == units.end() || !(std::abs(amount) < 16384))
    return fail(std::string(command) + " needs a length such as 1em, not " + std::string(whole), start);
  char number[64];
  // Fixed notation with four decimals turns 72 into "72.0000", and any amount below 16384 fits the
  // buffer.
  const auto end = std::to_chars(number, number + sizeof number, amount, std::chars_format::fixed, 4).ptr;
  return std::string(number, end) + std::string(found->second.second);
}

}  // namespace morvanta::tex::latex
