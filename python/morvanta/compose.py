"""Items made of items: groups that move, fade, recolour, scale and turn as one; arrows between
items or points; labels that stay attached to an item or a line. Arrows and labels are placed
again from their targets whenever a scene is recorded, so they follow without arithmetic.
"""
from __future__ import annotations

import math
from dataclasses import KW_ONLY, dataclass
from typing import Any, ClassVar, Iterable, Sequence, Union

from .bounds import Box, face, text_size, union_of
from .item import (Color, Drawn, FontName, Fraction, Item, Shape, Size, Words, _number,
                   blank_shape, check_name)
from .kinds import KIND_TABLE, Arc, Circle, Line, Polygon, Text, Vertices, box_of

Point = tuple[float, float]
End = Union[Item, Point]


def item_box(item: Item) -> Box:
    """The box around everything that draws the item."""
    return union_of(box_of(shape) for _, shape in item.records())


def shift(item: Item, dx: float, dy: float) -> None:
    """Moves an item by (dx, dy); items placed from others (labels, arrows, fitted rects)
    follow by themselves."""
    if isinstance(item, (Label, Arrow)) or item.anchors() or (dx == 0 and dy == 0):
        return
    item.x, item.y = item.x + dx, item.y + dy
    if isinstance(item, Line):
        item.x2, item.y2 = item.x2 + dx, item.y2 + dy


def _turned(px: float, py: float, cx: float, cy: float, degrees: float) -> Point:
    # Clockwise on screen, y growing downwards, like the engine's rotate.
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return cx + (px - cx) * c - (py - cy) * s, cy + (px - cx) * s + (py - cy) * c


def turn(item: Item, cx: float, cy: float, degrees: float) -> None:
    """Turns an item rigidly about (cx, cy). Text stays upright; its position turns."""
    if isinstance(item, (Label, Arrow)) or item.anchors() or degrees == 0:
        return
    x, y = item.x, item.y
    item.x, item.y = _turned(x, y, cx, cy, degrees)
    if isinstance(item, Line):
        item.x2, item.y2 = _turned(item.x2, item.y2, cx, cy, degrees)
    elif isinstance(item, Vertices):
        item.points = [_turned(dx, dy, 0.0, 0.0, degrees) for dx, dy in item.points]
    elif isinstance(item, Arc):
        item.start, item.end = item.start + degrees, item.end + degrees
    elif hasattr(item, "rotate") and not isinstance(item, Text):
        item.rotate = item.rotate + degrees


def resize(item: Item, cx: float, cy: float, k: float) -> None:
    """Scales an item's place about (cx, cy) and its sizes by k."""
    if isinstance(item, (Label, Arrow)) or item.anchors() or k == 1:
        return
    item.x, item.y = cx + (item.x - cx) * k, cy + (item.y - cy) * k
    if isinstance(item, Line):
        item.x2, item.y2 = cx + (item.x2 - cx) * k, cy + (item.y2 - cy) * k
    if isinstance(item, Vertices):
        item.points = [(dx * k, dy * k) for dx, dy in item.points]
    for size in ("w", "h", "r", "size", "width"):
        if hasattr(item, size) and (size != "r" or "r" in KIND_TABLE[item.kind].lengths):
            setattr(item, size, getattr(item, size) * k)


