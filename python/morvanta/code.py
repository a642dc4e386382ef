"""Source code beside the animation: lines coloured by Pygments, a bar behind the line that runs
now, boxes of single lines for arrows, labels and the camera, and edits that travel line by line.

Each line keeps an identity while the source changes: a line found again in the new source
travels to its new row, a new or changed line fades in and a dropped one fades out. Only the
rows in the window (``rows``) show; the window scrolls to keep the highlighted line in view.
"""
from __future__ import annotations

import difflib
import functools
import inspect
import textwrap
from dataclasses import KW_ONLY, dataclass
from typing import Any, ClassVar

from .bounds import text_size
from .item import Item, Shape, Size, _integer, _string
from .kinds import Rect, Text

# Rows are this many text sizes apart; the bar reaches this far left and right of the text.
LINE_SPACING = 1.5
BAR_MARGIN = 0.5
TAB = 4
# The Pygments styles that read well on a dark and on a light stage; the light one's own bar
# colour is too faint on white, so it gets this one.
DARK_THEME, LIGHT_THEME = "monokai", "default"
LIGHT_BAR = "#fde68a"
PSEUDO = ("pseudo", "pseudocode")


def source_of(owner: str, value: object) -> str:
    """The text of ``value``: a string as it is, a function's source dedented."""
    if isinstance(value, str):
        return value
    target = inspect.unwrap(getattr(value, "__func__", value))
    if not callable(target) or not hasattr(target, "__code__"):
        raise TypeError(f"{owner} is source text or a Python function, not "
                        f"{type(value).__name__}")
    try:
        return textwrap.dedent(inspect.getsource(target))
    except (OSError, TypeError) as error:
        raise ValueError(f"{owner}: the source of {target.__qualname__} cannot be found "
                         f"({error}) — define it in a file, or pass its text") from None


@functools.lru_cache(maxsize=1)
def _pseudo_lexer() -> Any:
    from pygments.lexer import RegexLexer, bygroups, words
    from pygments.token import Comment, Keyword, Name, Number, Operator, Punctuation, String, Text

    class PseudoLexer(RegexLexer):
        """Plain pseudo-code: common control words, numbers, strings, comments, arrows."""

        name = "Pseudo-code"
        tokens = {"root": [
            (r"(//|#).*?$", Comment.Single),
            (words(("if", "then", "else", "elif", "for", "each", "in", "to", "downto", "do",
                    "while", "repeat", "until", "return", "end", "function", "procedure",
                    "and", "or", "not", "break", "continue", "let", "of", "step"),
                   prefix=r"(?i)\b", suffix=r"\b"), Keyword),
            (r"(?i)\b(true|false|null|nil|none)\b", Keyword.Constant),
            (r"\b([A-Za-z_]\w*)(\s*)(\()", bygroups(Name.Function, Text, Punctuation)),
            (r"\d+(\.\d+)?", Number),
            (r'"[^"\n]*"|\'[^\'\n]*\'', String),
            (r"←|:=|<-|->|→|≤|≥|≠|==|!=|<=|>=|[-+*/%=<>^]", Operator),
            (r"[A-Za-z_]\w*", Name),
            (r"[()\[\]{},.:;]", Punctuation),
            (r"\s+", Text),
            (r".", Text),
        ]}

    return PseudoLexer


def lexer_for(language: str) -> Any:
    """The Pygments lexer for ``language`` (any name Pygments knows, or "pseudo")."""
    try:
        from pygments.lexers import get_all_lexers, get_lexer_by_name
        from pygments.util import ClassNotFound
    except ImportError:
        raise ImportError("code items colour their tokens with Pygments — install it "
                          "(pip install pygments, or Debian's python3-pygments)") from None
    options = dict(stripnl=False, ensurenl=False)
    if language.lower() in PSEUDO:
        return _pseudo_lexer()(**options)
    try:
        return get_lexer_by_name(language, **options)
    except ClassNotFound:
        names = [alias for _, aliases, _, _ in get_all_lexers() for alias in aliases] + list(PSEUDO)
        near = difflib.get_close_matches(language.lower(), names, n=3)
        hint = f"did you mean {' or '.join(map(repr, near))}? " if near else ""
        raise ValueError(f"unknown language {language!r} — {hint}use a name Pygments knows "
                         "('python', 'c', 'java', …) or 'pseudo' for pseudo-code") from None


@functools.lru_cache(maxsize=16)
def _theme(name: str, background_light: bool) -> Any:
    from pygments.styles import get_style_by_name
    from pygments.util import ClassNotFound
    chosen = name or (LIGHT_THEME if background_light else DARK_THEME)
    try:
        return get_style_by_name(chosen)
    except ClassNotFound:
        from pygments.styles import get_all_styles
        near = difflib.get_close_matches(chosen, list(get_all_styles()), n=3)
        hint = f"did you mean {' or '.join(map(repr, near))}? " if near else ""
        raise ValueError(f"Code.theme: unknown Pygments style {chosen!r} — {hint}or leave it "
                         "empty for one that suits the stage") from None


