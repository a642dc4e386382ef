"""The live item objects an author mutates between events, and their shape records.

Every item kind is a small dataclass whose attributes are checked as they are set, so a typo
(``box.colour = "red"``) or a wrong type (``box.x = "5"``) fails on the line that made it, not
when the video renders. ``shape()`` turns an item into the 21-field record the engine reads.
"""
from __future__ import annotations

import math
import os
from dataclasses import KW_ONLY, dataclass, fields
from typing import Any, Callable, ClassVar, Mapping, Sequence, TypeAlias

from .colors import resolve_color
from .glyphs import warn_missing
from .latex import hex_of

Points: TypeAlias = tuple[tuple[float, float], ...]
"""Vertices of a polygon or curve: (dx, dy) offsets from the item's (x, y)."""

Shape: TypeAlias = dict[str, Any]
"""One item in one scene, as the engine reads it: the 21 fields below, in this order."""

# Each field after item and kind, at the value that leaves it without effect.
NEUTRAL: dict[str, Any] = {
    "x": 0.0, "y": 0.0, "x2": 0.0, "y2": 0.0, "w": 0.0, "h": 0.0, "r": 0.0, "color": "white",
    "edge": "white", "edge_w": 0.0, "points": [], "text": "", "size": 24.0, "layer": 0,
    "opacity": 1.0, "scale_x": 1.0, "scale_y": 1.0, "rotate": 0.0, "pivot": "center",
}
SHAPE_FIELDS = ("item", "kind", *NEUTRAL)


def blank_shape(name: str, kind: str) -> Shape:
    """A shape record of `kind` with every other field neutral."""
    return {"item": name, "kind": kind, **NEUTRAL, "points": []}


# Names that the recording step derives for an item whose content changes carry this mark.
GENERATION_MARK = "~"


def _number(owner: str, value: object) -> float:
    # bool is an int subclass, but True as a coordinate is always a slip.
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{owner} must be a number, not {type(value).__name__}")
    number = float(value)
    if not math.isfinite(number):
        raise ValueError(f"{owner} must be finite, not {number}")
    return number


def _integer(owner: str, value: object) -> int:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{owner} must be an int, not {type(value).__name__}")
    if not -2**31 <= value < 2**31:
        raise ValueError(f"{owner} must fit in 32 signed bits, not {value}")
    return value


def _string(owner: str, value: object) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{owner} must be a str, not {type(value).__name__}")
    return value


def _flag(owner: str, value: object) -> bool:
    if not isinstance(value, bool):
        raise TypeError(f"{owner} must be True or False, not {type(value).__name__}")
    return value


def _file(owner: str, value: object) -> str:
    if not isinstance(value, (str, os.PathLike)):
        raise TypeError(f"{owner} must be a str or path, not {type(value).__name__}")
    path = os.fspath(value)
    if not isinstance(path, str):
        raise TypeError(f"{owner} must be a text path, not bytes")
    return path


def _points(owner: str, value: object) -> Points:
    if isinstance(value, (str, bytes)) or not isinstance(value, Sequence):
        raise TypeError(f"{owner} must be a sequence of (dx, dy) pairs, not {type(value).__name__}")
    pairs = []
    for index, pair in enumerate(value):
        if isinstance(pair, (str, bytes)) or not isinstance(pair, Sequence) or len(pair) != 2:
            raise TypeError(f"{owner}[{index}] must be a (dx, dy) pair, not {pair!r}")
        pairs.append((_number(f"{owner}[{index}]", pair[0]), _number(f"{owner}[{index}]", pair[1])))
    return tuple(pairs)


def _size(owner: str, value: object) -> float:
    number = _number(owner, value)
    if number < 0:
        raise ValueError(f"{owner} is a size and cannot be negative, not {value!r} — mirror an "
                         "item with a negative scale_x or scale_y instead")
    return number


def _fraction(owner: str, value: object) -> float:
    number = _number(owner, value)
    if not 0 <= number <= 1:
        raise ValueError(f"{owner} runs from 0 (invisible) to 1 (fully shown), not {value!r}")
    return number


def _own_or_color(owner: str, value: object) -> str:
    return "" if value == "" else resolve_color(owner, value)


PIVOTS = ("center", "top", "bottom", "left", "right")


