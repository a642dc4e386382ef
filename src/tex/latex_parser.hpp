#pragma once
// Recursive-descent parser of LaTeX math into the tree of latex_tree.hpp. Shared by the
// sources that parse math lists, environments and text.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tex/latex_tree.hpp"

namespace morvanta::tex::latex {

template <class T>
using Parsed = std::expected<T, std::string>;

// The whole formula; a failure names what went wrong and where.
Parsed<List> parse(std::string_view source);

// What may end a list besides the end of the input; the ending token is left unread.
enum Stop : unsigned {
  STOP_BRACE = 1,      // }
  STOP_BRACKET = 2,    // ] of an optional argument
  STOP_RIGHT = 4,      // \right or \middle
  STOP_END = 8,        // \end
  STOP_CELL = 16,      // & and \\ (and \cr)
  STOP_DOLLAR = 32,    // $ closing math inside text
};

using Rows = std::vector<std::vector<List>>;

// Commands with a syntax of their own (latex_commands.cpp).
enum class Special : unsigned char {
  Frac, DisplayFrac, InlineFrac, Binom, DisplayBinom, InlineBinom, Genfrac, Sqrt, Left, Big, Operatorname,
  MathOp, MathClass, Overset, Underset, Substack, Not, Boxed, Begin, Space, Phantom, HPhantom, VPhantom, Smash,
  TextColor, Colorbox, Fcolorbox, XArrow, Bmod, Pmod, Pod, Mod, Bra, Ket, Braket, SetBuilder, Sideset, Stray,
};
struct SpecialCommand {
  Special special;
  std::string_view markup;  // what the case needs: a size, a class, an arrow
};
std::optional<SpecialCommand> find_special(std::string_view name);

// Switches that apply to the rest of their list: the Typst function that wraps it.
std::optional<std::string_view> list_switch(std::string_view name);

// Markup that is one character beyond ASCII comes back escaped: Typst would read an opening
// bracket such as ⟨ as the start of a group that swallows our closing parenthesis. Longer
// markup is our own ("thick ⟺ thick", "thin") and stays as it is.
std::string escaped(std::string_view markup);

inline Node symbol(std::string markup) { return Node{Symbol{std::move(markup)}}; }
inline Node call(std::string_view name, std::vector<List> args, std::string options = {}) {
  return Node{Call{name, std::move(args), std::move(options)}};
}
inline List one(Node node) {
  List list;
  list.push_back(std::move(node));
  return list;
}

class Parser {
 public:
  explicit Parser(std::string_view source) : src_(source) {}

  Parsed<List> formula();

 private:
  enum class Kind : unsigned char { End, Command, Char };
  struct Token {
    Kind kind = Kind::End;
    std::string_view name;  // Command: without the backslash; Char: the character's bytes
    char32_t ch = 0;        // Char: the character (U+FFFD for a byte that is not UTF-8)
    std::size_t start = 0, end = 0;
    bool is(char32_t c) const { return kind == Kind::Char && ch == c; }
    bool is(std::string_view command) const { return kind == Kind::Command && name == command; }
  };

  // Math mode: white space and comments before the token are skipped.
  Token peek();
  // Text mode: the token right here, spaces included.
  Token peek_raw() const;
  // Whether a binary operator or a relation comes next.
  bool operator_follows();
  void take(const Token& t) { pos_ = t.end; }

  std::unexpected<std::string> fail(std::string what, std::size_t at) const;
  std::string where(std::size_t at) const;

  // latex_parser.cpp: lists, items, scripts, arguments.
  Parsed<List> parse_list(unsigned stops);
  Parsed<void> parse_item(List& out);
  Parsed<List> parse_atom(bool single);
  Parsed<Node> parse_scripts(List base);
  Parsed<List> argument(std::string_view command);
  Parsed<std::optional<List>> optional_argument();
  Parsed<List> group(const Token& open);
  Parsed<std::string> raw_argument(std::string_view command);
  Parsed<List> parse_command(const Token& t);
  Parsed<List> parse_special(const Token& t, const SpecialCommand& command);

  // latex_structures.cpp: delimiters, environments, tables, text, lengths.
  Parsed<std::string_view> delimiter(std::string_view command);
  Parsed<List> left_right(const Token& left);
  Parsed<List> environment(const Token& begin);
  Parsed<Rows> parse_rows(unsigned stops, std::vector<std::size_t>* hlines);
  Parsed<List> text(std::string_view style, std::string_view command);
  Parsed<void> text_body(List& out, std::string& run, std::string_view style, std::size_t open);
  Parsed<std::string> length(std::string_view command, bool braced);

  // latex_colour.cpp: an optional [model] and a colour argument, as Typst's rgb("#rrggbb").
  Parsed<std::string> colour(std::string_view command);

  std::string_view src_;
  std::size_t pos_ = 0;
};

}  // namespace morvanta::tex::latex