Token = tuple[int, str, str]  # start column, characters, colour


def rows_of(source: str) -> list[str]:
    """The source's lines as drawn: tabs expanded, no line ends."""
    rows = source.expandtabs(TAB).split("\n")
    return rows[:-1] if source.endswith("\n") else rows


def coloured_lines(source: str, language: str, style: Any, plain: str) -> list[list[Token]]:
    """The source's lines as runs of one colour each, whitespace between runs left out."""
    lines: list[list[Token]] = [[]]
    column = 0
    for kind, value in lexer_for(language).get_tokens(source.expandtabs(TAB)):
        color = style.style_for_token(kind)["color"]
        color = f"#{color}" if color else plain
        for k, piece in enumerate(value.split("\n")):
            if k:
                lines.append([])
                column = 0
            start = column + len(piece) - len(piece.lstrip())
            column += len(piece)
            words = piece.strip()
            if not words:
                continue
            run = lines[-1]
            if run and run[-1][2] == color and run[-1][0] + len(run[-1][1]) == start:
                run[-1] = (run[-1][0], run[-1][1] + words, color)
            else:
                run.append((start, words, color))
    # Lexers may add or drop a final line end; the rows are the source's own.
    count = len(rows_of(source))
    return lines[:count] + [[] for _ in range(count - len(lines))]