def _pivot(owner: str, value: object) -> str:
    name = _string(owner, value)
    if name not in PIVOTS:
        raise ValueError(f"{owner}: unknown pivot {name!r} — use {', '.join(map(repr, PIVOTS))}")
    return name


def _upright(owner: str, value: object) -> float:
    if _number(owner, value) != 0:
        raise ValueError(f"{owner}: text is always drawn upright, so it cannot be turned — only "
                         "its position follows a turning group; use an image or a drawn shape "
                         "to show turned lettering")
    return 0.0


ANCHORS = ("left", "center", "right")


def _anchor(owner: str, value: object) -> str:
    name = _string(owner, value)
    if name not in ANCHORS:
        raise ValueError(f"{owner}: unknown anchor {name!r} — x is the text's "
                         f"{', '.join(map(repr, ANCHORS))} end")
    return name


FONTS = ("sans", "serif", "mono")
"""The font families text is drawn in; each also comes in bold."""


def _font(owner: str, value: object) -> str:
    name = _string(owner, value)
    if name not in FONTS:
        raise ValueError(f"{owner}: unknown font {name!r} — use {', '.join(map(repr, FONTS))}, "
                         "with bold=True for bold")
    return name


def _latex_colors(owner: str, value: object) -> tuple[tuple[str, str], ...]:
    if isinstance(value, tuple):  # the kept form, as the default and copies give it
        value = dict(value)
    if not isinstance(value, Mapping):
        raise TypeError(f"{owner} maps LaTeX parts to colours, e.g. {{'x': 'orange'}}, not "
                        f"{type(value).__name__}")
    pairs = []
    for part, colour in value.items():
        if not isinstance(part, str) or not part.strip():
            raise TypeError(f"{owner}: each key is a LaTeX part such as 'x' or r'\\sqrt{{2}}', "
                            f"not {part!r}")
        pairs.append((part, hex_of(f"{owner}[{part!r}]", colour)))
    return tuple(pairs)


def _words(owner: str, value: object) -> str:
    text = _string(owner, value)
    warn_missing(owner, text)
    return text


# Converters by annotation; annotations are strings under `from __future__ import annotations`.
_CONVERTERS: dict[str, Callable[[str, object], Any]] = {
    "float": _number, "int": _integer, "str": _string, "bool": _flag, "Points": _points,
    "FilePath": _file, "Size": _size, "Fraction": _fraction, "Color": resolve_color,
    "OwnOrColor": _own_or_color, "PivotName": _pivot, "Upright": _upright,
    "AnchorName": _anchor, "Words": _words, "FontName": _font, "LatexColors": _latex_colors,
}

FilePath: TypeAlias = str
"""A file path; ``os.PathLike`` values are accepted and kept as str."""
Size: TypeAlias = float
"""A length that cannot be negative."""
Fraction: TypeAlias = float
"""A number from 0 to 1 (opacity, reveal)."""
Color: TypeAlias = str
"""A CSS colour name, "#rgb" or "#rrggbb"; kept in the engine's spelling."""
OwnOrColor: TypeAlias = str
"""A colour, or "" for a drawing that keeps its own colours."""
PivotName: TypeAlias = str
Upright: TypeAlias = float
AnchorName: TypeAlias = str
Words: TypeAlias = str
FontName: TypeAlias = str
"""A font family: "sans", "serif" or "mono"."""
"""Text to draw; characters no carried font has are warned about once."""
LatexColors: TypeAlias = Mapping[str, str]
"""LaTeX parts and their colours; kept as (part, six hex digits) pairs."""


