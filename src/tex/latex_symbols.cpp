/*
 * Maps LaTeX math names and typed characters to Typst markup. find_command answers from a hash map
 * filled once, on its first call, from the ENTRIES array. delimiter_command keeps a second map
 * whose values it takes from find_command for a fixed list of names, so its first call also builds
 * the first map; it then adds two names of its own. delimiter_character and ascii_markup are plain
 * switches over one character. Every string a lookup returns views a string literal, so it stays
 * valid for the whole run and needs no owner.
 */
#include "tex/latex_symbols.hpp"

#include <unordered_map>

namespace morvanta::tex::latex {
namespace {

using enum CommandKind;

// One row of the lookup table: a command name without its backslash and what it stands for. Markup
// may be empty, as in the Font, TextStyle and Ignored rows such as mathnormal or text, where it
// means no wrapping function. Names are case-sensitive keys, so Gamma and gamma are separate rows.
struct Entry {
  // The key as it follows the backslash: letters (alpha) or a single punctuation character (',',
  // '|', ' '). Its view must point at storage that lives as long as the map, which the literals in
  // ENTRIES do.
  std::string_view name;
  // Kind and markup handed back by find_command, copied out of the table on each hit.
  Command command;
};

// Symbols are given as the character LaTeX draws, so Typst picks its class (relation, large
// operator, opening ...) and spacing from the character itself.
constexpr Entry ENTRIES[] = {
    // Greek
    {"alpha", {Symbol, "α"}}, {"beta", {Symbol, "β"}}, {"gamma", {Symbol, "γ"}}, {"delta", {Symbol, "δ"}},
    {"epsilon", {Symbol, "ϵ"}}, {"varepsilon", {Symbol, "ε"}}, {"zeta", {Symbol, "ζ"}}, {"eta", {Symbol, "η"}},
    {"theta", {Symbol, "θ"}}, {"vartheta", {Symbol, "ϑ"}}, {"iota", {Symbol, "ι"}}, {"kappa", {Symbol, "κ"}},
    {"varkappa", {Symbol, "ϰ"}}, {"lambda", {Symbol, "λ"}}, {"mu", {Symbol, "μ"}}, {"nu", {Symbol, "ν"}},
    {"xi", {Symbol, "ξ"}}, {"omicron", {Symbol, "ο"}}, {"pi", {Symbol, "π"}}, {"varpi", {Symbol, "ϖ"}},
    {"rho", {Symbol, "ρ"}}, {"varrho", {Symbol, "ϱ"}}, {"sigma", {Symbol, "σ"}}, {"varsigma", {Symbol, "ς"}},
    {"tau", {Symbol, "τ"}}, {"upsilon", {Symbol, "υ"}}, {"phi", {Symbol, "ϕ"}}, {"varphi", {Symbol, "φ"}},
    {"chi", {Symbol, "χ"}}, {"psi", {Symbol, "ψ"}}, {"omega", {Symbol, "ω"}}, {"digamma", {Symbol, "ϝ"}},
    {"Gamma", {Symbol, "Γ"}}, {"Delta", {Symbol, "Δ"}}, {"Theta", {Symbol, "Θ"}}, {"Lambda", {Symbol, "Λ"}},
    {"Xi", {Symbol, "Ξ"}}, {"Pi", {Symbol, "Π"}}, {"Sigma", {Symbol, "Σ"}}, {"Upsilon", {Symbol, "Υ"}},
    {"Phi", {Symbol, "Φ"}}, {"Psi", {Symbol, "Ψ"}}, {"Omega", {Symbol, "Ω"}},
    {"varGamma", {Symbol, "italic(Γ)"}}, {"varDelta", {Symbol, "italic(Δ)"}}, {"varTheta", {Symbol, "italic(Θ)"}},
    {"varLambda", {Symbol, "italic(Λ)"}}, {"varXi", {Symbol, "italic(Ξ)"}}, {"varPi", {Symbol, "italic(Π)"}},
    {"varSigma", {Symbol, "italic(Σ)"}}, {"varUpsilon", {Symbol, "italic(Υ)"}}, {"varPhi", {Symbol, "italic(Φ)"}},
    {"varPsi", {Symbol, "italic(Ψ)"}}, {"varOmega", {Symbol, "italic(Ω)"}},
    {"aleph", {Symbol, "ℵ"}}, {"beth", {Symbol, "ℶ"}}, {"gimel", {Symbol, "ℷ"}}, {"daleth", {Symbol, "ℸ"}},
    // Letter-like symbols
    {"ell", {Symbol, "ℓ"}}, {"hbar", {Symbol, "ℏ"}}, {"hslash", {Symbol, "ℏ"}}, {"imath", {Symbol, "ı"}},
    {"jmath", {Symbol, "ȷ"}}, {"Re", {Symbol, "ℜ"}}, {"Im", {Symbol, "ℑ"}}, {"wp", {Symbol, "℘"}},
    {"partial", {Symbol, "∂"}}, {"infty", {Symbol, "∞"}}, {"nabla", {Symbol, "∇"}}, {"forall", {Symbol, "∀"}},
    {"exists", {Symbol, "∃"}}, {"nexists", {Symbol, "∄"}}, {"emptyset", {Symbol, "∅"}},
    {"varnothing", {Symbol, "∅"}}, {"neg", {Symbol, "¬"}}, {"lnot", {Symbol, "¬"}}, {"top", {Symbol, "⊤"}},
    {"bot", {Symbol, "⊥"}}, {"angle", {Symbol, "∠"}}, {"measuredangle", {Symbol, "∡"}},
    {"sphericalangle", {Symbol, "∢"}}, {"triangle", {Symbol, "△"}}, {"vartriangle", {Symbol, "△"}},
    {"triangledown", {Symbol, "▽"}}, {"square", {Symbol, "□"}}, {"Box", {Symbol, "□"}},
    {"blacksquare", {Symbol, "■"}}, {"lozenge", {Symbol, "◊"}}, {"blacklozenge", {Symbol, "⧫"}},
    {"bigstar", {Symbol, "★"}}, {"blacktriangle", {Symbol, "▲"}}, {"blacktriangledown", {Symbol, "▼"}},
    {"clubsuit", {Symbol, "♣"}}, {"diamondsuit", {Symbol, "♢"}}, {"heartsuit", {Symbol, "♡"}},
    {"spadesuit", {Symbol, "♠"}}, {"flat", {Symbol, "♭"}}, {"natural", {Symbol, "♮"}}, {"sharp", {Symbol, "♯"}},
    {"prime", {Symbol, "′"}}, {"backprime", {Symbol, "‵"}}, {"dagger", {Symbol, "†"}}, {"dag", {Symbol, "†"}},
    {"ddagger", {Symbol, "‡"}}, {"ddag", {Symbol, "‡"}}, {"S", {Symbol, "§"}}, {"P", {Symbol, "¶"}},
    {"copyright", {Symbol, "©"}}, {"circledR", {Symbol, "®"}}, {"checkmark", {Symbol, "✓"}},
    {"Finv", {Symbol, "Ⅎ"}}, {"Game", {Symbol, "⅁"}}, {"mho", {Symbol, "℧"}}, {"eth", {Symbol, "ð"}},
    {"complement", {Symbol, "∁"}}, {"surd", {Symbol, "√"}}, {"diagdown", {Symbol, "╲"}},
    {"diagup", {Symbol, "╱"}}, {"Bbbk", {Symbol, "𝕜"}}, {"circledS", {Symbol, "Ⓢ"}},
    {"Diamond", {Symbol, "◇"}}, {"blacktriangleleft", {Symbol, "◀"}}, {"blacktriangleright", {Symbol, "▶"}},
    {"backepsilon", {Symbol, "϶"}}, {"And", {Symbol, "\\&"}},
    // Binary operators
    {"pm", {Symbol, "±"}}, {"mp", {Symbol, "∓"}}, {"times", {Symbol, "×"}}, {"div", {Symbol, "÷"}},
    {"cdot", {Symbol, "⋅"}}, {"centerdot", {Symbol, "⋅"}}, {"ast", {Symbol, "∗"}}, {"star", {Symbol, "⋆"}},
    {"circ", {Symbol, "∘"}}, {"bullet", {Symbol, "∙"}}, {"cap", {Symbol, "∩"}}, {"cup", {Symbol, "∪"}},
    {"uplus", {Symbol, "⊎"}}, {"sqcap", {Symbol, "⊓"}}, {"sqcup", {Symbol, "⊔"}}, {"vee", {Symbol, "∨"}},
    {"lor", {Symbol, "∨"}}, {"wedge", {Symbol, "∧"}}, {"land", {Symbol, "∧"}}, {"setminus", {Symbol, "∖"}},
    {"smallsetminus", {Symbol, "∖"}}, {"wr", {Symbol, "≀"}}, {"diamond", {Symbol, "⋄"}},
    {"bigtriangleup", {Symbol, "△"}}, {"bigtriangledown", {Symbol, "▽"}}, {"triangleleft", {Symbol, "◃"}},
    {"triangleright", {Symbol, "▹"}}, {"lhd", {Symbol, "⊲"}}, {"rhd", {Symbol, "⊳"}}, {"unlhd", {Symbol, "⊴"}},
    {"unrhd", {Symbol, "⊵"}}, {"oplus", {Symbol, "⊕"}}, {"ominus", {Symbol, "⊖"}}, {"otimes", {Symbol, "⊗"}},
    {"oslash", {Symbol, "⊘"}}, {"odot", {Symbol, "⊙"}}, {"bigcirc", {Symbol, "◯"}}, {"amalg", {Symbol, "⨿"}},
    {"dotplus", {Symbol, "∔"}}, {"divideontimes", {Symbol, "⋇"}}, {"ltimes", {Symbol, "⋉"}},
    {"rtimes", {Symbol, "⋊"}}, {"leftthreetimes", {Symbol, "⋋"}}, {"rightthreetimes", {Symbol, "⋌"}},
    {"curlywedge", {Symbol, "⋏"}}, {"curlyvee", {Symbol, "⋎"}}, {"circleddash", {Symbol, "⊝"}},
    {"circledast", {Symbol, "⊛"}}, {"circledcirc", {Symbol, "⊚"}}, {"intercal", {Symbol, "⊺"}},
    {"barwedge", {Symbol, "⊼"}}, {"veebar", {Symbol, "⊻"}}, {"doublebarwedge", {Symbol, "⩞"}},
    {"boxplus", {Symbol, "⊞"}}, {"boxminus", {Symbol, "⊟"}}, {"boxtimes", {Symbol, "⊠"}},
    {"boxdot", {Symbol, "⊡"}}, {"Cap", {Symbol, "⋒"}}, {"Cup", {Symbol, "⋓"}}, {"gtrdot", {Symbol, "⋗"}},
    {"lessdot", {Symbol, "⋖"}},
    // Relations
    {"leq", {Symbol, "≤"}}, {"le", {Symbol, "≤"}}, {"geq", {Symbol, "≥"}}, {"ge", {Symbol, "≥"}},
    {"neq", {Symbol, "≠"}}, {"ne", {Symbol, "≠"}}, {"equiv", {Symbol, "≡"}}, {"approx", {Symbol, "≈"}},
    {"approxeq", {Symbol, "≊"}}, {"sim", {Symbol, "∼"}}, {"simeq", {Symbol, "≃"}}, {"cong", {Symbol, "≅"}},
    {"ncong", {Symbol, "≇"}}, {"propto", {Symbol, "∝"}}, {"varpropto", {Symbol, "∝"}}, {"prec", {Symbol, "≺"}},
    {"succ", {Symbol, "≻"}}, {"preceq", {Symbol, "⪯"}}, {"succeq", {Symbol, "⪰"}}, {"ll", {Symbol, "≪"}},
    {"gg", {Symbol, "≫"}}, {"lll", {Symbol, "⋘"}}, {"ggg", {Symbol, "⋙"}}, {"subset", {Symbol, "⊂"}},
    {"supset", {Symbol, "⊃"}}, {"subseteq", {Symbol, "⊆"}}, {"supseteq", {Symbol, "⊇"}},
    {"nsubseteq", {Symbol, "⊈"}}, {"nsupseteq", {Symbol, "⊉"}}, {"subsetneq", {Symbol, "⊊"}},
    {"supsetneq", {Symbol, "⊋"}}, {"varsubsetneq", {Symbol, "⊊"}}, {"varsupsetneq", {Symbol, "⊋"}},
    {"subseteqq", {Symbol, "⫅"}}, {"supseteqq", {Symbol, "⫆"}}, {"Subset", {Symbol, "⋐"}},
    {"Supset", {Symbol, "⋑"}}, {"sqsubset", {Symbol, "⊏"}}, {"sqsupset", {Symbol, "⊐"}},
    {"sqsubseteq", {Symbol, "⊑"}}, {"sqsupseteq", {Symbol, "⊒"}}, {"in", {Symbol, "∈"}}, {"ni", {Symbol, "∋"}},
    {"owns", {Symbol, "∋"}}, {"notin", {Symbol, "∉"}}, {"notni", {Symbol, "∌"}}, {"vdash", {Symbol, "⊢"}},
    {"dashv", {Symbol, "⊣"}}, {"models", {Symbol, "⊨"}}, {"vDash", {Symbol, "⊨"}}, {"Vdash", {Symbol, "⊩"}},
    {"Vvdash", {Symbol, "⊪"}}, {"nvdash", {Symbol, "⊬"}}, {"nvDash", {Symbol, "⊭"}}, {"nVdash", {Symbol, "⊮"}},
    {"nVDash", {Symbol, "⊯"}}, {"mid", {Symbol, "∣"}}, {"nmid", {Symbol, "∤"}}, {"parallel", {Symbol, "∥"}},
    {"nparallel", {Symbol, "∦"}}, {"shortmid", {Symbol, "∣"}}, {"nshortmid", {Symbol, "∤"}},
    {"shortparallel", {Symbol, "∥"}}, {"nshortparallel", {Symbol, "∦"}}, {"perp", {Symbol, "⟂"}},
    {"bowtie", {Symbol, "⋈"}}, {"Join", {Symbol, "⋈"}}, {"smile", {Symbol, "⌣"}}, {"frown", {Symbol, "⌢"}},
    {"smallsmile", {Symbol, "⌣"}}, {"smallfrown", {Symbol, "⌢"}}, {"asymp", {Symbol, "≍"}},
    {"doteq", {Symbol, "≐"}}, {"doteqdot", {Symbol, "≑"}}, {"Doteq", {Symbol, "≑"}},
    {"fallingdotseq", {Symbol, "≒"}}, {"risingdotseq", {Symbol, "≓"}}, {"coloneqq", {Symbol, "≔"}},
    {"coloneq", {Symbol, "≔"}}, {"eqqcolon", {Symbol, "≕"}}, {"eqcolon", {Symbol, "≕"}},
    {"vcentcolon", {Symbol, "∶"}}, {"triangleq", {Symbol, "≜"}}, {"eqcirc", {Symbol, "≖"}},
    {"circeq", {Symbol, "≗"}}, {"bumpeq", {Symbol, "≏"}}, {"Bumpeq", {Symbol, "≎"}}, {"thicksim", {Symbol, "∼"}},
    {"thickapprox", {Symbol, "≈"}}, {"backsim", {Symbol, "∽"}}, {"backsimeq", {Symbol, "⋍"}},
    {"eqsim", {Symbol, "≂"}}, {"lesssim", {Symbol, "≲"}}, {"gtrsim", {Symbol, "≳"}},
    {"lessapprox", {Symbol, "⪅"}}, {"gtrapprox", {Symbol, "⪆"}}, {"leqq", {Symbol, "≦"}}, {"geqq", {Symbol, "≧"}},
    {"leqslant", {Symbol, "⩽"}}, {"geqslant", {Symbol, "⩾"}}, {"eqslantless", {Symbol, "⪕"}},
    {"eqslantgtr", {Symbol, "⪖"}}, {"lessgtr", {Symbol, "≶"}}, {"gtrless", {Symbol, "≷"}},
    {"lesseqgtr", {Symbol, "⋚"}}, {"gtreqless", {Symbol, "⋛"}}, {"lesseqqgtr", {Symbol, "⪋"}},
    {"gtreqqless", {Symbol, "⪌"}}, {"preccurlyeq", {Symbol, "≼"}}, {"succcurlyeq", {Symbol, "≽"}},
    {"curlyeqprec", {Symbol, "⋞"}}, {"curlyeqsucc", {Symbol, "⋟"}}, {"precsim", {Symbol, "≾"}},
    {"succsim", {Symbol, "≿"}}, {"precapprox", {Symbol, "⪷"}}, {"succapprox", {Symbol, "⪸"}},
    {"vartriangleleft", {Symbol, "⊲"}}, {"vartriangleright", {Symbol, "⊳"}}, {"trianglelefteq", {Symbol, "⊴"}},
    {"trianglerighteq", {Symbol, "⊵"}}, {"between", {Symbol, "≬"}}, {"pitchfork", {Symbol, "⋔"}},
    {"therefore", {Symbol, "∴"}}, {"because", {Symbol, "∵"}}, {"nless", {Symbol, "≮"}}, {"ngtr", {Symbol, "≯"}},
    {"nleq", {Symbol, "≰"}}, {"ngeq", {Symbol, "≱"}}, {"nleqslant", {Symbol, "≰"}}, {"ngeqslant", {Symbol, "≱"}},
    {"nleqq", {Symbol, "≰"}}, {"ngeqq", {Symbol, "≱"}}, {"nprec", {Symbol, "⊀"}}, {"nsucc", {Symbol, "⊁"}},
    {"npreceq", {Symbol, "⋠"}}, {"nsucceq", {Symbol, "⋡"}}, {"nsim", {Symbol, "≁"}}, {"lneq", {Symbol, "⪇"}},
    {"gneq", {Symbol, "⪈"}}, {"lneqq", {Symbol, "≨"}}, {"gneqq", {Symbol, "≩"}}, {"lvertneqq", {Symbol, "≨"}},
    {"gvertneqq", {Symbol, "≩"}}, {"lnsim", {Symbol, "⋦"}}, {"gnsim", {Symbol, "⋧"}}, {"lnapprox", {Symbol, "⪉"}},
    {"gnapprox", {Symbol, "⪊"}}, {"precneqq", {Symbol, "⪵"}}, {"succneqq", {Symbol, "⪶"}},
    {"precnsim", {Symbol, "⋨"}}, {"succnsim", {Symbol, "⋩"}}, {"precnapprox", {Symbol, "⪹"}},
    {"succnapprox", {Symbol, "⪺"}}, {"ntriangleleft", {Symbol, "⋪"}}, {"ntriangleright", {Symbol, "⋫"}},
    {"ntrianglelefteq", {Symbol, "⋬"}}, {"ntrianglerighteq", {Symbol, "⋭"}}, {"nsubset", {Symbol, "⊄"}},
    {"nsupset", {Symbol, "⊅"}}, {"nsubseteqq", {Symbol, "⊈"}}, {"nsupseteqq", {Symbol, "⊉"}},
    {"subsetneqq", {Symbol, "⫋"}}, {"supsetneqq", {Symbol, "⫌"}}, {"varsubsetneqq", {Symbol, "⫋"}},
    {"varsupsetneqq", {Symbol, "⫌"}}, {"multimap", {Symbol, "⊸"}}, {"colon", {Symbol, "\\:"}},
    {"iff", {Symbol, "thick ⟺ thick"}}, {"implies", {Symbol, "thick ⟹ thick"}},
    {"impliedby", {Symbol, "thick ⟸ thick"}},
    // Arrows
    {"leftarrow", {Symbol, "←"}}, {"gets", {Symbol, "←"}}, {"rightarrow", {Symbol, "→"}}, {"to", {Symbol, "→"}},
    {"leftrightarrow", {Symbol, "↔"}}, {"Leftarrow", {Symbol, "⇐"}}, {"Rightarrow", {Symbol, "⇒"}},
    {"Leftrightarrow", {Symbol, "⇔"}}, {"longleftarrow", {Symbol, "⟵"}}, {"longrightarrow", {Symbol, "⟶"}},
    {"longleftrightarrow", {Symbol, "⟷"}}, {"Longleftarrow", {Symbol, "⟸"}}, {"Longrightarrow", {Symbol, "⟹"}},
    {"Longleftrightarrow", {Symbol, "⟺"}}, {"mapsto", {Symbol, "↦"}}, {"longmapsto", {Symbol, "⟼"}},
    {"hookleftarrow", {Symbol, "↩"}}, {"hookrightarrow", {Symbol, "↪"}}, {"leftharpoonup", {Symbol, "↼"}},
    {"leftharpoondown", {Symbol, "↽"}}, {"rightharpoonup", {Symbol, "⇀"}}, {"rightharpoondown", {Symbol, "⇁"}},
    {"rightleftharpoons", {Symbol, "⇌"}}, {"leftrightharpoons", {Symbol, "⇋"}}, {"uparrow", {Symbol, "↑"}},
    {"downarrow", {Symbol, "↓"}}, {"updownarrow", {Symbol, "↕"}}, {"Uparrow", {Symbol, "⇑"}},
    {"Downarrow", {Symbol, "⇓"}}, {"Updownarrow", {Symbol, "⇕"}}, {"nearrow", {Symbol, "↗"}},
    {"searrow", {Symbol, "↘"}}, {"swarrow", {Symbol, "↙"}}, {"nwarrow", {Symbol, "↖"}}, {"leadsto", {Symbol, "⇝"}},
    {"rightsquigarrow", {Symbol, "⇝"}}, {"leftrightsquigarrow", {Symbol, "↭"}},
    {"twoheadrightarrow", {Symbol, "↠"}}, {"twoheadleftarrow", {Symbol, "↞"}}, {"leftleftarrows", {Symbol, "⇇"}},
    {"rightrightarrows", {Symbol, "⇉"}}, {"leftrightarrows", {Symbol, "⇆"}}, {"rightleftarrows", {Symbol, "⇄"}},
    {"upuparrows", {Symbol, "⇈"}}, {"downdownarrows", {Symbol, "⇊"}}, {"upharpoonleft", {Symbol, "↿"}},
    {"upharpoonright", {Symbol, "↾"}}, {"restriction", {Symbol, "↾"}}, {"downharpoonleft", {Symbol, "⇃"}},
    {"downharpoonright", {Symbol, "⇂"}}, {"Lleftarrow", {Symbol, "⇚"}}, {"Rrightarrow", {Symbol, "⇛"}},
    {"Lsh", {Symbol, "↰"}}, {"Rsh", {Symbol, "↱"}}, {"looparrowleft", {Symbol, "↫"}},
    {"looparrowright", {Symbol, "↬"}}, {"curvearrowleft", {Symbol, "↶"}}, {"curvearrowright", {Symbol, "↷"}},
    {"circlearrowleft", {Symbol, "↺"}}, {"circlearrowright", {Symbol, "↻"}}, {"leftarrowtail", {Symbol, "↢"}},
    {"rightarrowtail", {Symbol, "↣"}}, {"dashrightarrow", {Symbol, "⇢"}}, {"dashleftarrow", {Symbol, "⇠"}},
    {"nleftarrow", {Symbol, "↚"}}, {"nrightarrow", {Symbol, "↛"}}, {"nLeftarrow", {Symbol, "⇍"}},
    {"nRightarrow", {Symbol, "⇏"}}, {"nleftrightarrow", {Symbol, "↮"}}, {"nLeftrightarrow", {Symbol, "⇎"}},
    // Large operators
    {"sum", {Symbol, "∑"}}, {"prod", {Symbol, "∏"}}, {"coprod", {Symbol, "∐"}}, {"int", {Symbol, "∫"}},
    {"intop", {Symbol, "∫"}}, {"smallint", {Symbol, "∫"}}, {"iint", {Symbol, "∬"}}, {"iiint", {Symbol, "∭"}},
    {"iiiint", {Symbol, "⨌"}}, {"oint", {Symbol, "∮"}}, {"oiint", {Symbol, "∯"}}, {"oiiint", {Symbol, "∰"}},
    {"bigcup", {Symbol, "⋃"}}, {"bigcap", {Symbol, "⋂"}}, {"bigsqcup", {Symbol, "⨆"}}, {"bigvee", {Symbol, "⋁"}},
    {"bigwedge", {Symbol, "⋀"}}, {"bigoplus", {Symbol, "⨁"}}, {"bigotimes", {Symbol, "⨂"}},
    {"bigodot", {Symbol, "⨀"}}, {"biguplus", {Symbol, "⨄"}},
    // Dots and delimiters used as plain symbols
    {"ldots", {Symbol, "…"}}, {"dots", {Symbol, "…"}}, {"dotsc", {Symbol, "…"}}, {"dotso", {Symbol, "…"}},
    {"mathellipsis", {Symbol, "…"}}, {"cdots", {Symbol, "⋯"}}, {"dotsb", {Symbol, "⋯"}}, {"dotsm", {Symbol, "⋯"}},
    {"dotsi", {Symbol, "⋯"}}, {"vdots", {Symbol, "⋮"}}, {"ddots", {Symbol, "⋱"}}, {"iddots", {Symbol, "⋰"}},
    {"adots", {Symbol, "⋰"}}, {"cdotp", {Symbol, "⋅"}}, {"ldotp", {Symbol, "\\."}},
    {"langle", {Symbol, "⟨"}}, {"rangle", {Symbol, "⟩"}}, {"lbrace", {Symbol, "\\{"}}, {"rbrace", {Symbol, "\\}"}},
    {"lbrack", {Symbol, "\\["}}, {"rbrack", {Symbol, "\\]"}}, {"lfloor", {Symbol, "⌊"}}, {"rfloor", {Symbol, "⌋"}},
    {"lceil", {Symbol, "⌈"}}, {"rceil", {Symbol, "⌉"}}, {"vert", {Symbol, "\\|"}}, {"lvert", {Symbol, "\\|"}},
    {"rvert", {Symbol, "\\|"}}, {"Vert", {Symbol, "‖"}}, {"lVert", {Symbol, "‖"}}, {"rVert", {Symbol, "‖"}},
    {"|", {Symbol, "‖"}}, {"backslash", {Symbol, "\\\\"}}, {"lgroup", {Symbol, "⟮"}}, {"rgroup", {Symbol, "⟯"}},
    {"lmoustache", {Symbol, "⎰"}}, {"rmoustache", {Symbol, "⎱"}}, {"ulcorner", {Symbol, "⌜"}},
    {"urcorner", {Symbol, "⌝"}}, {"llcorner", {Symbol, "⌞"}}, {"lrcorner", {Symbol, "⌟"}},
    {"llbracket", {Symbol, "⟦"}}, {"rrbracket", {Symbol, "⟧"}},
    // Escaped characters
    {"{", {Symbol, "\\{"}}, {"}", {Symbol, "\\}"}}, {"#", {Symbol, "\\#"}}, {"$", {Symbol, "\\$"}},
    {"%", {Symbol, "\\%"}}, {"&", {Symbol, "\\&"}}, {"_", {Symbol, "\\_"}},
    // Spacing
    {",", {Symbol, "thin"}}, {"thinspace", {Symbol, "thin"}}, {":", {Symbol, "med"}}, {">", {Symbol, "med"}},
    {"medspace", {Symbol, "med"}}, {";", {Symbol, "thick"}}, {"thickspace", {Symbol, "thick"}},
    {"!", {Symbol, "negthinspace"}}, {"negthinspace", {Symbol, "negthinspace"}},
    {"negmedspace", {Symbol, "#h(-4/18 * 1em)"}}, {"negthickspace", {Symbol, "#h(-5/18 * 1em)"}},
    {" ", {Symbol, "space"}}, {"nobreakspace", {Symbol, "space.nobreak"}}, {"space", {Symbol, "space"}},
    {"quad", {Symbol, "quad"}}, {"qquad", {Symbol, "wide"}}, {"enspace", {Symbol, "#h(0.5em)"}},
    {"enskip", {Symbol, "#h(0.5em)"}},
    // Named operators
    {"arccos", {Operator, "arccos"}}, {"arcsin", {Operator, "arcsin"}}, {"arctan", {Operator, "arctan"}},
    {"arccot", {Operator, "arccot"}}, {"arcsec", {Operator, "arcsec"}}, {"arccsc", {Operator, "arccsc"}},
    {"arg", {Operator, "arg"}}, {"cos", {Operator, "cos"}}, {"cosh", {Operator, "cosh"}}, {"cot", {Operator, "cot"}},
    {"coth", {Operator, "coth"}}, {"csc", {Operator, "csc"}}, {"csch", {Operator, "csch"}},
    {"deg", {Operator, "deg"}}, {"dim", {Operator, "dim"}}, {"exp", {Operator, "exp"}}, {"hom", {Operator, "hom"}},
    {"ker", {Operator, "ker"}}, {"lg", {Operator, "lg"}}, {"ln", {Operator, "ln"}}, {"log", {Operator, "log"}},
    {"sec", {Operator, "sec"}}, {"sech", {Operator, "sech"}}, {"sin", {Operator, "sin"}},
    {"sinh", {Operator, "sinh"}}, {"tan", {Operator, "tan"}}, {"tanh", {Operator, "tanh"}},
    {"tg", {Operator, "tg"}}, {"ctg", {Operator, "ctg"}}, {"cth", {Operator, "cth"}}, {"sh", {Operator, "sh"}},
    {"ch", {Operator, "ch"}}, {"th", {Operator, "th"}}, {"cotg", {Operator, "cotg"}},
    {"det", {LimitsOperator, "det"}}, {"gcd", {LimitsOperator, "gcd"}}, {"inf", {LimitsOperator, "inf"}},
    {"lim", {LimitsOperator, "lim"}}, {"liminf", {LimitsOperator, "lim inf"}},
    {"limsup", {LimitsOperator, "lim sup"}}, {"max", {LimitsOperator, "max"}}, {"min", {LimitsOperator, "min"}},
    {"Pr", {LimitsOperator, "Pr"}}, {"sup", {LimitsOperator, "sup"}}, {"injlim", {LimitsOperator, "inj lim"}},
    {"projlim", {LimitsOperator, "proj lim"}}, {"argmax", {LimitsOperator, "arg max"}},
    {"argmin", {LimitsOperator, "arg min"}},
    {"varliminf", {Symbol, "op(underline(upright(l i m)), limits: #true)"}},
    {"varlimsup", {Symbol, "op(overline(upright(l i m)), limits: #true)"}},
    {"varinjlim", {Symbol, "op(limits(upright(l i m))_(⟶), limits: #true)"}},
    {"varprojlim", {Symbol, "op(limits(upright(l i m))_(⟵), limits: #true)"}},
    // Accents and marks over or under their argument
    {"hat", {Accent, "hat"}}, {"widehat", {Accent, "hat"}}, {"bar", {Accent, "macron"}},
    {"overline", {Accent, "overline"}}, {"vec", {Accent, "arrow"}}, {"dot", {Accent, "dot"}},
    {"ddot", {Accent, "dot.double"}}, {"dddot", {Accent, "dot.triple"}}, {"ddddot", {Accent, "dot.quad"}},
    {"tilde", {Accent, "tilde"}}, {"widetilde", {Accent, "tilde"}}, {"breve", {Accent, "breve"}},
    {"check", {Accent, "caron"}}, {"widecheck", {Accent, "caron"}}, {"acute", {Accent, "acute"}},
    {"grave", {Accent, "grave"}}, {"mathring", {Accent, "circle"}}, {"underline", {Accent, "underline"}},
    {"underbar", {Accent, "underline"}}, {"overrightarrow", {Accent, "arrow"}},
    {"overleftarrow", {Accent, "arrow.l"}}, {"overleftrightarrow", {Accent, "arrow.l.r"}},
    {"Overrightarrow", {Accent, "arrow"}}, {"overrightharpoon", {Accent, "accent|⇀"}},
    {"overleftharpoon", {Accent, "accent|↼"}}, {"overbrace", {Accent, "overbrace"}},
    {"underbrace", {Accent, "underbrace"}}, {"overbracket", {Accent, "overbracket"}},
    {"underbracket", {Accent, "underbracket"}},
    {"overgroup", {Accent, "accent|⌒"}}, {"overparen", {Accent, "accent|⌒"}},
    // Typst has no stretchy arrows, arcs or tildes below: a line stands in for them.
    {"overlinesegment", {Accent, "overline"}}, {"underlinesegment", {Accent, "underline"}},
    {"underleftarrow", {Accent, "underline"}}, {"underrightarrow", {Accent, "underline"}},
    {"underleftrightarrow", {Accent, "underline"}}, {"utilde", {Accent, "underline"}},
    {"undergroup", {Accent, "underline"}}, {"underparen", {Accent, "underline"}}, {"cancel", {Accent, "cancel"}},
    {"bcancel", {Accent, "cancel|inverted: #true"}}, {"xcancel", {Accent, "cancel|cross: #true"}},
    // Math alphabets
    {"mathrm", {Font, "upright"}}, {"mathup", {Font, "upright"}}, {"mathbf", {Font, "boldupright"}},
    {"mathit", {Font, "italic"}}, {"mathnormal", {Font, ""}}, {"mathbb", {Font, "bb"}},
    {"mathcal", {Font, "cal"}}, {"mathscr", {Font, "cal"}}, {"mathfrak", {Font, "frak"}},
    {"mathsf", {Font, "upright sans"}}, {"mathsfit", {Font, "italic sans"}}, {"mathtt", {Font, "upright mono"}},
    {"boldsymbol", {Font, "bold"}}, {"bm", {Font, "bold"}}, {"pmb", {Font, "bold"}}, {"mathbfit", {Font, "bold"}},
    {"Bbb", {Font, "bb"}}, {"mathds", {Font, "bb"}}, {"mathbold", {Font, "boldupright"}},
    // Text
    {"text", {TextStyle, ""}}, {"textrm", {TextStyle, ""}}, {"textnormal", {TextStyle, ""}},
    {"textup", {TextStyle, ""}}, {"textmd", {TextStyle, ""}}, {"mbox", {TextStyle, ""}}, {"hbox", {TextStyle, ""}},
    {"textit", {TextStyle, "italic"}}, {"textsl", {TextStyle, "italic"}}, {"emph", {TextStyle, "italic"}},
    {"textbf", {TextStyle, "bold"}}, {"textsf", {TextStyle, "sans"}}, {"texttt", {TextStyle, "mono"}},
    // Nothing to draw
    {"nonumber", {Ignored, ""}}, {"notag", {Ignored, ""}}, {"relax", {Ignored, ""}}, {"allowbreak", {Ignored, ""}},
    {"nobreak", {Ignored, ""}}, {"mathstrut", {Ignored, ""}}, {"strut", {Ignored, ""}}, {"/", {Ignored, ""}},
    {"displaybreak", {Ignored, ""}}, {"nolinebreak", {Ignored, ""}},
};

}  // namespace

// Looks the exact name up in a map built from ENTRIES, so a name with its backslash or in
// different case finds nothing. For example find_command("le") gives {Symbol, "≤"} and
// find_command("varGamma") gives {Symbol, "italic(Γ)"}. find_command("lt") gives nothing, since lt
// is known only as a delimiter.
std::optional<Command> find_command(std::string_view name) {
  // Built once, on the first call: the language makes concurrent first callers wait for that
  // initialization, and after it the map is only read. Building it costs one pass over ENTRIES.
  static const auto table = [] {
    // Keys are views into the literals of ENTRIES, not copies, which is why the array must stay
    // static.
    std::unordered_map<std::string_view, Command> map;
    // emplace keeps an existing key, so if a name appeared twice in ENTRIES the earlier row would
    // win and the later one would be ignored without notice.
    for (const auto& entry : ENTRIES) map.emplace(entry.name, entry.command);
    return map;
  }();
  // Lookup hashes the characters of the view, and the caller's view need not outlive the call.
  const auto found = table.find(name);
  // An empty optional is the only signal of an unknown name. No row has an empty name, so
  // find_command("") also gives nothing.
  if (found == table.end()) return std::nullopt;
  // Returns a copy of the stored Command; its markup still views the literal in ENTRIES.
  return found->second;
}

// Resolves a delimiter given as a command name from a second map built on the first call: "langle"
// gives "⟨", "{" gives "\\{" and "Vert" gives "‖". Names outside the fixed list give nothing even
// when find_command knows them, so "alpha" and "sum" are not delimiters.
std::optional<std::string_view> delimiter_command(std::string_view name) {
  static const auto table = [] {
    std::unordered_map<std::string_view, std::string_view> map;
    // Each name in this list must also be a row of ENTRIES, because the optional from find_command
    // is dereferenced at once, so a new delimiter here needs its row there too. The markup is
    // taken from that row, so the two tables cannot disagree about a shared name.
    for (std::string_view n :
         {"langle", "rangle", "lbrace", "rbrace", "lbrack", "rbrack", "lfloor", "rfloor", "lceil", "rceil", "vert",
          "lvert", "rvert", "Vert", "lVert", "rVert", "|", "backslash", "lgroup", "rgroup", "lmoustache",
          "rmoustache", "ulcorner", "urcorner", "llcorner", "lrcorner", "llbracket", "rrbracket", "{", "}",
          "uparrow", "downarrow", "updownarrow", "Uparrow", "Downarrow", "Updownarrow"})
      map.emplace(n, find_command(n)->markup);
    // lt and gt exist only as delimiter names. They map to the same angle brackets that '<' and
    // '>' give in delimiter_character, and find_command does not know them.
    map.emplace("lt", "⟨");
    map.emplace("gt", "⟩");
    return map;
  }();
  // Same lookup rule as find_command: exact, case-sensitive, and nothing on a miss.
  const auto found = table.find(name);
  if (found == table.end()) return std::nullopt;
  // The value views either a literal in ENTRIES or one of the two literals above, so it outlives
  // the call.
  return found->second;
}

// Compares whole code points, so the character must already be decoded. There are three outcomes:
// markup (escaped or drawn), an empty view for '.', or nothing for a character that cannot be a
// delimiter, such as '{' or a letter.
std::optional<std::string_view> delimiter_character(char32_t c) {
  switch (c) {
    // Parentheses, brackets, bar and slash come back escaped, the same markup ascii_markup gives
    // for these characters.
    case '(': return "\\(";
    case ')': return "\\)";
    case '[': return "\\[";
    case ']': return "\\]";
    case '|': return "\\|";
    case '/': return "\\/";
    // As delimiters, '<' and '>' draw angle brackets rather than the comparison signs that
    // ascii_markup leaves them as.
    case '<': return "⟨";
    case '>': return "⟩";
    // The optional is engaged but the view is empty, so a caller that tested only emptiness would
    // treat '.' like an unknown character; test has_value first.
    case '.': return "";
    // Non-ASCII delimiters are already the characters to draw, so they come back unchanged and
    // without escaping.
    case U'⟨': return "⟨";
    case U'⟩': return "⟩";
    case U'‖': return "‖";
    case U'⌊': return "⌊";
    case U'⌋': return "⌋";
    case U'⌈': return "⌈";
    case U'⌉': return "⌉";
    // Braces, letters and every other character give nothing; braces reach delimiters only as the
    // commands { and } through delimiter_command.
    default: return std::nullopt;
  }
}

// Markup for one ASCII byte of typed math. Anything not listed, such as a letter, digit, space or
// '{', gives an empty view. No listed case returns empty, so emptiness alone tells the two groups
// apart.
std::string_view ascii_markup(char c) {
  switch (c) {
    // A typed hyphen comes back as the minus sign −, the character LaTeX draws for it in math.
    case '-': return "−";
    // '*' becomes the asterisk operator ∗, the same character the ast row of ENTRIES gives.
    case '*': return "∗";
    // These come back unchanged; listing them gives them a non-empty result, unlike unlisted
    // characters.
    case '+': return "+";
    case '=': return "=";
    case '<': return "<";
    case '>': return ">";
    case '!': return "!";
    case '?': return "?";
    // From here on each character comes back behind a backslash, so it is taken as the literal
    // character: '(' becomes \(.
    case '(': return "\\(";
    case ')': return "\\)";
    case '[': return "\\[";
    case ']': return "\\]";
    case '|': return "\\|";
    case '/': return "\\/";
    case '.': return "\\.";
    case ',': return "\\,";
    case ';': return "\\;";
    case ':': return "\\:";
    case '@': return "\\@";
    // The C literal holds two characters, a backslash and a double quote.
    case '"': return "\\\"";
    case '#': return "\\#";
    case '$': return "\\$";
    case '`': return "\\`";
    // A typed backslash becomes two backslashes, the same markup the backslash row of ENTRIES
    // gives.
    case '\\': return "\\\\";
    // An apostrophe becomes the prime ′, as the prime row gives, one prime for each apostrophe
    // typed.
    case '\'': return "′";
    // Empty view for every unlisted byte, including any byte of a multibyte UTF-8 sequence.
    default: return {};
  }
}

}  // namespace morvanta::tex::latex
