#pragma once
// What the LaTeX math commands that need no special parsing stand for in Typst markup.
#include <optional>
#include <string_view>

namespace morvanta::tex::latex {

enum class CommandKind : unsigned char {
  Symbol,     // markup: one finished item (a character, a spacing name)
  Operator,   // markup: the operator's name, set upright with operator spacing
  LimitsOperator,  // the same, with its scripts above and below in display style
  Accent,     // markup: the Typst function that puts the mark over or under its argument,
              // then after a "|" what follows the argument ("accent|⇒" is accent(x, ⇒))
  Font,       // markup: the Typst functions, outermost first, that set their argument in a
              // math alphabet ("upright sans" is upright(sans(x)))
  TextStyle,  // markup: the Typst function around the text, or empty for plain upright text
  Ignored,    // takes no argument and shows nothing
};

struct Command {
  CommandKind kind;
  std::string_view markup;
};

// The command without its backslash (`alpha`, `,`); nothing for commands the parser handles
// itself or does not know.
std::optional<Command> find_command(std::string_view name);

// The markup of a delimiter after \left, \right, \middle or \big: a command name (`langle`,
// `{`, `|`) or, for a plain character, the character itself (`(`, `|`, `.`). "." gives an
// empty view: no delimiter. Nothing when it is not a delimiter.
std::optional<std::string_view> delimiter_command(std::string_view name);
std::optional<std::string_view> delimiter_character(char32_t c);

// Markup of a character typed in math mode outside any command: ASCII punctuation that means
// something to Typst comes back escaped or as the character LaTeX shows for it.
std::string_view ascii_markup(char c);

}  // namespace morvanta::tex::latex
