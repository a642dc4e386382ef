"""The ten item kinds. Each declares the fields that matter for it, with defaults that draw
something sensible, and writes them into the engine's shape record.

Coordinates are frame pixels of the explanation's width × height, y growing downwards; angles
are degrees, clockwise on screen. The frame's background is black, so shapes default to white.
"""
from __future__ import annotations

from dataclasses import KW_ONLY, dataclass
from typing import Callable, ClassVar

from . import _morvanta, media
from .bounds import (Box, centred, face, fitted, formula_size, picture_size, shape_text_size,
                     text_size)
from .blame import where
from .item import (AnchorName, Color, Drawn, FilePath, FontName, Fraction, Item, LatexColors,
                   OwnOrColor, Points, Shape, Size, Styled, Transformed, Upright, Words, _flag,
                   _font)
from .latex import coloured
from .parts import Part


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

    ``font`` is "sans" (the default), "serif" or "mono", each also ``bold``; characters the
    font lacks (Chinese, Japanese, Korean, Khmer) come from the carried fallback fonts.

    >>> Text("title", "Bubble sort", x=640, y=60, size=40).shape()["text"]
    'Bubble sort'
    """

    kind: ClassVar[str] = "text"
    text: Words = ""
    _: KW_ONLY
    size: Size = 24.0
    anchor: AnchorName = "center"
    rotate: Upright = 0.0
    font: FontName = "sans"
    bold: bool = False

    @property
    def width(self) -> float:
        """The drawn width of the text, as the engine measures it."""
        return text_size(self.text, self.size, face(self.font, self.bold))[0]

    def _fill(self, record: Shape) -> None:
        # The engine centres a line on x; an end anchor moves that centre by half the width.
        shift = {"left": 0.5, "center": 0.0, "right": -0.5}[self.anchor] * self.width
        record.update(text=self.text, size=self.size, font=face(self.font, self.bold))
        super()._fill(record)
        record["x"] = self.x + shift


@dataclass(eq=False)
class Formula(Styled):
    """A LaTeX formula centred on (x, y), typeset by ``typst`` at text ``size``.

    ``reveal`` from 0 to 1 shows its glyphs one after another; with ``draw_width`` > 0 each glyph
    is first traced with a pen that wide, as by hand, then filled. ``colors`` colours every
    occurrence of LaTeX parts (``{"x": "orange"}``), as do the LaTeX's own ``\\color``
    commands; ``color`` is for the rest. When ``latex`` changes, the glyphs both formulas share
    travel to their new places and the rest fades (``morph=False``: the whole formula fades).
    """

    kind: ClassVar[str] = "formula"
    latex: str
    _: KW_ONLY
    size: Size = 32.0
    reveal: Fraction = 1.0
    draw_width: Size = 0.0
    colors: LatexColors = ()
    morph: bool = True

    def __post_init__(self) -> None:
        media.check_latex(self.typeset)

    @property
    def typeset(self) -> str:
        """The LaTeX typst typesets: ``latex`` with ``colors`` written in."""
        return coloured(self.latex, dict(self.colors))

    def part(self, latex: str, occurrence: int = 0) -> Part:
        """The box around the ``occurrence``-th place (from 0, left to right) of the term
        ``latex`` in this formula: a read-only box that follows the formula.
        """
        if not isinstance(latex, str):
            raise TypeError(f"part() takes the term's LaTeX, not {type(latex).__name__}")
        if isinstance(occurrence, bool) or not isinstance(occurrence, int) or occurrence < 0:
            raise ValueError(f"occurrence counts places from 0, not {occurrence!r}")
        return Part(self, latex, occurrence, where())

    def _fill(self, record: Shape) -> None:
        record.update(text=self.typeset, size=self.size / FORMULA_POINTS, r=self.reveal)
        record[KIND_TABLE["formula"].draw_width] = self.draw_width
        super()._fill(record)


# typst sets a formula's text at 11 pt and the engine scales its outlines by `size` per point;
# a formula item's `size` is a text size, as for text items, so the package divides by this.
FORMULA_POINTS = 11.0


def measure(text: str, size: float, font: str = "sans", bold: bool = False) -> tuple[float, float]:
    """(width, height) of `text` drawn as a text item of `size` in `font` ("sans", "serif" or
    "mono"), bold or not."""
    font, bold = _font("font", font), _flag("bold", bold)
    return text_size(text, float(size), face(font, bold))


def measure_formula(latex: str, size: float) -> tuple[float, float]:
    """(width, height) of `latex` drawn as a formula item of text `size`."""
    return _morvanta.measure_formula(latex, size / FORMULA_POINTS)


@dataclass(eq=False)
class Svg(Styled):
    """An SVG drawing fitted into a ``w`` × ``h`` box centred on (x, y).

    With ``color`` "" (the default) it keeps its own colours; ``reveal`` and ``draw_width`` work
    as for formulas. It is drawn as other viewers draw it (``faithful``): fills and strokes each
    in their own paint, in the file's order, its text laid out and turned as the file says;
    ``faithful=False`` draws it the engine's older way (filled outlines, upright labels). The
    file is read when the item is made, and again when it changes on disk.
    """

    kind: ClassVar[str] = "svg"
    path: FilePath
    _: KW_ONLY
    w: Size = 200.0
    h: Size = 200.0
    color: OwnOrColor = ""
    reveal: Fraction = 1.0
    draw_width: Size = 0.0
    faithful: bool = True

    def __post_init__(self) -> None:
        media.check("faithful svg" if self.faithful else "svg", self.path)

    def _fill(self, record: Shape) -> None:
        record.update(text=self.path, w=self.w, h=self.h, r=self.reveal)
        record[KIND_TABLE["svg"].draw_width] = self.draw_width
        super()._fill(record)

    def records(self) -> list[tuple[str, Shape]]:
        # The engine's optional key rides beside the 21 fields of the shape.
        return [("", dict(self.shape(), faithful=True) if self.faithful else self.shape())]


@dataclass(eq=False)
class Image(Transformed):
    """A PNG or JPEG centred on (x, y), fitted into ``w`` × ``h`` keeping its aspect ratio.

    A side of 0 leaves that side free; both 0 draw the picture at its own pixel size. The file
    is read when the item is made, and again when it changes on disk.
    """

    kind: ClassVar[str] = "image"
    path: FilePath
    _: KW_ONLY
    w: Size = 0.0
    h: Size = 0.0

    def __post_init__(self) -> None:
        media.check("image", self.path)

    def _fill(self, record: Shape) -> None:
        record.update(text=self.path, w=self.w, h=self.h)
        super()._fill(record)


KINDS: tuple[type[Item], ...] = (Rect, Circle, Text, Line, Formula, Polygon, Curve, Svg, Image,
                                 Arc)
"""Every item class, in the engine's order of kinds."""


