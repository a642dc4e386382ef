"""Boxes, and the engine's own measurements of text, formulas and pictures, from which the
table of kinds (`kinds.KIND_TABLE`) says where each recorded shape lies.
"""
from __future__ import annotations

import functools
import os
import struct
from typing import Iterable, NamedTuple

from . import _morvanta


class Box(NamedTuple):
    """An axis-aligned box, min and max corners in scene units."""

    x0: float
    y0: float
    x1: float
    y1: float

    @property
    def width(self) -> float:
        return self.x1 - self.x0

    @property
    def height(self) -> float:
        return self.y1 - self.y0

    @property
    def center(self) -> tuple[float, float]:
        return (self.x0 + self.x1) / 2, (self.y0 + self.y1) / 2

    def grown(self, margin: float) -> Box:
        return Box(self.x0 - margin, self.y0 - margin, self.x1 + margin, self.y1 + margin)

    def union(self, other: Box) -> Box:
        return Box(min(self.x0, other.x0), min(self.y0, other.y0), max(self.x1, other.x1),
                   max(self.y1, other.y1))


def union_of(boxes: Iterable[Box]) -> Box:
    """The smallest box holding all of `boxes` (at least one)."""
    return functools.reduce(Box.union, boxes)


def centred(x: float, y: float, w: float, h: float) -> Box:
    return Box(x - w / 2, y - h / 2, x + w / 2, y + h / 2)


def face(font: str, bold: bool) -> str:
    """The engine's name for a family in bold or not, as the shape key `font` takes it."""
    return f"{font}-bold" if bold else font


@functools.lru_cache(maxsize=4096)
def text_size(text: str, size: float, font: str | None = "sans") -> tuple[float, float]:
    """(width, height) of a line of text at `size` in the engine's face `font` ("sans", as text
    items are by default; None: a shape without the key, monospaced), as the engine draws it."""
    if font is None:
        return _morvanta.measure(text, size)
    return _morvanta._internal._measure_in(text, size, font)


def shape_text_size(shape: dict) -> tuple[float, float]:
    """(width, height) of a text shape as drawn."""
    return text_size(shape["text"], shape["size"], shape.get("font"))


@functools.lru_cache(maxsize=512)
def formula_size(latex: str, size: float) -> tuple[float, float] | None:
    try:
        return _morvanta.measure_formula(latex, size)
    except (ValueError, NotImplementedError):
        return None


def picture_size(path: str) -> tuple[int, int] | None:
    """Pixel width and height from a PNG or JPEG header; None when the file says neither. A
    file rewritten since is read again."""
    try:
        info = os.stat(path)
    except (OSError, ValueError):
        return None
    return _header_size(path, info.st_mtime_ns, info.st_size)


@functools.lru_cache(maxsize=256)
def _header_size(path: str, _mtime_ns: int, _size: int) -> tuple[int, int] | None:
    try:
        with open(path, "rb") as file:
            head = file.read(65536)
    except OSError:
        return None
    if head[:8] == b"\x89PNG\r\n\x1a\n" and len(head) >= 24:
        return struct.unpack(">II", head[16:24])
    at = 2 if head[:2] == b"\xff\xd8" else len(head)
    while at + 9 <= len(head):  # JPEG: walk the segments to the first start-of-frame
        if head[at] != 0xFF:
            return None
        marker, length = head[at + 1], struct.unpack(">H", head[at + 2:at + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack(">HH", head[at + 5:at + 9])
            return width, height
        at += 2 + length
    return None


def fitted(pw: float, ph: float, w: float, h: float) -> tuple[float, float]:
    """Content pw × ph fitted into a w × h box keeping its aspect; a side ≤ 0 is free."""
    pw, ph = pw or 1.0, ph or 1.0
    if w <= 0 and h <= 0:
        return pw, ph
    k = min(w / pw if w > 0 else float("inf"), h / ph if h > 0 else float("inf"))
    return pw * k, ph * k
