"""The ten item kinds. Each declares the fields that matter for it, with defaults that draw
something sensible, and writes them into the engine's shape record.

Coordinates are frame pixels of the explanation's width × height, y growing downwards; angles
are degrees, clockwise on screen. The frame's background is black, so shapes default to white.
"""
from __future__ import annotations

from dataclasses import KW_ONLY, dataclass
from typing import ClassVar

from . import _morvanta
from .bounds import text_size
from .item import (AnchorName, Color, Drawn, FilePath, Fraction, Item, OwnOrColor, Points, Shape,
                   Size, Styled, Transformed, Upright, Words)


def _flat(x: float, y: float, points: Points) -> list[float]:
    # The engine reads absolute coordinates; items keep offsets so that moving x, y moves them.
    return [value for dx, dy in points for value in (x + dx, y + dy)]


@dataclass(eq=False)
class Rect(Drawn, Styled, Transformed):
    """A rectangle ``w`` × ``h`` centred on (x, y), corners rounded by ``r``.

    >>> Rect("box", x=100, y=50, w=40, h=20, color="orange").shape()["w"]
    40.0
    """

    kind: ClassVar[str] = "rect"
    _: KW_ONLY
    w: Size = 80.0
    h: Size = 80.0
    r: Size = 0.0

    def _fill(self, record: Shape) -> None:
        record.update(w=self.w, h=self.h, r=self.r)
        super()._fill(record)


@dataclass(eq=False)
class Circle(Drawn, Styled, Transformed):
    """A circle of radius ``r`` centred on (x, y)."""

    kind: ClassVar[str] = "circle"
    _: KW_ONLY
    r: Size = 40.0

    def _fill(self, record: Shape) -> None:
        record.update(r=self.r)
        super()._fill(record)


@dataclass(eq=False)
class Line(Drawn, Transformed):
    """A straight line from (x, y) to (x2, y2), ``width`` thick, in ``color``."""

    kind: ClassVar[str] = "line"
    _: KW_ONLY
    x2: float = 0.0
    y2: float = 0.0
    width: Size = 2.0
    color: Color = "white"

    def _fill(self, record: Shape) -> None:
        record.update(x2=self.x2, y2=self.y2, w=self.width, color=self.color)
        super()._fill(record)


@dataclass(eq=False)
class Vertices(Drawn, Styled, Transformed):
    """What polygons and curves share: ``points``, (dx, dy) offsets from (x, y), so that
    moving x, y moves the whole outline, and whether the outline is ``closed``."""

    points: Points = ()
    _: KW_ONLY
    closed: bool = True

    def _fill(self, record: Shape) -> None:
        record.update(points=_flat(self.x, self.y, self.points), w=1.0 if self.closed else 0.0)
        super()._fill(record)


@dataclass(eq=False)
class Polygon(Vertices):
    """Straight edges through ``points``; closed unless told not.

    >>> Polygon("tri", [(0, 0), (10, 0), (0, 10)], x=5).shape()["points"]
    [5.0, 0.0, 15.0, 0.0, 5.0, 10.0]
    """

    kind: ClassVar[str] = "polygon"


@dataclass(eq=False)
class Curve(Vertices):
    """A smooth curve through ``points``.

    Closed, it is filled and outlined like a polygon; open (the default), it is a stroke in
    ``color``, ``edge_w`` wide (at least 1).
    """

    kind: ClassVar[str] = "curve"
    _: KW_ONLY
    closed: bool = False


@dataclass(eq=False)
class Arc(Drawn, Styled, Transformed):
    """Part of the outline of a ``w`` × ``h`` ellipse centred on (x, y).

    It runs clockwise from angle ``start`` to ``end`` (degrees, 0 at the top); with ``pie`` it
    is a closed wedge through the centre. For a bare ring use ``color="none"`` with an edge.
    """

    kind: ClassVar[str] = "arc"
    _: KW_ONLY
    w: Size = 80.0
    h: Size = 80.0
    start: float = 0.0
    end: float = 90.0
    pie: bool = False

    def _fill(self, record: Shape) -> None:
        record.update(w=self.w, h=self.h, x2=self.start, y2=self.end, r=1.0 if self.pie else 0.0)
        super()._fill(record)