class Group:
    """Items that move, fade, recolour, scale and turn as one.

    ``x``, ``y`` are the group's own origin (the centre of its items when it was made): setting
    them moves every item by the same amount. ``rotate`` and ``scale`` turn and scale the items
    about that origin, ``opacity`` and ``color`` set theirs. With ``stagger`` (seconds) the items
    that appear or change in one event do so one after another, in the group's order.
    """

    def __init__(self, name: str, items: Iterable[Item], stagger: float = 0.0) -> None:
        check_name(name)
        self._name = name
        self._items = list(items)
        for item in self.items:
            if not isinstance(item, Item):
                raise TypeError(f"group {name!r} holds items, not {type(item).__name__}")
        box = union_of(map(item_box, self._items)) if self._items else Box(0, 0, 0, 0)
        self._x, self._y = box.center
        self._rotate, self._scale, self._opacity = 0.0, 1.0, 1.0
        self.stagger = stagger

    def __repr__(self) -> str:
        return f"Group({self._name!r}, {len(self._items)} items)"

    @property
    def name(self) -> str:
        return self._name

    @property
    def items(self) -> tuple[Item, ...]:
        """The group's items that are on a stage (removed ones drop out of it)."""
        return tuple(i for i in self._items if i.__dict__.get("_removed_at") is None)

    def add(self, *items: Item) -> None:
        self._items.extend(items)

    @property
    def stagger(self) -> float:
        return self._stagger

    @stagger.setter
    def stagger(self, value: float) -> None:
        seconds = _number(f"group {self._name!r} stagger", value)
        if seconds < 0:
            raise ValueError(f"group {self._name!r} stagger is a delay in seconds ≥ 0, not {value!r}")
        self._stagger = seconds

    @property
    def x(self) -> float:
        return self._x

    @x.setter
    def x(self, value: float) -> None:
        x = _number(f"group {self._name!r} x", value)
        for item in self.items:
            shift(item, x - self._x, 0.0)
        self._x = x

    @property
    def y(self) -> float:
        return self._y

    @y.setter
    def y(self, value: float) -> None:
        y = _number(f"group {self._name!r} y", value)
        for item in self.items:
            shift(item, 0.0, y - self._y)
        self._y = y

    @property
    def rotate(self) -> float:
        """Degrees, clockwise, about the group's origin."""
        return self._rotate

    @rotate.setter
    def rotate(self, value: float) -> None:
        degrees = _number(f"group {self._name!r} rotate", value)
        for item in self.items:
            turn(item, self._x, self._y, degrees - self._rotate)
        self._rotate = degrees

    @property
    def scale(self) -> float:
        return self._scale

    @scale.setter
    def scale(self, value: float) -> None:
        k = _number(f"group {self._name!r} scale", value)
        if k <= 0:
            raise ValueError(f"group {self._name!r} scale must be above 0, not {value!r}")
        for item in self.items:
            resize(item, self._x, self._y, k / self._scale)
        self._scale = k

    @property
    def opacity(self) -> float:
        return self._opacity

    @opacity.setter
    def opacity(self, value: float) -> None:
        for item in self.items:
            item.opacity = value
        self._opacity = _number(f"group {self._name!r} opacity", value)

    @property
    def color(self) -> None:
        raise AttributeError("a group has no colour of its own — set it to recolour its items")

    @color.setter
    def color(self, value: str) -> None:
        for item in self.items:
            if hasattr(item, "color"):
                item.color = value


def _owner_opacity(*items: Any) -> float:
    return min((i.opacity for i in items if isinstance(i, Item)), default=1.0)


def _exit_point(item: Item, toward: Point, gap: float) -> Point:
    """Where the ray from the item's centre towards `toward` leaves its outline, plus `gap`."""
    box = item_box(item)
    cx, cy = box.center
    dx, dy = toward[0] - cx, toward[1] - cy
    length = math.hypot(dx, dy)
    if length == 0:
        return cx, cy
    ux, uy = dx / length, dy / length
    if isinstance(item, Circle):
        reach = item.r
    else:
        hw, hh = box.width / 2, box.height / 2
        reach = min(hw / abs(ux) if ux else math.inf, hh / abs(uy) if uy else math.inf)
    reach = min(reach + gap, length)
    return cx + ux * reach, cy + uy * reach


def _center(end: End) -> Point:
    return item_box(end).center if isinstance(end, Item) else end


def _point(owner: str, value: object) -> End:
    if isinstance(value, Item):
        return value
    if isinstance(value, (tuple, list)) and len(value) == 2:
        return _number(f"{owner}[0]", value[0]), _number(f"{owner}[1]", value[1])
    raise TypeError(f"{owner} must be an item or an (x, y) point, not {value!r}")


