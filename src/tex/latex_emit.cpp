/*
 * Turns the parsed LaTeX tree into Typst math markup text. emit walks a List, and emit_node
 * dispatches each node by its kind. Scripts and tables have their own writers, which call back
 * into emit_list for nested content. User text enters only as string literals, through
 * emit_string. latex_to_typst, at the end, parses and then emits, and passes a parse error on
 * unchanged.
 */
#include <cstdio>

#include "tex/latex.hpp"
#include "tex/latex_parser.hpp"
#include "tex/latex_tree.hpp"

namespace morvanta::tex::latex {
namespace {

// Merges several lambdas into one visitor, so std::visit in emit_node can handle every alternative
// of a Node.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

// Declared ahead because the scripts, table and node writers recurse back into list emission.
void emit_list(std::string& out, const List& list);

// A Typst string literal: only backslash and double quote mean something inside one.
void emit_string(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[12];
      std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

// An argument position: empty content still needs something between the commas.
void emit_argument(std::string& out, const List& list) {
  if (list.empty()) {
    out += "\"\"";
  } else {
    emit_list(out, list);
  }
}

// A script base is written as is when Typst reads it as one item.
bool single_item(const List& list) {
  return list.size() == 1 && !std::holds_alternative<Scripts>(list.front().value) &&
         !(std::holds_alternative<Table>(list.front().value) &&
           std::get<Table>(list.front().value).kind == TableKind::Top);
}

void emit_scripts(std::string& out, const Scripts& s) {
  const bool wrap = s.limits != Limits::Default;
  if (wrap) out += s.limits == Limits::Above ? "limits(" : "scripts(";
  // A single-item base is written directly with _( ) and ^( ) after it, so x with subscript 1
  // becomes x_(1). An empty base with no limits wrapper becomes "".
  if (single_item(s.base) || (s.base.empty() && !wrap)) {
    emit_argument(out, s.base);
    if (wrap) out += ')';
    for (int i = 0; i < s.primes; ++i) out += '\'';
    if (s.sub) {
      out += "_(";
      emit_argument(out, *s.sub);
      out += ')';
    }
    if (s.sup) {
      out += "^(";
      emit_argument(out, *s.sup);
      out += ')';
    }
    return;
  }
  // Any other base goes through attach. Primes go into the top slot as ′ glyphs ahead of the
  // superscript, because there is no single item for an apostrophe to follow.
  out += "attach(";
  emit_argument(out, s.base);
  if (s.sub) {
    out += ", b: ";
    emit_argument(out, *s.sub);
  }
  if (s.sup || s.primes > 0) {
    out += ", t: ";
    for (int i = 0; i < s.primes; ++i) out += "′ ";
    if (s.sup) emit_argument(out, *s.sup);
  }
  out += ')';
  if (wrap) out += ')';
}

void emit_row(std::string& out, const std::vector<List>& cells, std::size_t quad_from) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += " & ";
    // From column quad_from on, every second cell gets a quad in front of it: with quad_from 2,
    // cells 2 and 4 do, and cell 3 does not. A zero quad_from turns this off.
    if (quad_from > 0 && i >= quad_from && (i - quad_from) % 2 == 0) out += "quad ";
    emit_list(out, cells[i]);
  }
}

void emit_table(std::string& out, const Table& t) {
  if (t.kind == TableKind::Top || t.kind == TableKind::Block) {
    // Lines inside another item need a box: a line break would end the whole formula's line.
    // The matrix around the box centres it on the maths axis, as LaTeX does.
    if (t.kind == TableKind::Block) out += "mat(delim: #none, #box($ ";
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      if (r > 0) out += " \\ ";
      emit_row(out, t.rows[r], t.quad_from);
    }
    if (t.kind == TableKind::Block) out += " $))";
    return;
  }
  out += t.name;
  out += '(';
  out += t.options;
  bool first = t.options.empty();
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    if (t.kind == TableKind::Matrix) {
      // Matrix rows are separated by semicolons and cells by commas. The first row needs only a
      // comma, and only when options come before it.
      if (!first) out += r > 0 ? "; " : ", ";
      for (std::size_t c = 0; c < t.rows[r].size(); ++c) {
        if (c > 0) out += ", ";
        emit_argument(out, t.rows[r][c]);
      }
    } else {
      if (!first) out += ", ";
      emit_row(out, t.rows[r], t.quad_from);
      // A row made of one empty cell still needs something between the commas, so it gets "".
      if (t.rows[r].size() == 1 && t.rows[r][0].empty()) out += "\"\"";
    }
    first = false;
  }
  out += ')';
}

void emit_node(std::string& out, const Node& node) {
  std::visit(Overloaded{
                 [&](const Symbol& s) { out += s.markup; },
                 [&](const Text& t) {
                   if (!t.style.empty()) {
                     out += t.style;
                     out += '(';
                   }
                   emit_string(out, t.text);
                   if (!t.style.empty()) out += ')';
                 },
                 [&](const Call& c) {
                   out += c.name;
                   out += '(';
                   for (std::size_t i = 0; i < c.args.size(); ++i) {
                     if (i > 0) out += ", ";
                     emit_argument(out, c.args[i]);
                   }
                   if (!c.options.empty()) {
                     // Options follow the positional arguments, with a comma only when there are
                     // arguments before them.
                     if (!c.args.empty()) out += ", ";
                     out += c.options;
                   }
                   out += ')';
                 },
                 [&](const Scripts& s) { emit_scripts(out, s); },
                 [&](const Table& t) { emit_table(out, t); },
             },
             node.value);
}

// Items are separated by a space so that neighbouring letters never join into one name.
void emit_list(std::string& out, const List& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ' ';
    emit_node(out, list[i]);
  }
}

}  // namespace

std::string emit(const List& list) {
  std::string out;
  emit_list(out, list);
  return out;
}

}  // namespace morvanta::tex::latex

namespace morvanta::tex {

// Parse errors come back as the message string unchanged. A parse that succeeds always emits.
std::expected<std::string, std::string> latex_to_typst(std::string_view latex) {
  auto list = latex::parse(latex);
  if (!list) return std::unexpected(std::move(list.error()));
  return latex::emit(*list);
}

}  // namespace morvanta::tex