# What the engine's shape fields mean, kind by kind --------------------------------------------

def _point(shape: Shape) -> Box:
    return Box(shape["x"], shape["y"], shape["x"], shape["y"])


def _sized_box(shape: Shape) -> Box:
    return centred(shape["x"], shape["y"], shape["w"], shape["h"])


def _text_box(shape: Shape) -> Box:
    return centred(shape["x"], shape["y"], *shape_text_size(shape))


def _line_box(shape: Shape) -> Box:
    x, y, x2, y2 = shape["x"], shape["y"], shape["x2"], shape["y2"]
    return Box(min(x, x2), min(y, y2), max(x, x2), max(y, y2))


def _points_box(shape: Shape) -> Box:
    points = shape["points"]
    xs, ys = points[0:len(points) - len(points) % 2:2], points[1::2]
    return Box(min(xs), min(ys), max(xs), max(ys)) if xs and ys else _point(shape)


def _circle_box(shape: Shape) -> Box:
    return centred(shape["x"], shape["y"], 2 * shape["r"], 2 * shape["r"])


def _formula_box(shape: Shape) -> Box:
    size = formula_size(shape["text"], shape["size"])
    return centred(shape["x"], shape["y"], *size) if size else _point(shape)


def _image_box(shape: Shape) -> Box:
    pixels = picture_size(shape["text"])
    if pixels is None:
        return _point(shape)
    return centred(shape["x"], shape["y"], *fitted(*pixels, shape["w"], shape["h"]))


@dataclass(frozen=True)
class KindFields:
    """How one kind reads the engine's shape fields."""

    box: Callable[[Shape], Box]  # the box the camera frames and layout aligns
    lengths: frozenset[str]  # the fields a zoom multiplies (x, y and points always move)
    content: str = ""  # what `text` holds: "words", "latex", "file", or "" when unused
    angles: bool = False  # x2, y2 are angles, which a zoom keeps; otherwise a point it maps
    draw_width: str = ""  # the field holding the pen width of a traced reveal
    outlined: bool = False  # drawn on along its outline up to its `trace`


_ALL_LENGTHS = frozenset({"w", "h", "r", "size"})
# On formulas and drawings r is the reveal fraction, not a length.
_REVEALED = frozenset({"w", "h", "size"})

KIND_TABLE: dict[str, KindFields] = {
    "rect": KindFields(_sized_box, _ALL_LENGTHS, outlined=True),
    "circle": KindFields(_circle_box, _ALL_LENGTHS, outlined=True),
    "text": KindFields(_text_box, _ALL_LENGTHS, content="words"),
    "line": KindFields(_line_box, _ALL_LENGTHS, outlined=True),
    "formula": KindFields(_formula_box, _REVEALED, content="latex", draw_width="w"),
    "polygon": KindFields(_points_box, _ALL_LENGTHS, outlined=True),
    "curve": KindFields(_points_box, _ALL_LENGTHS, outlined=True),
    # The drawing's box bounds it whatever its aspect, as the engine frames it.
    "svg": KindFields(_sized_box, _REVEALED, content="file", draw_width="size"),
    "image": KindFields(_image_box, _ALL_LENGTHS, content="file"),
    "arc": KindFields(_sized_box, _ALL_LENGTHS, angles=True, outlined=True),
}
"""Every kind the engine draws, in its order of kinds."""


def box_of(shape: Shape) -> Box:
    """The box the engine's camera would frame for this shape."""
    return KIND_TABLE[shape["kind"]].box(shape)


def media_file(shape: Shape) -> str | None:
    """The file the engine reads for this shape, if any."""
    return shape["text"] if KIND_TABLE[shape["kind"]].content == "file" else None