class Arrow(Item):
    """A line with a head from one item or point to another; its ends stop ``gap`` short of the
    items' outlines and follow them in every recorded scene. ``head`` 0 draws a plain line."""

    kind: ClassVar[str] = "line"

    def __init__(self, name: str, start: End, end: End, *, width: float = 3.0,
                 head: float = 14.0, gap: float = 6.0, color: str = "white",
                 opacity: float = 1.0, layer: int = 0, draw: float = 1.0) -> None:
        object.__setattr__(self, "_ends", (_point("arrow start", start), _point("arrow end", end)))
        self._arrow = ArrowStyle(name, width=width, head=head, gap=gap, color=color,
                                 opacity=opacity, layer=layer, draw=draw)
        object.__setattr__(self, "name", name)

    def __setattr__(self, attr: str, value: object) -> None:
        self._guard(attr)
        if attr in ("start", "end"):
            ends = list(self._ends)
            ends[attr == "end"] = _point(f"Arrow.{attr}", value)
            object.__setattr__(self, "_ends", tuple(ends))
        elif attr == "_arrow":
            object.__setattr__(self, attr, value)
        else:
            setattr(self._arrow, attr, value)

    def __getattr__(self, attr: str) -> Any:
        if attr in ("start", "end"):
            return self._ends[attr == "end"]
        return getattr(self.__dict__["_arrow"], attr)

    def anchors(self) -> tuple[str, ...]:
        return tuple(end.name for end in self._ends if isinstance(end, Item))

    def ends(self) -> tuple[Point, Point]:
        """The drawn start and tip, trimmed to the items' outlines."""
        start, end = self._ends
        a, b = _center(start), _center(end)
        if isinstance(start, Item):
            a = _exit_point(start, b, self.gap)
        if isinstance(end, Item):
            b = _exit_point(end, a, self.gap)
        return a, b

    def records(self) -> list[tuple[str, Shape]]:
        (ax, ay), (bx, by) = self.ends()
        style = self._arrow
        opacity = style.opacity * _owner_opacity(*self._ends)
        length = math.hypot(bx - ax, by - ay)
        ux, uy = ((bx - ax) / length, (by - ay) / length) if length else (1.0, 0.0)
        head = min(style.head, length)
        shaft_end = (bx - ux * head * 0.8, by - uy * head * 0.8)
        shaft = Line(self.name, x=ax, y=ay, x2=shaft_end[0], y2=shaft_end[1], width=style.width,
                     color=style.color, opacity=opacity, layer=style.layer, draw=style.draw).shape()
        if style.head <= 0:
            return [("", shaft)]
        half = max(style.head * 0.45, style.width)
        points = [(0.0, 0.0), (-ux * head - uy * half, -uy * head + ux * half),
                  (-ux * head + uy * half, -uy * head - ux * half)]
        tip = Polygon(self.name, points, x=bx, y=by, color=style.color, opacity=opacity,
                      layer=style.layer, draw=style.draw).shape()
        return [("", shaft), ("head", tip)]

    def shape(self) -> Shape:
        return self.records()[0][1]


@dataclass(eq=False)
class ArrowStyle(Drawn):
    """The settable fields of an arrow."""

    kind: ClassVar[str] = "line"
    shown: ClassVar[str] = "Arrow"
    _: KW_ONLY
    width: Size = 3.0
    head: Size = 14.0
    gap: float = 6.0
    color: Color = "white"


SIDES = ("above", "below", "left", "right", "center")


