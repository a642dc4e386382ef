"""Terms inside a formula that arrows, labels, boxes and the camera can point at, and the
glyphs a morph pairs by hand.

A part is found by typesetting its LaTeX alone and looking for the same glyphs in the same
places relative to each other inside the whole formula, so it names whole terms as typeset
(``b^2``, ``\\sqrt{b^2-4ac}``), not stray characters of the source.
"""
from __future__ import annotations

import functools
from typing import TYPE_CHECKING, Any, ClassVar, Mapping

from . import _morvanta
from .bounds import Box
from .item import Item, Shape, blank_shape

if TYPE_CHECKING:
    from .kinds import Formula

Place = tuple[tuple[int, ...], tuple[float, float, float, float]]


@functools.lru_cache(maxsize=1024)
def places(latex: str, part: str) -> tuple[Place, ...]:
    """Where `part` shows in `latex`, left to right: (glyph indices, box at size 1 around
    the formula's centre)."""
    return tuple(_morvanta._internal._formula_parts(latex, part))


def part_box(shape: Shape, part: str, occurrence: int) -> Box | None:
    """The stage box of a part of the formula `shape` draws; None when it is not there."""
    found = places(shape["text"], part)
    if occurrence >= len(found):
        return None
    x0, y0, x1, y1 = found[occurrence][1]
    k, x, y = shape["size"], shape["x"], shape["y"]
    return Box(x + x0 * k, y + y0 * k, x + x1 * k, y + y1 * k)


def missing(name: str, latex: str, part: str, occurrence: int) -> ValueError:
    count = len(places(latex, part))
    which = f"occurrence {occurrence} of {part!r}" if occurrence else repr(part)
    seen = f"it shows {part!r} {count} time{'s' * (count != 1)}" if count else \
        "a part is found by typesetting it alone, so name a whole term as it is typeset"
    return ValueError(f"formula {name!r} ({latex!r}) has no {which} — {seen}")


class Part(Item):
    """A read-only box around a term of a formula, in stage units, following the formula:
    ``x``, ``y`` (its centre), ``w``, ``h``. Arrows, labels, ``focus``, ``next_to`` and
    ``rect(around=...)`` take it like an item."""

    kind: ClassVar[str] = "rect"
    shown: ClassVar[str] = "Part"

    def __init__(self, formula: Formula, latex: str, occurrence: int, where: str) -> None:
        object.__setattr__(self, "formula", formula)
        object.__setattr__(self, "latex", latex)
        object.__setattr__(self, "occurrence", occurrence)
        object.__setattr__(self, "where", where)
        object.__setattr__(self, "name", formula.name)
        self.box()  # an absent part fails here, at the author's line

    def __setattr__(self, attr: str, value: object) -> None:
        raise AttributeError(f"a part of a formula is read-only — move or change the formula "
                             f"{self.formula.name!r} instead")

    def __repr__(self) -> str:
        return f"Part({self.formula.name!r}, {self.latex!r}, occurrence={self.occurrence})"

    def box(self) -> Box:
        shape = self.formula.shape()
        found = part_box(shape, self.latex, self.occurrence)
        if found is None:
            error = missing(self.formula.name, self.formula.latex, self.latex, self.occurrence)
            raise ValueError(f"{self.where}: {error}")
        return found

    # The box as an item's fields; opacity and layer are the formula's.
    x = property(lambda self: self.box().center[0])  # type: ignore[assignment]
    y = property(lambda self: self.box().center[1])  # type: ignore[assignment]
    w = property(lambda self: self.box().width)
    h = property(lambda self: self.box().height)
    opacity = property(lambda self: self.formula.opacity)  # type: ignore[assignment]
    layer = property(lambda self: self.formula.layer)  # type: ignore[assignment]

    def shape(self) -> Shape:
        box = self.box()
        record = blank_shape(self.name, "rect")
        record.update(x=box.center[0], y=box.center[1], w=box.width, h=box.height,
                      opacity=self.opacity, layer=self.layer, color="none")
        return record


def glyph_pairs(before: str, after: str, match: Mapping[str, str], owner: str,
                written: tuple[str, str]) -> list[list[int]]:
    """(earlier glyph, later glyph) pairs for parts matched by hand: the k-th place of each
    key with the k-th place of its value, glyph by glyph. ``before`` and ``after`` are typeset
    (colours written in); ``written`` is the same two as the author wrote them."""
    pairs: list[list[int]] = []
    for old, new in match.items():
        if not isinstance(old, str) or not isinstance(new, str):
            raise TypeError(f"{owner}: match pairs LaTeX parts, str to str, not {old!r}: {new!r}")
        olds, news = places(before, old), places(after, new)
        if not olds or not news:
            absent, latex = (old, written[0]) if not olds else (new, written[1])
            raise ValueError(f"{owner}: {absent!r} is not in {latex!r} — a part is found by "
                             "typesetting it alone, so name a whole term as it is typeset")
        for (glyphs_a, _), (glyphs_b, _) in zip(olds, news):
            pairs += [[i, j] for i, j in zip(glyphs_a, glyphs_b)]
    return pairs


def camera_boxes(parts: Any, shapes: dict[str, Shape], stage_names: dict[str, str]) -> list[Box]:
    """The boxes of the focused parts in one scene: (formula name, LaTeX, occurrence) each,
    read from the formula's shape there."""
    boxes = []
    for name, latex, occurrence in parts:
        for recorded, shape in shapes.items():
            if stage_names[recorded] == name and shape["kind"] == "formula":
                box = part_box(shape, latex, occurrence)
                if box is not None:
                    boxes.append(box)
    return boxes