@dataclass(eq=False)
class Item:
    """Fields every kind has. Subclasses add their own and fill their part of the shape.

    ``name`` identifies the item from scene to scene and cannot change; ``x`` and ``y`` place
    it (which point of it depends on the kind); ``layer`` orders drawing, higher on top.
    """

    kind: ClassVar[str]
    name: str
    _: KW_ONLY
    x: float = 0.0
    y: float = 0.0
    opacity: Fraction = 1.0
    layer: int = 0

    def _guard(self, attr: str) -> None:
        """Refuses edits to an item that was taken off the stage: they would show nowhere."""
        removed = self.__dict__.get("_removed_at")
        if removed is not None:
            raise RuntimeError(f"{self.name!r} was taken off the stage at {removed}, so changing "
                               f"its {attr} would show nowhere — put it back with ex.add(item) "
                               "first, or make a new item")

    def __setattr__(self, attr: str, value: object) -> None:
        self._guard(attr)
        convert = _field_converters(type(self)).get(attr)
        if convert is None:
            raise AttributeError(f"{self._shown()} has no field {attr!r} — its fields are "
                                 f"{', '.join(field_names(type(self)))}")
        if attr == "name":
            if "name" in self.__dict__:
                raise AttributeError("an item's name cannot change — remove the item and add "
                                     "a new one")
            check_name(value)
        object.__setattr__(self, attr, convert(f"{self._shown()}.{attr}", value))

    @classmethod
    def _shown(cls) -> str:
        """The class name authors know this item by, for messages."""
        return cls.__dict__.get("shown", cls.__name__)

    def shape(self) -> Shape:
        """The item as the engine's shape record: all 21 fields, unused ones at neutral values.

        >>> Circle("dot", x=10, r=5).shape()["r"]
        5.0
        """
        record = blank_shape(self.name, self.kind)
        record.update(x=self.x, y=self.y, layer=self.layer, opacity=self.opacity)
        self._fill(record)
        return record

    def _fill(self, record: Shape) -> None:
        """Writes this class's fields into `record`; each class calls super() after its own."""

    def anchors(self) -> tuple[str, ...]:
        """The names of the items this one is placed from and follows (a label's item, an
        arrow's ends); it goes when they go."""
        return ()

    def records(self) -> list[tuple[str, Shape]]:
        """The engine shapes that draw this item, each with its part's name suffix ("" for
        the item itself); composite items have several."""
        return [("", self.shape())]


def check_name(name: object) -> None:
    """Item names are non-empty text without the mark reserved for content changes."""
    if not isinstance(name, str):
        raise TypeError(f"an item name must be a str, not {type(name).__name__}")
    if not name:
        raise ValueError("an item name cannot be empty")
    if GENERATION_MARK in name:
        raise ValueError(f"item name {name!r} contains {GENERATION_MARK!r}, which Morvanta "
                         f"keeps for items whose content changes")


_CONVERTER_CACHE: dict[type, dict[str, Callable[[str, object], Any]]] = {}


def _field_converters(cls: type) -> dict[str, Callable[[str, object], Any]]:
    converters = _CONVERTER_CACHE.get(cls)
    if converters is None:
        converters = {f.name: _CONVERTERS[str(f.type)] for f in fields(cls)}
        _CONVERTER_CACHE[cls] = converters
    return converters


def field_names(cls: type) -> list[str]:
    """The settable fields of an item class, name first, in declaration order."""
    return [f.name for f in fields(cls)]


@dataclass(eq=False)
class Styled(Item):
    """Fill colour and outline: a colour name ("red", "blue", "none", …) or "#rrggbb".

    The outline is drawn only when ``edge_w`` > 0.
    """

    _: KW_ONLY
    color: Color = "white"
    edge: Color = "white"
    edge_w: Size = 0.0

    def _fill(self, record: Shape) -> None:
        record.update(color=self.color, edge=self.edge, edge_w=self.edge_w)
        super()._fill(record)


@dataclass(eq=False)
class Transformed(Item):
    """Scale factors, clockwise rotation in degrees and the anchor both turn about.

    ``pivot`` is "center", "top", "bottom", "left" or "right".
    """

    _: KW_ONLY
    scale_x: float = 1.0
    scale_y: float = 1.0
    rotate: float = 0.0
    pivot: PivotName = "center"

    def _fill(self, record: Shape) -> None:
        record.update(scale_x=self.scale_x, scale_y=self.scale_y, rotate=self.rotate,
                      pivot=self.pivot)
        super()._fill(record)


@dataclass(eq=False)
class Drawn(Item):
    """How much of the outline is drawn, from 0 (none) to 1 (the whole item, the default).

    Between two events it runs like a pen along the outline, from its first point in the
    outline's direction (a rectangle from its top-left corner clockwise, a circle from its
    rightmost point, a line from (x, y)); a filled item's fill fades in as the pen closes.
    """

    _: KW_ONLY
    draw: Fraction = 1.0

    def _fill(self, record: Shape) -> None:
        if self.draw < 1:  # a whole item carries no trace, so it draws exactly as before
            record["trace"] = self.draw
        super()._fill(record)

