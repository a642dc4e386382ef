/*
 * Parses LaTeX math into a tree of List and Node values, with each failure turned into a message
 * that gives a character position. parse builds a Parser, whose formula reads rows of cells.
 * parse_list reads items until a stop token named by its bitmask, and parse_item reads one atom
 * and its scripts. parse_atom turns characters into symbols and hands commands to parse_command,
 * which looks them up in the special and general command tables. All methods share the position
 * pos_ into src_: peek skips white space but leaves the token unread, take moves past it, and
 * every error is passed back unchanged through std::expected.
 */
#include "tex/latex_parser.hpp"

#include <unordered_map>

#include "system/utf8.hpp"
#include "tex/latex_symbols.hpp"

namespace morvanta::tex::latex {

namespace {

// ASCII white space only; the bytes of multi-byte characters are never skipped as space.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Binary operators and relations, as typed or as the symbol a command stands for.
bool is_operator(std::string_view character) {
  // Compared as whole UTF-8 byte strings, so a token's name matches only when it is exactly one of
  // these characters; the scan is linear over the table.
  static constexpr std::string_view operators[] = {
      "+", "-", "=", "<", ">", "*", "±", "∓", "×", "÷", "⋅", "·", "∗", "∘", "∪", "∩", "∧", "∨", "⊕",
      "⊗", "≤", "≥", "≠", "≡", "≈", "∼", "≃", "≅", "∝", "≪", "≫", "⊂", "⊃", "⊆", "⊇", "∈", "→",
      "←", "↔", "⇒", "⇐", "⇔", "↦", "⟶", "⟹", "⟺"};
  for (const std::string_view op : operators)
    if (character == op) return true;
  return false;
}

}  // namespace

// A fresh Parser for each call keeps only a position into the source, so nothing carries over
// between formulas.
Parsed<List> parse(std::string_view source) { return Parser(source).formula(); }

std::string escaped(std::string_view markup) {
  std::size_t end = 0;
  // Empty markup and markup that begins with an ASCII byte are never escaped, so names such as
  // "thin" or "op(...)" pass through unchanged.
  if (markup.empty() || static_cast<unsigned char>(markup.front()) < 0x80) return std::string(markup);
  system::next_char(markup, end);
  // Bytes left after the first character mean the markup is longer than one character and stays as
  // written, while "⟨" (three bytes, one character) becomes "\⟨".
  if (end != markup.size()) return std::string(markup);
  std::string text(1, '\\');
  return text.append(markup);
}

std::string Parser::where(std::size_t at) const {
  // Counts characters rather than bytes: every byte that is not a UTF-8 continuation byte
  // (10xxxxxx) starts one, and the count starts at 1. For "é+" and byte offset 2, the lead byte of
  // é is counted, giving " at character 2". Offsets past the source stop at its size.
  std::size_t chars = 1;
  for (std::size_t i = 0; i < at && i < src_.size(); ++i)
    if ((static_cast<unsigned char>(src_[i]) & 0xC0) != 0x80) ++chars;
  return " at character " + std::to_string(chars);
}

// Callers return this straight up the call chain, so the first error reaches parse unchanged.
std::unexpected<std::string> Parser::fail(std::string what, std::size_t at) const {
  return std::unexpected(what + where(at));
}

// Reads the token at pos_ without moving; callers move with take. At the end of the source the
// token has Kind::End and an empty span at pos_.
Parser::Token Parser::peek_raw() const {
  Token t;
  t.start = pos_;
  if (pos_ >= src_.size()) {
    t.end = pos_;
    return t;
  }
  if (src_[pos_] == '\\') {
    t.kind = Kind::Command;
    std::size_t end = pos_ + 1;
    // A command name is either a run of ASCII letters ("\alpha2" gives "alpha") or exactly one
    // following character, which may be multi-byte ("\," gives ","). A backslash at the very end
    // gives an empty name, which parse_command reports as a lone backslash.
    if (end < src_.size() && is_letter(src_[end])) {
      while (end < src_.size() && is_letter(src_[end])) ++end;
    } else if (end < src_.size()) {
      system::next_char(src_, end);
    }
    t.name = src_.substr(pos_ + 1, end - pos_ - 1);
    t.end = end;
    return t;
  }
  t.kind = Kind::Char;
  std::size_t end = pos_;
  // Anything else is one UTF-8 character, and name keeps its bytes so callers can compare or copy
  // them.
  t.ch = system::next_char(src_, end);
  t.name = src_.substr(pos_, end - pos_);
  t.end = end;
  return t;
}

Parser::Token Parser::peek() {
  // Moves pos_ past white space and % comments before the token, which is why this is not const.
  // The comment loop stops at the newline, and the next turn skips it as space.
  while (pos_ < src_.size()) {
    if (is_space(src_[pos_])) {
      ++pos_;
    } else if (src_[pos_] == '%') {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }
  return peek_raw();
}

Parsed<List> Parser::formula() {
  auto rows = parse_rows(0, nullptr);
  if (!rows) return std::unexpected(rows.error());
  // The whole source must be consumed; anything left over is reported with its text.
  const Token t = peek();
  if (t.kind != Kind::End) return fail("unexpected " + std::string(t.kind == Kind::Command ? "\\" : "") +
                                           std::string(t.name), t.start);
  // One row with one cell, as for "a+b", is returned as a plain list instead of a table.
  if (rows->size() == 1 && rows->front().size() == 1) {
    List list = std::move(rows->front().front());
    // Lines that make up the whole formula need no box of their own.
    if (list.size() == 1)
      if (auto* table = std::get_if<Table>(&list.front().value); table && table->kind == TableKind::Block)
        table->kind = TableKind::Top;
    return list;
  }
  return one(Node{Table{TableKind::Top, "", "", std::move(*rows)}});
}

// stops is a bitmask of Stop values. A token whose flag is set ends the list and stays unread for
// the caller, while the same token without its flag is an error. Items are read one by one until
// then or the end of input.
Parsed<List> Parser::parse_list(unsigned stops) {
  List list;
  std::optional<List> numerator;
  Token infix;
  for (;;) {
    const Token t = peek();
    if (t.kind == Kind::End) break;
    if (t.kind == Kind::Char) {
      if (t.ch == '}') {
        if (stops & STOP_BRACE) break;
        return fail("unexpected }", t.start);
      }
      if ((t.ch == ']' && (stops & STOP_BRACKET)) || (t.ch == '$' && (stops & STOP_DOLLAR))) break;
      if (t.ch == '&') {
        if (stops & STOP_CELL) break;
        return fail("& outside a table", t.start);
      }
    } else if (t.name == "\\" || t.name == "cr") {
      if (stops & STOP_CELL) break;
      return fail("line break \\" + std::string(t.name) + " inside a group", t.start);
    } else if (t.name == "right" || t.name == "middle") {
      if (stops & STOP_RIGHT) break;
      return fail("\\" + std::string(t.name) + " without a matching \\left", t.start);
    } else if (t.name == "end") {
      if (stops & STOP_END) break;
      return fail("\\end without a matching \\begin", t.start);
    } else if (t.name == "over" || t.name == "choose" || t.name == "atop" || t.name == "brace" ||
               t.name == "brack" || t.name == "above") {
      // Infix commands split the group: what was read so far becomes the numerator and the list
      // restarts, so in "{a+b \over c}" the numerator is a+b and the rest is c.
      take(t);
      if (numerator) return fail("a second \\" + std::string(t.name) + " in one group", t.start);
      if (t.name == "above") {
        // The rule width after \above must parse as a length, or the whole parse fails.
        auto width = length("\\above", false);
        if (!width) return std::unexpected(width.error());
      }
      numerator = std::move(list);
      list.clear();
      infix = t;
      continue;
    } else if (auto wrap = list_switch(t.name)) {
      take(t);
      std::string options;
      if (t.name == "color") {
        auto colour = this->colour("\\color");
        if (!colour) return std::unexpected(colour.error());
        options = "fill: #" + *colour;
      }
      auto rest = parse_list(stops);
      if (!rest) return rest;
      list.push_back(call(*wrap, {std::move(*rest)}, std::move(options)));
      break;
    }
    if (auto item = parse_item(list); !item) return std::unexpected(item.error());
  }
  if (!numerator) return list;
  std::vector<List> parts;
  parts.push_back(std::move(*numerator));
  parts.push_back(std::move(list));
  // \over and \above give frac and \choose gives binom; \atop, \brace and \brack stack the two
  // parts as a two-row vec with no delimiter, a brace or a bracket.
  if (infix.name == "over" || infix.name == "above") return one(call("frac", std::move(parts)));
  if (infix.name == "choose") return one(call("binom", std::move(parts)));
  const std::string_view delim = infix.name == "atop" ? "#none" : infix.name == "brace" ? "\"{\"" : "\"[\"";
  Rows rows;
  rows.push_back({std::move(parts[0])});
  rows.push_back({std::move(parts[1])});
  return one(Node{Table{TableKind::Lines, "vec", "delim: " + std::string(delim), std::move(rows)}});
}

// Appends one atom and any scripts after it to out. An item may begin with a script ("^2" alone),
// which leaves the base empty.
Parsed<void> Parser::parse_item(List& out) {
  const Token t = peek();
  List base;
  if (!t.is('^') && !t.is('_') && !t.is('\'')) {
    auto atom = parse_atom(false);
    if (!atom) return std::unexpected(atom.error());
    base = std::move(*atom);
  }
  const Token next = peek();
  // \limits or \nolimits also makes a Scripts node, even when no script follows.
  if (next.is('^') || next.is('_') || next.is('\'') || next.is("limits") || next.is("nolimits")) {
    auto scripts = parse_scripts(std::move(base));
    if (!scripts) return std::unexpected(scripts.error());
    out.push_back(std::move(*scripts));
    return {};
  }
  // Without scripts the atom's nodes are spliced in one by one, so the contents of a plain group
  // such as "{ab}" join the surrounding list.
  for (auto& node : base) out.push_back(std::move(node));
  return {};
}

// Primes, scripts and limit switches may come in any order. Each superscript or subscript slot
// takes one argument, and a repeated one fails, so "a^2^3" is an error.
Parsed<Node> Parser::parse_scripts(List base) {
  Scripts s{std::move(base), std::nullopt, std::nullopt, 0, Limits::Default};
  for (;;) {
    const Token t = peek();
    if (t.is("limits") || t.is("nolimits")) {
      take(t);
      s.limits = t.name == "limits" ? Limits::Above : Limits::Beside;
    } else if (t.is('\'')) {
      take(t);
      // Primes must precede the superscript: "a'^2" counts one prime, while "a^2'" fails.
      if (s.sup) return fail("a prime after a superscript", t.start);
      ++s.primes;
    } else if (t.is('^') || t.is('_')) {
      take(t);
      auto& slot = t.ch == '^' ? s.sup : s.sub;
      if (slot) return fail(t.ch == '^' ? "a second superscript" : "a second subscript", t.start);
      // The script character serves as the command name, so a missing argument reads "^ is missing
      // an argument".
      auto script = argument(t.name);
      if (!script) return std::unexpected(script.error());
      slot = std::move(*script);
    } else {
      break;
    }
  }
  return Node{std::move(s)};
}

// Consumes the opening brace and parses up to the matching one; a missing } is reported at the
// opening brace.
Parsed<List> Parser::group(const Token& open) {
  take(open);
  auto list = parse_list(STOP_BRACE);
  if (!list) return list;
  const Token close = peek();
  if (!close.is('}')) return fail("missing } for the {", open.start);
  take(close);
  return list;
}

// Tokens that end a list or start a script cannot be an argument. A braced group gives its whole
// contents and anything else gives one atom, parsed with single set, so "x^12" has superscript 1
// and leaves 2 to follow.
Parsed<List> Parser::argument(std::string_view command) {
  const Token t = peek();
  if (t.kind == Kind::End || t.is('}') || t.is('&') || t.is('^') || t.is('_') || t.is("\\") || t.is("right") ||
      t.is("end"))
    return fail(std::string(command) + " is missing an argument", t.start);
  if (t.is('{')) return group(t);
  return parse_atom(true);
}

// No [ means no optional argument, which gives an empty optional rather than an error.
Parsed<std::optional<List>> Parser::optional_argument() {
  const Token open = peek();
  if (!open.is('[')) return std::optional<List>();
  take(open);
  auto list = parse_list(STOP_BRACKET);
  if (!list) return std::unexpected(list.error());
  const Token close = peek();
  if (!close.is(']')) return fail("missing ] for the [", open.start);
  take(close);
  return std::optional<List>(std::move(*list));
}

// Returns source text without parsing it. Without braces it is the text of one token, and for a
// command that includes its backslash.
Parsed<std::string> Parser::raw_argument(std::string_view command) {
  const Token open = peek();
  if (open.kind == Kind::End) return fail(std::string(command) + " is missing an argument", open.start);
  if (!open.is('{')) {
    take(open);
    return std::string(src_.substr(open.start, open.end - open.start));
  }
  // Counts brace depth byte by byte from the opening brace and skips the byte after each
  // backslash, so \{ and \} do not count. "{a{b}c}" yields "a{b}c" and leaves pos_ after the last
  // brace.
  int depth = 0;
  for (std::size_t i = open.start; i < src_.size(); ++i) {
    if (src_[i] == '\\') {
      ++i;
    } else if (src_[i] == '{') {
      ++depth;
    } else if (src_[i] == '}' && --depth == 0) {
      pos_ = i + 1;
      return std::string(src_.substr(open.start + 1, i - open.start - 1));
    }
  }
  return fail("missing } for the {", open.start);
}

Parsed<List> Parser::parse_atom(bool single) {
  const Token t = peek();
  if (t.kind == Kind::Command) return parse_command(t);
  if (t.kind == Kind::End) return fail("unexpected end", t.start);
  if (t.is('{')) return group(t);
  take(t);
  const char32_t c = t.ch;
  // Each ASCII letter is its own symbol, so "ab" becomes two nodes.
  if (c < 0x80 && is_letter(static_cast<char>(c))) return one(symbol(std::string(t.name)));
  if (c < 0x80 && is_digit(static_cast<char>(c))) {
    // A number is one item so that its decimal point is not spaced as punctuation.
    std::size_t end = t.end;
    if (!single) {
      while (end < src_.size() && is_digit(src_[end])) ++end;
      // A decimal point joins the number only when a digit follows it: "3.14" is one symbol, while
      // in "3." the point is left for the next item.
      if (end + 1 < src_.size() && src_[end] == '.' && is_digit(src_[end + 1])) {
        ++end;
        while (end < src_.size() && is_digit(src_[end])) ++end;
      }
    }
    // The token covered only the first digit, so pos_ is moved to the end of the whole number
    // instead of using take.
    pos_ = end;
    return one(symbol(std::string(src_.substr(t.start, end - t.start))));
  }
  if (c == '~') return one(symbol("space.nobreak"));
  // Control characters other than the white space that peek already skipped are refused.
  if (c < 0x20 || c == 0x7F) return fail("unexpected control character", t.start);
  if (c < 0x80) {
    const std::string_view markup = ascii_markup(static_cast<char>(c));
    // An ASCII character with no markup is refused with its own text.
    if (markup.empty()) return fail("unexpected " + std::string(t.name), t.start);
    return one(symbol(std::string(markup)));
  }
  if (c == 0xFFFD) return one(symbol("\\\xEF\xBF\xBD"));  // also stands in for bytes that are not UTF-8
  // Other non-ASCII characters are used as they are, escaped when they are a single character.
  return one(symbol(escaped(t.name)));
}

// Looks ahead without consuming. A character is checked directly, while a command counts only when
// it is a Symbol whose markup is in the operator list.
bool Parser::operator_follows() {
  const Token next = peek();
  if (next.kind == Kind::Char) return is_operator(next.name);
  if (next.kind != Kind::Command) return false;
  const auto command = find_command(next.name);
  return command && command->kind == CommandKind::Symbol && is_operator(command->markup);
}

Parsed<List> Parser::parse_command(const Token& t) {
  take(t);
  if (t.name.empty()) return fail("a lone backslash", t.start);
  // Commands with a syntax of their own are looked up first and take precedence over the general
  // table.
  if (const auto special = find_special(t.name)) return parse_special(t, *special);
  const auto command = find_command(t.name);
  if (!command) {
    // \hline and \hdashline are only read by parse_rows before a cell, so elsewhere they get a
    // message of their own.
    if (t.name == "hline" || t.name == "hdashline") return fail("\\" + std::string(t.name) + " outside a table", t.start);
    return fail("unknown command \\" + std::string(t.name), t.start);
  }
  const std::string name = "\\" + std::string(t.name);
  switch (command->kind) {
    case CommandKind::Symbol:
      // \dots centres its dots between operators (1 + \dots + n) and sits on the line elsewhere.
      if (t.name == "dots" && operator_follows()) return one(symbol(escaped("⋯")));
      return one(symbol(escaped(command->markup)));
    case CommandKind::Operator:
    case CommandKind::LimitsOperator: {
      // A markup such as lim becomes op("lim"), and a LimitsOperator adds ", limits: #true" before
      // the closing parenthesis.
      std::string markup = "op(\"" + std::string(command->markup) + "\"";
      if (command->kind == CommandKind::LimitsOperator) markup += ", limits: #true";
      return one(symbol(markup + ")"));
    }
    case CommandKind::Accent: {
      auto body = argument(name);
      if (!body) return body;
      const std::string_view markup = command->markup;
      // Accent markup may carry options after a '|': the part before it names the function and the
      // part after becomes the call's options.
      const auto bar = markup.find('|');
      std::vector<List> args;
      args.push_back(std::move(*body));
      // A brace's label is the script that follows it.
      const bool over = markup == "overbrace" || markup == "overbracket";
      const bool under = markup == "underbrace" || markup == "underbracket";
      // Only a ^ right after an over-brace, or a _ right after an under-brace, is taken as a
      // label; it becomes the call's second argument.
      if (const Token next = peek(); (over && next.is('^')) || (under && next.is('_'))) {
        take(next);
        auto label = argument(next.name);
        if (!label) return label;
        args.push_back(std::move(*label));
      }
      if (bar == std::string_view::npos) return one(call(markup, std::move(args)));
      return one(call(markup.substr(0, bar), std::move(args), std::string(markup.substr(bar + 1))));
    }
    case CommandKind::Font: {
      auto body = argument(name);
      if (!body) return body;
      List list = std::move(*body);
      std::string_view functions = command->markup;
      // The markup lists function names separated by spaces. For "a b", the argument x becomes
      // b(x) and then a(b(x)), so the first named is outermost.
      while (!functions.empty()) {  // innermost (last named) first
        const auto space = functions.rfind(' ');
        const std::string_view function = space == std::string_view::npos ? functions : functions.substr(space + 1);
        list = one(call(function, {std::move(list)}));
        functions = space == std::string_view::npos ? std::string_view() : functions.substr(0, space);
      }
      return list;
    }
    case CommandKind::TextStyle:
      // The argument is read in text mode, and name serves only in error messages.
      return text(command->markup, name);
    case CommandKind::Ignored:
      // Ignored commands are consumed and yield an empty list.
      return List{};
  }
  return List{};
}

}  // namespace morvanta::tex::latex