@dataclass(eq=False)
class Code(Item):
    """Source lines, left-aligned with their top-left corner at (x, y), ``size`` tall, tokens
    coloured by the Pygments style ``theme`` ("" picks one that reads well on the stage).

    ``rows`` > 0 shows that many lines at a time and scrolls to keep the highlighted line in
    view. Setting ``source`` (text or a function) changes the lines in the next event, line by
    line: lines found again travel to their new rows, others fade out or in.
    """

    kind: ClassVar[str] = "text"
    source: str = ""
    _: KW_ONLY
    language: str = "python"
    size: Size = 18.0
    rows: int = 0
    theme: str = ""

    def __post_init__(self) -> None:
        for attr, value in (("_highlight", None), ("_top", 0), ("_light", False), ("_next", 0),
                            ("_ids", []), ("_stage", None)):
            object.__setattr__(self, attr, value)
        self._lex([])

    def __setattr__(self, attr: str, value: object) -> None:
        if attr == "source":
            value = source_of("Code.source", value)
        if attr == "rows" and _integer("Code.rows", value) < 0:
            raise ValueError(f"Code.rows is how many lines show at once (0: all), not {value!r}")
        old = rows_of(self.__dict__.get("source", ""))
        super().__setattr__(attr, value)
        if attr in ("source", "language", "theme") and "_ids" in self.__dict__:
            self._lex(old)
        elif attr == "rows" and "_ids" in self.__dict__:
            self._scroll()

    def _lex(self, old: list[str]) -> None:
        """Colours the source again; lines equal to one of `old` keep its identity."""
        style = _theme(_string("Code.theme", self.theme), self._light)
        plain = "#202020" if self._light else "#f8f8f2"
        lines = coloured_lines(self.source, _string("Code.language", self.language), style, plain)
        ids, fresh = [-1] * len(lines), self._next
        matcher = difflib.SequenceMatcher(None, old, rows_of(self.source), autojunk=False)
        for tag, a0, a1, b0, b1 in matcher.get_opcodes():
            if tag == "equal":
                ids[b0:b1] = self._ids[a0:a1]
        for row, line_id in enumerate(ids):
            if line_id < 0:
                ids[row], fresh = fresh, fresh + 1
        bar = LIGHT_BAR if self._light and not self.theme else style.highlight_color
        for attr, value in (("_lines", lines), ("_ids", ids), ("_next", fresh), ("_bar", bar)):
            object.__setattr__(self, attr, value)
        if self._highlight is not None and self._highlight > len(lines):
            object.__setattr__(self, "_highlight", None)
        self._scroll()

    def on_stage(self, stage: Any, light: bool) -> None:
        """Puts the code on ``stage`` (an explanation), coloured for a light or dark one."""
        object.__setattr__(self, "_stage", stage)
        object.__setattr__(self, "_light", light)
        self._lex(rows_of(self.source))

    @property
    def lines(self) -> int:
        """How many lines the source has."""
        return len(self._lines)

    @property
    def highlighted(self) -> int | None:
        """The line behind which the bar is, or None."""
        return self._highlight

    def _check_line(self, what: str, n: object) -> int:
        number = _integer(what, n)
        if not 1 <= number <= len(self._lines):
            raise ValueError(f"{what}: {self.name!r} has no line {number} — its lines are 1 to "
                             f"{len(self._lines)}")
        return number

    def highlight(self, n: int | None) -> None:
        """Puts the bar behind line ``n`` (counted from 1) in the next event; None hides it."""
        line = None if n is None else self._check_line(f"{self.name}.highlight", n)
        object.__setattr__(self, "_highlight", line)
        self._scroll()

    def line(self, n: int) -> LineBox:
        """An invisible box around line ``n``'s text that follows it: for arrows, labels and
        the camera to aim at."""
        self._check_line(f"{self.name}.line", n)
        stage = self._stage
        if stage is None:
            raise RuntimeError(f"{self.name}.line({n}): the code is on no stage — make it with "
                               "ex.code(...)")
        name = f"{self.name}.line{n}"
        if name in stage:
            return stage[name]
        return stage.add(LineBox(name, self, n))

    def _scroll(self) -> None:
        rows, top, line = self.rows, self._top, self._highlight
        if rows <= 0 or len(self._lines) <= rows:
            top = 0
        elif line is not None:
            margin = 1 if rows >= 3 else 0  # a line of context beyond the bar, room permitting
            top = min(top, line - 1 - margin)
            top = max(top, line - rows + margin)
            top = max(0, min(top, len(self._lines) - rows))
        object.__setattr__(self, "_top", top)

    @property
    def line_height(self) -> float:
        return self.size * LINE_SPACING

    @property
    def width(self) -> float:
        """The width of the longest line."""
        return max(map(self._line_width, range(len(self._lines))), default=0.0)

    def _line_width(self, row: int) -> float:
        if not self._lines[row]:
            return 0.0
        start, words, _ = self._lines[row][-1]
        return text_size(" " * start + words, self.size, "mono")[0]

    def _row_y(self, row: int) -> float:
        """The middle of a row's text."""
        return self.y + (row - self._top + 0.5) * self.line_height

    def shows(self, n: int) -> bool:
        """Whether line ``n`` is in the scrolled window."""
        return self.rows <= 0 or self._top < n <= self._top + self.rows

    def line_box(self, n: int) -> tuple[float, float, float, float]:
        """(x, y, w, h): the centre and size of line ``n``'s text as drawn now."""
        row = self._check_line(f"{self.name}.line", n) - 1
        w = max(self._line_width(row), self.size)
        return self.x + w / 2, self._row_y(row), w, self.line_height

    def records(self) -> list[tuple[str, Shape]]:
        out: list[tuple[str, Shape]] = []
        if self._highlight is not None:
            margin = self.size * BAR_MARGIN
            width = self.width + 2 * margin
            # The bar is the item's own record: its name sorts before the tokens' at one layer.
            out.append(("", Rect(self.name, x=self.x - margin + width / 2,
                                 y=self._row_y(self._highlight - 1), w=width, h=self.line_height,
                                 r=self.size * 0.2, color=self._bar, opacity=self.opacity,
                                 layer=self.layer).shape()))
        for row, tokens in enumerate(self._lines):
            opacity = self.opacity if self.shows(row + 1) else 0.0
            for k, (start, words, color) in enumerate(tokens):
                left = self.x + text_size(" " * start, self.size, "mono")[0]
                out.append((f"{self._ids[row]}.{k}",
                            Text(self.name, words, x=left, y=self._row_y(row), size=self.size,
                                 color=color, anchor="left", opacity=opacity,
                                 layer=self.layer, font="mono").shape()))
        return out

    def shape(self) -> Shape:
        records = self.records()
        return records[0][1] if records else Text(self.name, x=self.x, y=self.y, font="mono").shape()


class LineBox(Item):
    """An invisible box around one line of a code item, following it as it scrolls or moves,
    and hidden while the line is scrolled out of view."""

    kind: ClassVar[str] = "rect"

    def __init__(self, name: str, code: Code, line: int) -> None:
        object.__setattr__(self, "name", name)
        object.__setattr__(self, "code", code)
        object.__setattr__(self, "line", line)

    def __setattr__(self, attr: str, value: object) -> None:
        raise AttributeError(f"{self.name!r} follows line {self.line} of {self.code.name!r} — "
                             "move or change the code item instead")

    def __repr__(self) -> str:
        return f"LineBox({self.name!r}, line {self.line} of {self.code.name!r})"

    def anchors(self) -> tuple[str, ...]:
        return (self.code.name,)

    @property
    def x(self) -> float:  # type: ignore[override]
        return self.code.line_box(self.line)[0]

    @property
    def y(self) -> float:  # type: ignore[override]
        return self.code.line_box(self.line)[1]

    @property
    def opacity(self) -> float:  # type: ignore[override]
        return self.code.opacity if self.code.shows(self.line) else 0.0

    @property
    def layer(self) -> int:  # type: ignore[override]
        return self.code.layer

    def shape(self) -> Shape:
        x, y, w, h = self.code.line_box(self.line)
        return Rect(self.name, x=x, y=y, w=w, h=h, color="none", opacity=self.opacity,
                    layer=self.layer).shape()
