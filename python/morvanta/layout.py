"""Placing items relative to each other by their drawn boxes instead of by coordinates."""
from __future__ import annotations

import math
from typing import Sequence, Union

from .bounds import Box, union_of
from .compose import Group, item_box, shift
from .item import Item, _number

Placeable = Union[Item, Group]
_SIDES = {"right": (1, 0), "left": (-1, 0), "below": (0, 1), "above": (0, -1)}
_EDGES = ("left", "right", "top", "bottom", "center_x", "center_y")


def _box(thing: Placeable) -> Box:
    if isinstance(thing, Group):
        if not thing.items:
            raise ValueError(f"group {thing.name!r} has no items to place")
        return union_of(map(item_box, thing.items))
    if isinstance(thing, Item):
        return item_box(thing)
    raise TypeError(f"expected an item or a group, not {type(thing).__name__}")


def _move(thing: Placeable, dx: float, dy: float) -> None:
    if isinstance(thing, Group):
        thing.x, thing.y = thing.x + dx, thing.y + dy
    else:
        shift(thing, dx, dy)


def next_to(thing: Placeable, other: Placeable, side: str = "right", gap: float = 16.0) -> None:
    """Moves ``thing`` beside ``other``: ``side`` "right", "left", "above" or "below", ``gap``
    between their boxes, centred on the other's middle along that side."""
    if side not in _SIDES:
        raise ValueError(f"next_to: unknown side {side!r} — use {', '.join(map(repr, _SIDES))}")
    gap = _number("next_to gap", gap)
    mine, theirs = _box(thing), _box(other)
    (mx, my), (tx, ty) = mine.center, theirs.center
    sx, sy = _SIDES[side]
    if sx:
        x = (theirs.x1 + gap + mine.width / 2) if sx > 0 else (theirs.x0 - gap - mine.width / 2)
        _move(thing, x - mx, ty - my)
    else:
        y = (theirs.y1 + gap + mine.height / 2) if sy > 0 else (theirs.y0 - gap - mine.height / 2)
        _move(thing, tx - mx, y - my)


def _edge(box: Box, edge: str) -> float:
    return {"left": box.x0, "right": box.x1, "top": box.y0, "bottom": box.y1,
            "center_x": box.center[0], "center_y": box.center[1]}[edge]


def align(things: Sequence[Placeable], edge: str, to: Placeable | float | None = None) -> None:
    """Lines up the boxes of ``things`` on one ``edge`` ("left", "right", "top", "bottom",
    "center_x", "center_y"): on that edge of ``to`` (an item, a group or a coordinate), or of
    the first of them."""
    if edge not in _EDGES:
        raise ValueError(f"align: unknown edge {edge!r} — use {', '.join(map(repr, _EDGES))}")
    things = list(things)
    if not things:
        return
    if to is None:
        target = _edge(_box(things[0]), edge)
    elif isinstance(to, (Item, Group)):
        target = _edge(_box(to), edge)
    else:
        target = _number("align to", to)
    for thing in things:
        delta = target - _edge(_box(thing), edge)
        _move(thing, delta, 0.0) if edge in ("left", "right", "center_x") else _move(thing, 0.0, delta)


def arrange(things: Sequence[Placeable], direction: str = "row", gap: float = 16.0,
            x: float | None = None, y: float | None = None, columns: int | None = None) -> None:
    """Lays ``things`` out in a "row", a "column" or a "grid" (``columns`` wide, square by
    default) with ``gap`` between boxes, the whole centred on (``x``, ``y``) — by default
    where the first of them is."""
    if direction not in ("row", "column", "grid"):
        raise ValueError(f"arrange: unknown direction {direction!r} — use 'row', 'column' or "
                         "'grid'")
    things = list(things)
    if not things:
        return
    gap = _number("arrange gap", gap)
    boxes = [_box(t) for t in things]
    if direction == "row":
        columns = len(things)
    elif direction == "column":
        columns = 1
    elif columns is None:
        columns = math.ceil(math.sqrt(len(things)))
    elif isinstance(columns, bool) or not isinstance(columns, int) or columns < 1:
        raise ValueError(f"arrange: columns must be a whole number ≥ 1, not {columns!r}")
    rows = math.ceil(len(things) / columns)
    cell_w = [max((b.width for b in boxes[c::columns]), default=0) for c in range(columns)]
    cell_h = [max((b.height for b in boxes[r * columns:(r + 1) * columns]), default=0)
              for r in range(rows)]
    total_w = sum(cell_w) + gap * (columns - 1)
    total_h = sum(cell_h) + gap * (rows - 1)
    cx, cy = boxes[0].center
    x = cx if x is None else _number("arrange x", x)
    y = cy if y is None else _number("arrange y", y)
    for index, (thing, box) in enumerate(zip(things, boxes)):
        row, column = divmod(index, columns)
        left = x - total_w / 2 + sum(cell_w[:column]) + gap * column
        top = y - total_h / 2 + sum(cell_h[:row]) + gap * row
        bx, by = box.center
        _move(thing, left + cell_w[column] / 2 - bx, top + cell_h[row] / 2 - by)
