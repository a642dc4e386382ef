"""The live item objects an author mutates between events, and their shape records.

Every item kind is a small dataclass whose attributes are checked as they are set, so a typo
(``box.colour = "red"``) or a wrong type (``box.x = "5"``) fails on the line that made it, not
when the video renders. ``shape()`` turns an item into the 21-field record the engine reads.
"""
from __future__ import annotations

import math
import os
from dataclasses import KW_ONLY, dataclass, fields
from typing import Any, Callable, ClassVar, Sequence, TypeAlias

Points: TypeAlias = tuple[tuple[float, float], ...]
"""Vertices of a polygon or curve: (dx, dy) offsets from the item's (x, y)."""

Shape: TypeAlias = dict[str, Any]
"""One item in one scene, as the engine reads it: the 21 fields below, in this order."""

SHAPE_FIELDS = ("item", "kind", "x", "y", "x2", "y2", "w", "h", "r", "color", "edge", "edge_w",
                "points", "text", "size", "layer", "opacity", "scale_x", "scale_y", "rotate",
                "pivot")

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


# Converters by annotation; annotations are strings under `from __future__ import annotations`.
_CONVERTERS: dict[str, Callable[[str, object], Any]] = {
    "float": _number, "int": _integer, "str": _string, "bool": _flag, "Points": _points,
    "FilePath": _file,
}

FilePath: TypeAlias = str
"""A file path; ``os.PathLike`` values are accepted and kept as str."""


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
    opacity: float = 1.0
    layer: int = 0

    def __setattr__(self, attr: str, value: object) -> None:
        convert = _field_converters(type(self)).get(attr)
        if convert is None:
            raise AttributeError(f"{type(self).__name__} has no field {attr!r} — its fields are "
                                 f"{', '.join(field_names(type(self)))}")
        if attr == "name":
            if "name" in self.__dict__:
                raise AttributeError("an item's name cannot change — remove the item and add "
                                     "a new one")
            check_name(value)
        object.__setattr__(self, attr, convert(f"{type(self).__name__}.{attr}", value))

    def shape(self) -> Shape:
        """The item as the engine's shape record: all 21 fields, unused ones at neutral values.

        >>> Circle("dot", x=10, r=5).shape()["r"]
        5.0
        """
        record: Shape = {
            "item": self.name, "kind": self.kind, "x": self.x, "y": self.y, "x2": 0.0, "y2": 0.0,
            "w": 0.0, "h": 0.0, "r": 0.0, "color": "white", "edge": "white", "edge_w": 0.0,
            "points": [], "text": "", "size": 24.0, "layer": self.layer, "opacity": self.opacity,
            "scale_x": 1.0, "scale_y": 1.0, "rotate": 0.0, "pivot": "center",
        }
        self._fill(record)
        return record

    def _fill(self, record: Shape) -> None:
        """Writes this class's fields into `record`; each class calls super() after its own."""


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
    color: str = "white"
    edge: str = "white"
    edge_w: float = 0.0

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
    pivot: str = "center"

    def _fill(self, record: Shape) -> None:
        record.update(scale_x=self.scale_x, scale_y=self.scale_y, rotate=self.rotate,
                      pivot=self.pivot)
        super()._fill(record)
