#pragma once
// The parsed form of a LaTeX formula: just enough structure to write Typst markup from.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace morvanta::tex::latex {

struct Node;
using List = std::vector<Node>;

// One finished item of markup: a character, an escaped character, a spacing or operator name.
struct Symbol {
  std::string markup;
};

// Characters shown as written, upright unless `style` names a Typst function around them.
struct Text {
  std::string text;
  std::string_view style;
};

// name(arg, arg, ..., options)
struct Call {
  std::string_view name;
  std::vector<List> args;
  std::string options;
};

// A base with scripts; `limits` overrides where the scripts of a large operator go.
enum class Limits : unsigned char { Default, Above, Beside };
struct Scripts {
  List base;
  std::optional<List> sub, sup;
  int primes = 0;
  Limits limits = Limits::Default;
};

// Rows of cells.
enum class TableKind : unsigned char {
  Matrix,  // name(options, a, b; c, d): cells side by side, rows stacked
  Lines,   // name(options, a & b, c & d): each row one argument, its cells at alignment points
  Block,   // lines with alignment points (a & b \ c & d) in a box of their own
  Top,     // a & b \ c & d: the whole formula as lines
};
struct Table {
  TableKind kind;
  std::string_view name;
  std::string options;
  std::vector<std::vector<List>> rows;
  std::size_t quad_from = 0;  // Lines: a quad before cell quad_from and every second cell after it (0: none)
};

struct Node {
  std::variant<Symbol, Text, Call, Scripts, Table> value;
};

// Typst math markup for a parsed list.
std::string emit(const List& list);

}  // namespace morvanta::tex::latex
