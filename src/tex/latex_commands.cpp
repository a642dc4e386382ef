// Commands with a syntax of their own: fractions, roots, classes, stacked scripts, spacing.
#include <unordered_map>

#include "tex/document.hpp"
#include "tex/latex_parser.hpp"
#include "tex/latex_symbols.hpp"

namespace morvanta::tex::latex {
namespace {

// Negated relations for \not; other arguments are struck through.
std::optional<std::string_view> negated(std::string_view markup) {
  // Maps a relation's markup to its precomposed negated character. A relation not listed here is
  // struck through with cancel in the Not case of parse_special.
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"=", "≠"}, {"<", "≮"}, {">", "≯"}, {"∈", "∉"}, {"∋", "∌"}, {"⊂", "⊄"}, {"⊃", "⊅"}, {"⊆", "⊈"},
      {"⊇", "⊉"}, {"≤", "≰"}, {"≥", "≱"}, {"≡", "≢"}, {"∼", "≁"}, {"≃", "≄"}, {"≈", "≉"}, {"≅", "≇"},
      {"∣", "∤"}, {"∥", "∦"}, {"∃", "∄"}, {"≺", "⊀"}, {"≻", "⊁"}, {"≍", "≭"}, {"⊢", "⊬"}, {"⊨", "⊭"},
      {"←", "↚"}, {"→", "↛"}, {"⇐", "⇍"}, {"⇒", "⇏"}, {"↔", "↮"}, {"⇔", "⇎"}, {"⊑", "⋢"}, {"⊒", "⋣"},
      {"⪯", "⋠"}, {"⪰", "⋡"}, {"⊲", "⋪"}, {"⊳", "⋫"}, {"⊴", "⋬"}, {"⊵", "⋭"},
  };
  const auto found = table.find(markup);
  if (found == table.end()) return std::nullopt;
  return found->second;
}


// Letters and numbers only, so that the name can be written as a string.
bool plain_name(const List& list) {
  // Every item must be a Symbol that is either one ASCII letter or made only of digits and dots.
  // So the letters of "log" pass, while any Text, Call, Scripts or Table node fails.
  for (const auto& node : list) {
    const auto* s = std::get_if<Symbol>(&node.value);
    if (!s || s->markup.empty()) return false;
    const char first = s->markup.front();
    const bool letter = s->markup.size() == 1 && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'));
    const bool number = s->markup.find_first_not_of("0123456789.") == std::string::npos;
    if (!letter && !number) return false;
  }
  // An empty argument is not a plain name, so \operatorname{} takes the upright branch.
  return !list.empty();
}

std::string joined(const List& list) {
  std::string text;
  // Valid only after plain_name has accepted the list: std::get throws bad_variant_access on any
  // node that is not a Symbol.
  for (const auto& node : list) text += std::get<Symbol>(node.value).markup;
  return text;
}

// Markup that leaves math for a moment: the content is our own output, so nothing the user
// wrote reaches code mode.
Node wrapped_content(std::string_view before, const List& body, std::string_view after) {
  // Yields a single Symbol of code-mode markup, with the body re-entered as math between dollar
  // signs: "#hide(" and ")" give #hide($...$).
  return symbol(std::string(before) + "$" + emit(body) + "$" + std::string(after));
}

}  // namespace

