"""LaTeX as the package rewrites it before typesetting: substrings an author colours are
wrapped, whole, in a colour group, wherever they occur as whole tokens.
"""
from __future__ import annotations

import re
from typing import Mapping

from .colors import resolve_color

# A command name, an escaped character, or any one character.
_TOKEN = re.compile(r"\\[A-Za-z]+|\\.|.", re.DOTALL)
# Commands whose argument is text, not maths: nothing inside is coloured.
_TEXT_COMMANDS = frozenset({"\\text", "\\mbox", "\\textrm", "\\textbf", "\\textit", "\\operatorname"})

# The engine's own names keep its own softer values in formulas too.
_ENGINE_HEX = {"red": "ff0000", "cyan": "00ffff", "blue": "5999e6", "grey": "8c8c8c",
               "gray": "8c8c8c", "white": "ffffff", "black": "000000", "green": "59bf73",
               "orange": "ff9933", "yellow": "f2d94d"}


def tokens(latex: str) -> list[str]:
    r"""The LaTeX as tokens, spaces dropped: "\frac{a}{b}" → ["\\frac", "{", "a", "}", "{", "b", "}"]."""
    return [t for t in _TOKEN.findall(latex) if not t.isspace()]


def hex_of(owner: str, colour: object) -> str:
    """A package colour as six hex digits, for LaTeX's [HTML] colour model."""
    name = resolve_color(owner, colour)
    if name in ("none", "transparent"):
        raise ValueError(f"{owner}: a formula's glyphs cannot be {name} — give a visible "
                         "colour, or set the formula's opacity")
    return _ENGINE_HEX.get(name, name.lstrip("#"))


def coloured(latex: str, colors: Mapping[str, str]) -> str:
    r"""`latex` with every whole-token occurrence of each key wrapped in a group of its colour
    (given as six hex digits); longer keys first, and a coloured stretch is not searched
    again. Spaces do not count when matching and stay as written.

    >>> coloured("x^2 + 2x", {"x": "ff0000"})
    '{\\color[HTML]{ff0000}x}^2 + 2{\\color[HTML]{ff0000}x}'
    """
    if not colors:
        return latex
    keys = sorted(((tokens(k), v) for k, v in colors.items()), key=lambda kv: -len(kv[0]))
    found = [m for m in _TOKEN.finditer(latex) if not m.group().isspace()]
    text = [m.group() for m in found]
    out, done, i = [], 0, 0
    while i < len(text):
        if text[i] in _TEXT_COMMANDS and text[i + 1:i + 2] == ["{"]:
            i = _group_end(text, i + 1)
            continue
        for key, colour in keys:
            if key and text[i:i + len(key)] == key:
                start, end = found[i].start(), found[i + len(key) - 1].end()
                out += [latex[done:start], "{\\color[HTML]{%s}" % colour, latex[start:end], "}"]
                done, i = end, i + len(key)
                break
        else:
            i += 1
    out.append(latex[done:])
    return "".join(out)


def _group_end(text: list[str], i: int) -> int:
    """The index after the group that opens at text[i]."""
    depth = 0
    for j in range(i, len(text)):
        depth += {"{": 1, "}": -1}.get(text[j], 0)
        if depth == 0:
            return j + 1
    return len(text)