class Label(Item):
    """Text attached to an item or a line, kept ``gap`` away on ``side`` ("above", "below",
    "left", "right" or "center") in every recorded scene. With ``pill`` set to a colour it
    sits on a rounded plate of that colour, readable over lines."""

    kind: ClassVar[str] = "text"

    def __init__(self, name: str, text: str, on: Item, *, side: str = "", gap: float = 8.0,
                 size: float = 22.0, color: str = "white", pill: str = "", opacity: float = 1.0,
                 layer: int = 0) -> None:
        if not isinstance(on, Item):
            raise TypeError(f"a label is attached to an item, not {type(on).__name__}")
        object.__setattr__(self, "_on", on)
        object.__setattr__(self, "name", name)
        object.__setattr__(self, "_text", LabelText(name, text, side=side or self._default_side(on),
                                                    gap=gap, size=size, color=color, pill=pill,
                                                    opacity=opacity, layer=layer))

    @staticmethod
    def _default_side(on: Item) -> str:
        return "center" if isinstance(on, (Line, Arrow)) else "above"

    def __setattr__(self, attr: str, value: object) -> None:
        self._guard(attr)
        if attr == "on":
            if not isinstance(value, Item):
                raise TypeError(f"a label is attached to an item, not {type(value).__name__}")
            object.__setattr__(self, "_on", value)
        else:
            setattr(self.__dict__["_text"], attr, value)

    def __getattr__(self, attr: str) -> Any:
        if attr == "on":
            return self.__dict__["_on"]
        return getattr(self.__dict__["_text"], attr)

    def _anchor(self, width: float, height: float) -> Point:
        on, style = self._on, self._text
        pad = style.gap + (style.size * 0.3 if style.pill else 0.0)
        if isinstance(on, (Line, Arrow)):
            (ax, ay), (bx, by) = on.ends() if isinstance(on, Arrow) else ((on.x, on.y), (on.x2, on.y2))
            mx, my = (ax + bx) / 2, (ay + by) / 2
            if style.side == "center":
                return mx, my
            length = math.hypot(bx - ax, by - ay) or 1.0
            nx, ny = -(by - ay) / length, (bx - ax) / length  # a normal of the line
            want = {"above": (0, -1), "below": (0, 1), "left": (-1, 0), "right": (1, 0)}[style.side]
            if nx * want[0] + ny * want[1] < 0:
                nx, ny = -nx, -ny
            reach = abs(nx) * width / 2 + abs(ny) * height / 2 + pad
            return mx + nx * reach, my + ny * reach
        box = item_box(on)
        cx, cy = box.center
        return {"above": (cx, box.y0 - pad - height / 2), "below": (cx, box.y1 + pad + height / 2),
                "left": (box.x0 - pad - width / 2, cy), "right": (box.x1 + pad + width / 2, cy),
                "center": (cx, cy)}[style.side]

    def records(self) -> list[tuple[str, Shape]]:
        style = self._text
        width, height = text_size(style.text, style.size, face(style.font, style.bold))
        x, y = self._anchor(width, height)
        opacity = style.opacity * self._on.opacity
        layer = max(style.layer, self._on.layer + 1)
        margin = style.size * 0.3
        plate = blank_shape(self.name, "rect")
        plate.update(x=x, y=y, w=width + 2 * margin, h=height + margin, r=(height + margin) / 2,
                     color=style.pill, size=0.0, layer=layer, opacity=opacity)
        words = Text(self.name, style.text, x=x, y=y, size=style.size, color=style.color,
                     opacity=opacity, layer=layer, font=style.font, bold=style.bold).shape()
        # The plate's name sorts before the text's, so it is drawn under it.
        return [("", plate), ("text", words)] if style.pill else [("text", words)]

    def anchors(self) -> tuple[str, ...]:
        return (self._on.name,)

    def shape(self) -> Shape:
        return self.records()[-1][1]


@dataclass(eq=False)
class LabelText(Item):
    """The settable fields of a label."""

    kind: ClassVar[str] = "text"
    shown: ClassVar[str] = "Label"
    text: Words = ""
    _: KW_ONLY
    side: str = "above"
    gap: float = 8.0
    size: Size = 22.0
    color: Color = "white"
    pill: str = ""
    font: FontName = "sans"
    bold: bool = False

    def __setattr__(self, attr: str, value: object) -> None:
        if attr == "side" and value not in SIDES:
            raise ValueError(f"Label.side: unknown side {value!r} — use "
                             f"{', '.join(map(repr, SIDES))}")
        if attr == "pill" and value != "":
            from .colors import resolve_color
            value = resolve_color("Label.pill", value)
        super().__setattr__(attr, value)