// Takes a command name without its backslash. The second field carries a payload for some kinds:
// the size of the \big family, the class of \mathrel and its kin, the glyph of the x-arrows, or
// "mid" for the stretching bra, ket and set forms.
std::optional<SpecialCommand> find_special(std::string_view name) {
  using enum Special;
  static const std::unordered_map<std::string_view, SpecialCommand> table = {
      {"frac", {Frac, ""}}, {"dfrac", {DisplayFrac, ""}}, {"cfrac", {DisplayFrac, ""}}, {"tfrac", {InlineFrac, ""}},
      {"binom", {Binom, ""}}, {"dbinom", {DisplayBinom, ""}}, {"tbinom", {InlineBinom, ""}},
      {"genfrac", {Genfrac, ""}}, {"sqrt", {Sqrt, ""}}, {"left", {Left, ""}},
      {"big", {Big, "1.2em"}}, {"bigl", {Big, "1.2em"}}, {"bigr", {Big, "1.2em"}}, {"bigm", {Big, "1.2em"}},
      {"Big", {Big, "1.8em"}}, {"Bigl", {Big, "1.8em"}}, {"Bigr", {Big, "1.8em"}}, {"Bigm", {Big, "1.8em"}},
      {"bigg", {Big, "2.4em"}}, {"biggl", {Big, "2.4em"}}, {"biggr", {Big, "2.4em"}}, {"biggm", {Big, "2.4em"}},
      {"Bigg", {Big, "3em"}}, {"Biggl", {Big, "3em"}}, {"Biggr", {Big, "3em"}}, {"Biggm", {Big, "3em"}},
      {"operatorname", {Operatorname, ""}}, {"mathop", {MathOp, ""}}, {"mathrel", {MathClass, "relation"}},
      {"mathbin", {MathClass, "binary"}}, {"mathord", {MathClass, "normal"}}, {"mathopen", {MathClass, "opening"}},
      {"mathclose", {MathClass, "closing"}}, {"mathpunct", {MathClass, "punctuation"}},
      {"mathinner", {MathClass, "normal"}}, {"overset", {Overset, ""}}, {"stackrel", {Overset, ""}},
      {"underset", {Underset, ""}}, {"substack", {Substack, ""}}, {"not", {Not, ""}}, {"boxed", {Boxed, ""}},
      {"fbox", {Boxed, ""}}, {"begin", {Begin, ""}}, {"hspace", {Space, ""}}, {"hskip", {Space, ""}},
      {"kern", {Space, ""}}, {"mkern", {Space, ""}}, {"mskip", {Space, ""}}, {"mspace", {Space, ""}},
      {"phantom", {Phantom, ""}}, {"hphantom", {HPhantom, ""}}, {"vphantom", {VPhantom, ""}},
      {"smash", {Smash, ""}}, {"textcolor", {TextColor, ""}}, {"colorbox", {Colorbox, ""}},
      {"fcolorbox", {Fcolorbox, ""}},
      {"xrightarrow", {XArrow, "⟶"}}, {"xleftarrow", {XArrow, "⟵"}}, {"xRightarrow", {XArrow, "⟹"}},
      {"xLeftarrow", {XArrow, "⟸"}}, {"xleftrightarrow", {XArrow, "⟷"}}, {"xLeftrightarrow", {XArrow, "⟺"}},
      {"xhookrightarrow", {XArrow, "↪"}}, {"xhookleftarrow", {XArrow, "↩"}}, {"xmapsto", {XArrow, "⟼"}},
      {"xrightharpoonup", {XArrow, "⇀"}}, {"xrightharpoondown", {XArrow, "⇁"}},
      {"xleftharpoonup", {XArrow, "↼"}}, {"xleftharpoondown", {XArrow, "↽"}},
      {"xrightleftharpoons", {XArrow, "⇌"}}, {"xleftrightharpoons", {XArrow, "⇋"}},
      {"xtwoheadrightarrow", {XArrow, "↠"}}, {"xtwoheadleftarrow", {XArrow, "↞"}}, {"xlongequal", {XArrow, "="}},
      {"bmod", {Bmod, ""}}, {"pmod", {Pmod, ""}}, {"pod", {Pod, ""}}, {"mod", {Mod, ""}},
      {"bra", {Bra, ""}}, {"Bra", {Bra, "mid"}}, {"ket", {Ket, ""}}, {"Ket", {Ket, "mid"}}, {"braket", {Braket, ""}},
      {"Braket", {Braket, "mid"}}, {"set", {SetBuilder, ""}}, {"Set", {SetBuilder, "mid"}},
      {"sideset", {Sideset, ""}},
      {"limits", {Stray, ""}}, {"nolimits", {Stray, ""}}, {"displaystyle", {Stray, ""}},
      {"textstyle", {Stray, ""}}, {"scriptstyle", {Stray, ""}}, {"scriptscriptstyle", {Stray, ""}},
  };
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

// Maps style and font switch names to the Typst function name used for them. \bf maps to
// BOLD_HELPER and \color to text.
std::optional<std::string_view> list_switch(std::string_view name) {
  static const std::unordered_map<std::string_view, std::string_view> table = {
      {"displaystyle", "display"}, {"textstyle", "inline"}, {"scriptstyle", "script"},
      {"scriptscriptstyle", "sscript"}, {"rm", "upright"}, {"bf", BOLD_HELPER}, {"it", "italic"},
      {"sf", "sans"}, {"tt", "mono"}, {"cal", "cal"}, {"mit", "italic"}, {"color", "text"},
  };
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  return found->second;
}


// Dispatches on the command's kind and reads that command's own arguments from the tokens after t.
// It returns the list to splice in, which may be empty. Any failure while reading an argument is
// passed up unchanged.
Parsed<List> Parser::parse_special(const Token& t, const SpecialCommand& command) {
  using enum Special;
  // The name with its backslash, used only in error messages.
  const std::string name = std::string(1, '\\').append(t.name);
  // Reads two mandatory arguments in order and stops at the first failure.
  const auto two = [&]() -> Parsed<std::vector<List>> {
    auto first = argument(name);
    if (!first) return std::unexpected(first.error());
    auto second = argument(name);
    if (!second) return std::unexpected(second.error());
    std::vector<List> args;
    args.push_back(std::move(*first));
    args.push_back(std::move(*second));
    return args;
  };
  switch (command.special) {
    case Frac:
    case DisplayFrac:
    case InlineFrac:
    case Binom:
    case DisplayBinom:
    case InlineBinom: {
      auto args = two();
      if (!args) return std::unexpected(args.error());
      const bool binom = command.special == Binom || command.special == DisplayBinom || command.special == InlineBinom;
      Node node = call(binom ? "binom" : "frac", std::move(*args));
      // The display and inline variants wrap the call, so \dfrac{a}{b} becomes display(frac(a,
      // b)).
      if (command.special == DisplayFrac || command.special == DisplayBinom) return one(call("display", {one(std::move(node))}));
      if (command.special == InlineFrac || command.special == InlineBinom) return one(call("inline", {one(std::move(node))}));
      return one(std::move(node));
    }
    case Genfrac: {
      // The four raw arguments are the left delimiter, the right delimiter, the rule thickness and
      // the style. The numerator and denominator are read after them.
      std::string raw[4];
      for (auto& part : raw) {
        auto value = raw_argument(name);
        if (!value) return std::unexpected(value.error());
        part = std::move(*value);
      }
      std::string_view delims[2];
      for (int i = 0; i < 2; ++i) {
        std::string_view text = raw[i];
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        // A blank delimiter leaves that side open.
        if (text.empty()) continue;
        // A backslash name goes to delimiter_command and a single character goes to
        // delimiter_character. Longer text without a backslash is rejected.
        const auto d = text.front() == '\\' ? delimiter_command(text.substr(1))
                                             : (text.size() == 1 ? delimiter_character(static_cast<unsigned char>(text.front()))
                                                                 : std::nullopt);
        if (!d) return fail(name + " cannot use " + std::string(text) + " as a delimiter", t.start);
        delims[i] = *d;
      }
      auto args = two();
      if (!args) return std::unexpected(args.error());
      // A rule is drawn when the thickness is blank or has a nonzero digit: "0.4pt" gives frac,
      // while "0pt" gives a vec with no delimiters and so no rule.
      const bool rule = raw[2].find_first_of("123456789") != std::string::npos || raw[2].find_first_not_of(" ") == std::string::npos;
      Node body = rule ? call("frac", std::move(*args))
                       : Node{Table{TableKind::Lines, "vec", "delim: #none", {{std::move((*args)[0])}, {std::move((*args)[1])}}}};
      if (!delims[0].empty() || !delims[1].empty()) {
        List inside;
        if (!delims[0].empty()) inside.push_back(symbol(escaped(delims[0])));
        inside.push_back(std::move(body));
        if (!delims[1].empty()) inside.push_back(symbol(escaped(delims[1])));
        // Delimiters are placed inside lr so that they stretch to the height of the body.
        body = call("lr", {std::move(inside)});
      }
      static constexpr std::string_view styles[] = {"display", "inline", "script", "sscript"};
      // The style digits 0 to 3 pick display, inline, script and sscript. Any other style text
      // keeps the default.
      if (raw[3].size() == 1 && raw[3][0] >= '0' && raw[3][0] <= '3') return one(call(styles[raw[3][0] - '0'], {one(std::move(body))}));
      return one(std::move(body));
    }
    case Sqrt: {
      auto index = optional_argument();
      if (!index) return std::unexpected(index.error());
      auto body = argument(name);
      if (!body) return body;
      std::vector<List> args;
      // The root index, when given, becomes the first argument of ROOT_HELPER.
      if (*index) args.push_back(std::move(**index));
      args.push_back(std::move(*body));
      return one(call(ROOT_HELPER, std::move(args)));
    }
    case Left:
      return left_right(t);
    case Big: {
      auto d = delimiter(name);
      if (!d) return std::unexpected(d.error());
      // A delimiter that reads as empty gives no output.
      if (d->empty()) return List{};
      // The size from the table becomes an lr option, so \Big gives lr(..., size: #1.8em).
      return one(call("lr", {one(symbol(escaped(*d)))}, "size: #" + std::string(command.markup)));
    }
    case Operatorname: {
      // The starred form puts the scripts of the operator above and below it.
      const bool limits = peek().is('*');
      if (limits) take(peek());
      auto body = argument(name);
      if (!body) return body;
      const std::string options = limits ? "limits: #true" : "";
      // A plain name becomes one string literal inside op, so \operatorname{sinc} is written
      // op("sinc"). Anything else is set upright inside op.
      if (plain_name(*body)) {
        List text;
        text.push_back(Node{Text{joined(*body), ""}});
        return one(call("op", {std::move(text)}, options));
      }
      return one(call("op", {one(call("upright", {std::move(*body)}))}, options));
    }
    case MathOp: {
      auto body = argument(name);
      if (!body) return body;
      return one(call("op", {std::move(*body)}));
    }
    case MathClass: {
      auto body = argument(name);
      if (!body) return body;
      // A class applies to every item inside it, so each letter of \mathbin{\mathrm{mod}} would
      // be spaced apart: only a lone symbol gets its class.
      if (body->size() != 1 || !std::holds_alternative<Symbol>(body->front().value)) return body;
      // Produces class("binary", x) for \mathbin{x}.
      return one(call("class", {one(symbol("\"" + std::string(command.markup) + "\"")), std::move(*body)}));
    }
    case Overset:
    case Underset: {
      auto args = two();
      if (!args) return std::unexpected(args.error());
      Scripts s{std::move((*args)[1]), std::nullopt, std::nullopt, 0, Limits::Above};
      (command.special == Overset ? s.sup : s.sub) = std::move((*args)[0]);
      return one(Node{std::move(s)});
    }
    case Substack: {
      const Token open = peek();
      // The braces are required here, because the rows are parsed up to the closing brace.
      if (!open.is('{')) return fail(name + " needs its rows in braces", open.start);
      take(open);
      auto rows = parse_rows(STOP_BRACE, nullptr);
      if (!rows) return std::unexpected(rows.error());
      const Token close = peek();
      if (!close.is('}')) return fail("missing } for the {", open.start);
      take(close);
      // Stacks the rows in a vec with no delimiters and a small gap, as \substack lines.
      return one(Node{Table{TableKind::Lines, "vec", "delim: #none, gap: #0.1em", std::move(*rows)}});
    }
    case Not: {
      auto body = argument(name);
      if (!body) return body;
      if (body->size() == 1)
        if (const auto* s = std::get_if<Symbol>(&body->front().value)) {
          std::string_view plain = s->markup;
          // Markup with a backslash before a non-ASCII character is looked up without that
          // backslash.
          if (plain.size() > 1 && plain[0] == '\\' && static_cast<unsigned char>(plain[1]) >= 0x80) plain.remove_prefix(1);
          if (const auto n = negated(plain)) return one(symbol(escaped(*n)));
        }
      // Several items, a non-Symbol item, or a symbol not in the table is struck through with
      // cancel.
      return one(call("cancel", {std::move(*body)}));
    }
    case Boxed: {
      auto body = argument(name);
      if (!body) return body;
      return one(wrapped_content("#box(stroke: 0.5pt, inset: 3pt, ", *body, ")"));
    }
    case Begin:
      return environment(t);
    case Space: {
      // The star of \hspace* is accepted and has no effect.
      if (peek().is('*')) take(peek());
      auto amount = length(name, t.name == "hspace" || t.name == "mspace");
      if (!amount) return std::unexpected(amount.error());
      return one(symbol("#h(" + *amount + ")"));
    }
    case Phantom:
    case HPhantom:
    case VPhantom: {
      auto body = argument(name);
      if (!body) return body;
      if (command.special == Phantom) return one(wrapped_content("#hide(", *body, ")"));
      // \hphantom keeps the width and drops the height. \vphantom, below, keeps the height and
      // drops the width.
      if (command.special == HPhantom) return one(wrapped_content("#box(height: 0pt, hide(", *body, "))"));
      return one(wrapped_content("#box(width: 0pt, hide(", *body, "))"));
    }
    case Smash: {
      // The optional [t] or [b] is read and discarded, and the content is returned as is.
      if (auto where = optional_argument(); !where) return std::unexpected(where.error());
      return argument(name);
    }
    case TextColor: {
      // this-> is needed because the local variable named colour is already in scope in its own
      // initializer and hides the member function.
      auto colour = this->colour(name);
      if (!colour) return std::unexpected(colour.error());
      auto body = argument(name);
      if (!body) return body;
      // The colour text is an rgb(...) call, so this gives text(..., fill: #rgb("#rrggbb")).
      return one(call("text", {std::move(*body)}, "fill: #" + *colour));
    }
    case Colorbox:
    case Fcolorbox: {
      // A box behind the content, as wide as LaTeX's \fboxsep around it.
      std::string frame;
      if (command.special == Fcolorbox) {
        // \fcolorbox reads the frame colour before the fill colour, in LaTeX's argument order.
        auto edge = this->colour(name);
        if (!edge) return std::unexpected(edge.error());
        frame = "stroke: 0.4pt + " + *edge + ", ";
      }
      auto fill = this->colour(name);
      if (!fill) return std::unexpected(fill.error());
      auto body = text("", name);
      if (!body) return body;
      return one(wrapped_content("#box(fill: " + *fill + ", " + frame + "inset: 3pt, ", *body, ")"));
    }
    case XArrow: {
      auto below = optional_argument();
      if (!below) return std::unexpected(below.error());
      auto above = argument(name);
      if (!above) return above;
      // The arrow glyph is the base, the optional [below] is the subscript and the required
      // argument is the superscript, stacked above and below it.
      Scripts s{one(symbol(escaped(command.markup))), std::move(*below), std::move(*above), 0, Limits::Above};
      return one(Node{std::move(s)});
    }
    case Bmod:
      // \bmod takes no argument and gives a binary-class "mod".
      return one(symbol("class(\"binary\", op(\"mod\"))"));
    case Pmod:
    case Pod:
    case Mod: {
      auto body = argument(name);
      if (!body) return body;
      List list;
      // \pmod{n} gives quad (mod thin n), \pod{n} gives quad (n), and \mod{n} gives quad mod thin
      // n.
      list.push_back(symbol("quad"));
      if (command.special != Mod) list.push_back(symbol("\\("));
      if (command.special != Pod) {
        list.push_back(symbol("op(\"mod\")"));
        list.push_back(symbol("thin"));
      }
      for (auto& node : *body) list.push_back(std::move(node));
      if (command.special != Mod) list.push_back(symbol("\\)"));
      return list;
    }
    case Bra:
    case Ket:
    case Braket:
    case SetBuilder: {
      auto body = argument(name);
      if (!body) return body;
      // The "mid" forms wrap everything in lr and turn each top-level | or ‖ into mid(...), so the
      // bars grow with the brackets. The plain forms keep their natural size.
      const bool stretch = command.markup == "mid";
      List list;
      // \bra gives ⟨x|, \ket gives |x⟩, \braket gives ⟨x⟩ and \set gives {x}.
      const std::string_view open = command.special == Ket ? "\\|" : command.special == SetBuilder ? "\\{" : "⟨";
      const std::string_view close = command.special == Bra ? "\\|" : command.special == SetBuilder ? "\\}" : "⟩";
      list.push_back(symbol(escaped(open)));
      for (auto& node : *body) {
        if (auto* s = std::get_if<Symbol>(&node.value); stretch && s && (s->markup == "\\|" || s->markup == "\\‖"))
          s->markup = "mid(" + s->markup + ")";
        list.push_back(std::move(node));
      }
      list.push_back(symbol(escaped(close)));
      if (!stretch) return list;
      return one(call("lr", {std::move(list)}));
    }
    case Sideset: {
      // \sideset{_a^b}{_c^d}\sum_e^f: scripts on all four corners and above and below.
      auto corners = two();
      if (!corners) return std::unexpected(corners.error());
      List operand;
      // The next item is the operator itself, together with any scripts of its own.
      if (auto item = parse_item(operand); !item) return std::unexpected(item.error());
      std::string options;
      const auto add = [&](std::string_view corner, const std::optional<List>& script) {
        // An empty script is written as "" so that the option still has a value.
        if (script) options += ", " + std::string(corner) + ": " + (script->empty() ? "\"\"" : emit(*script));
      };
      List base = std::move(operand);
      // The operator's own subscript and superscript become the b and t options of attach.
      if (base.size() == 1)
        if (auto* s = std::get_if<Scripts>(&base.front().value)) {
          Scripts scripts = std::move(*s);
          base = std::move(scripts.base);
          add("b", scripts.sub);
          add("t", scripts.sup);
        }
      // The first braces fill the bottom-left and top-left corners, and the second fill the
      // bottom-right and top-right.
      const char* corner_names[2][2] = {{"bl", "tl"}, {"br", "tr"}};
      for (int side = 0; side < 2; ++side) {
        const List& corner = (*corners)[side];
        if (corner.size() != 1 || !std::holds_alternative<Scripts>(corner.front().value))
          return fail(name + " needs scripts such as _a^b in its braces", t.start);
        const auto& s = std::get<Scripts>(corner.front().value);
        add(corner_names[side][0], s.sub);
        add(corner_names[side][1], s.sup);
      }
      // Drops the ", " in front of the first option.
      return one(call("attach", {std::move(base)}, options.substr(2)));
    }
    case Stray:
      // Style switches and \limits or \nolimits produce no output here.
      return List{};
  }
  return List{};
}

}  // namespace morvanta::tex::latex