@dataclass(eq=False)
class Text(Styled, Transformed):
    """One line of text ``size`` pixels tall, centred on y; x is its centre, or its left or
    right end with ``anchor``. Text is always upright: it does not take ``rotate``.

    >>> Text("title", "Bubble sort", x=640, y=60, size=40).shape()["text"]
    'Bubble sort'
    """

    kind: ClassVar[str] = "text"
    text: Words = ""
    _: KW_ONLY
    size: Size = 24.0
    anchor: AnchorName = "center"
    rotate: Upright = 0.0

    @property
    def width(self) -> float:
        """The drawn width of the text, as the engine measures it."""
        return text_size(self.text, self.size)[0]

    def _fill(self, record: Shape) -> None:
        # The engine centres a line on x; an end anchor moves that centre by half the width.
        shift = {"left": 0.5, "center": 0.0, "right": -0.5}[self.anchor] * self.width
        record.update(text=self.text, size=self.size)
        super()._fill(record)
        record["x"] = self.x + shift


@dataclass(eq=False)
class Formula(Styled):
    """A LaTeX formula centred on (x, y), typeset by ``typst`` at text ``size``.

    ``reveal`` from 0 to 1 shows its glyphs one after another; with ``draw_width`` > 0 each glyph
    is first traced with a pen that wide, as by hand, then filled.
    """

    kind: ClassVar[str] = "formula"
    latex: str
    _: KW_ONLY
    size: Size = 32.0
    reveal: Fraction = 1.0
    draw_width: Size = 0.0

    def _fill(self, record: Shape) -> None:
        record.update(text=self.latex, size=self.size / FORMULA_POINTS, r=self.reveal,
                      w=self.draw_width)
        super()._fill(record)


# typst sets a formula's text at 11 pt and the engine scales its outlines by `size` per point;
# a formula item's `size` is a text size, as for text items, so the package divides by this.
FORMULA_POINTS = 11.0


def measure_formula(latex: str, size: float) -> tuple[float, float]:
    """(width, height) of `latex` drawn as a formula item of text `size`."""
    return _morvanta.measure_formula(latex, size / FORMULA_POINTS)


@dataclass(eq=False)
class Svg(Styled):
    """An SVG drawing fitted into a ``w`` × ``h`` box centred on (x, y).

    With ``color`` "" (the default) it keeps its own colours; ``reveal`` and ``draw_width`` work
    as for formulas.
    """

    kind: ClassVar[str] = "svg"
    path: FilePath
    _: KW_ONLY
    w: Size = 200.0
    h: Size = 200.0
    color: OwnOrColor = ""
    reveal: Fraction = 1.0
    draw_width: Size = 0.0

    def _fill(self, record: Shape) -> None:
        record.update(text=self.path, w=self.w, h=self.h, r=self.reveal, size=self.draw_width)
        super()._fill(record)


@dataclass(eq=False)
class Image(Transformed):
    """A PNG or JPEG centred on (x, y), fitted into ``w`` × ``h`` keeping its aspect ratio.

    A side of 0 leaves that side free; both 0 draw the picture at its own pixel size.
    """

    kind: ClassVar[str] = "image"
    path: FilePath
    _: KW_ONLY
    w: Size = 0.0
    h: Size = 0.0

    def _fill(self, record: Shape) -> None:
        record.update(text=self.path, w=self.w, h=self.h)
        super()._fill(record)


KINDS: tuple[type[Item], ...] = (Rect, Circle, Text, Line, Formula, Polygon, Curve, Svg, Image,
                                 Arc)
"""Every item class, in the engine's order of kinds."""
