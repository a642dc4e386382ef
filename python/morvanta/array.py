"""Arrays drawn as a row of cells with their values and indices, changed the way an algorithm
changes them: cells swap places (one over, one under), values change in place, and named
pointers move from index to index.
"""
from __future__ import annotations

from dataclasses import KW_ONLY, dataclass
from typing import Any, ClassVar, Iterable

from .bounds import text_size
from .compose import Arrow, Group
from .item import Color, Item, Shape, Size, Words, _integer, _number
from .kinds import Rect, Text

# Between neighbouring cells, per cell size.
GAP = 0.25
# A value fills at most this much of its cell's width.
VALUE_ROOM = 0.8
POINTER_SIDES = ("below", "above")


def shown(value: object) -> str:
    """How a value is written in its cell."""
    if isinstance(value, bool) or not isinstance(value, (int, float, str)):
        raise TypeError(f"array values are numbers or short strings, not {type(value).__name__}")
    return f"{value:g}" if isinstance(value, float) else str(value)


class Array(Group):
    """A row of cells centred on (x, y), one per value, with index labels under them.

    ``arr[i]`` is the cell (a rect) now at index i; ``arr.values`` follows `swap` and `set`.
    As a group it moves, fades and goes off the stage whole, its pointers with it.
    """

    def __init__(self, stage: Any, name: str, values: Iterable[object], x: float, y: float,
                 cell: float, indices: bool, color: str, text_color: str, light: bool) -> None:
        if isinstance(values, (str, bytes)) or not isinstance(values, Iterable):
            raise TypeError(f"array {name!r} takes a sequence of values, not "
                            f"{type(values).__name__}")
        self._stage = stage
        self._light = light
        self._cell = _number(f"array {name!r} cell", cell)
        if self._cell <= 0:
            raise ValueError(f"array {name!r} cell is the cells' size, above 0, not {cell!r}")
        self._values = list(values)
        texts = [shown(value) for value in self._values]  # all checked before any is drawn
        x, y = _number(f"array {name!r} x", x), _number(f"array {name!r} y", y)
        self._x, self._y = x, y
        self._cells: list[Rect] = []
        self._labels: dict[str, Any] = {}
        self._pointers: list[Pointer] = []
        parts: list[Item] = []
        for k, text in enumerate(texts):
            cell_x, _ = self.slot(k)
            rect = stage.rect(f"{name}.cell{k}", x=cell_x, y=y, w=self._cell, h=self._cell,
                              r=self._cell * 0.12, color=color)
            self._labels[rect.name] = stage.label(
                f"{name}.value{k}", text, on=rect, side="center", size=self._value_size(text),
                color=text_color)
            self._cells.append(rect)
            parts.append(rect)
            if indices:
                parts.append(stage.text(f"{name}.index{k}", str(k), x=cell_x,
                                        y=y + self._cell * 0.75, size=self._cell * 0.3,
                                        color="grey"))
        self._index_room = self._cell * (0.95 if indices else 0.6)
        super().__init__(name, parts)
        self._x, self._y = x, y  # the middle of the row of cells, whatever hangs below it

    def __repr__(self) -> str:
        return f"Array({self.name!r}, {self._values!r})"

    def __len__(self) -> int:
        return len(self._values)

    def _index(self, i: object, what: str) -> int:
        index = _integer(f"{self.name}{what}", i)
        if not -len(self) <= index < len(self):
            raise IndexError(f"{self.name}{what}: index {index} is outside the array, which "
                             f"has indices 0 to {len(self) - 1}")
        return index % len(self)

    def __getitem__(self, i: int) -> Rect:
        return self._cells[self._index(i, f"[{i!r}]")]

    @property
    def values(self) -> list[object]:
        """The values as they stand now (a copy)."""
        return list(self._values)

    @property
    def cell(self) -> float:
        return self._cell

    def slot(self, i: int) -> tuple[float, float]:
        """The centre of the cell at index ``i`` (also for i = -1 or len, just outside)."""
        pitch = self._cell * (1 + GAP)
        return self._x + (i - (len(self._values) - 1) / 2) * pitch, self._y

    def _value_size(self, text: str) -> float:
        size = self._cell * 0.45
        width = text_size(text, size)[0]
        room = self._cell * VALUE_ROOM
        return size * room / width if width > room else size

    def value_label(self, i: int) -> Any:
        """The label that writes the value of the cell at index ``i``."""
        return self._labels[self[i].name]

    def swap(self, i: int, j: int) -> None:
        """Exchanges the cells at ``i`` and ``j`` in the next event, one passing over the
        other."""
        a, b = self._index(i, ".swap"), self._index(j, ".swap")
        if a == b:
            return
        self._stage.swap(self._cells[a], self._cells[b])
        self._cells[a], self._cells[b] = self._cells[b], self._cells[a]
        self._values[a], self._values[b] = self._values[b], self._values[a]

    def set(self, i: int, value: object) -> None:
        """Writes ``value`` into the cell at ``i``; the old value fades into the new one."""
        index = self._index(i, ".set")
        label = self.value_label(index)
        label.text = shown(value)
        label.size = self._value_size(label.text)
        self._values[index] = value

    def pointer(self, name: str, i: int, label: str = "i", side: str = "below",
                color: str = "") -> Pointer:
        """An arrow at index ``i`` from ``side`` ("below" or "above"), with ``label`` at its
        tail; ``ptr.to(j)`` moves it. It may point one past either end. Its ``color`` is by
        default yellow on a dark stage, dark orange on a light one."""
        color = color or ("darkorange" if self._light else "yellow")
        pointer = Pointer(name, label, side=side, color=color, layer=2)
        object.__setattr__(pointer, "_array", self)
        pointer.to(i)
        self._stage.add(pointer)
        self._pointers.append(pointer)
        self.add(pointer)
        return pointer

    def _neighbours(self, pointer: Pointer) -> tuple[int, int]:
        """(rank, count) of the pointers on stage at the pointer's index and side."""
        same = [p for p in self._pointers if p.index == pointer.index and p.side == pointer.side
                and p.__dict__.get("_removed_at") is None]
        return same.index(pointer), len(same)


@dataclass(eq=False)
class Pointer(Item):
    """A labelled arrow pointing at one index of an array, placed by the array; ``to(j)``
    moves it. Pointers at one index and side stand side by side."""

    kind: ClassVar[str] = "line"
    label: Words = "i"
    _: KW_ONLY
    side: str = "below"
    color: Color = "yellow"
    size: Size = 0.0
    index: int = 0

    def __setattr__(self, attr: str, value: object) -> None:
        if attr == "side" and value not in POINTER_SIDES:
            raise ValueError(f"Pointer.side: unknown side {value!r} — use "
                             f"{' or '.join(map(repr, POINTER_SIDES))}")
        super().__setattr__(attr, value)

    def to(self, j: int) -> None:
        """Points at index ``j`` (-1 and the array's length, just outside it, allowed) in the
        next event."""
        array: Array = self.__dict__["_array"]
        index = _integer(f"{self.name}.to", j)
        if not -1 <= index <= len(array):
            raise IndexError(f"{self.name}.to({index}): the array {array.name!r} has indices 0 "
                             f"to {len(array) - 1} (a pointer may also stand at -1 or "
                             f"{len(array)})")
        self.index = index

    def records(self) -> list[tuple[str, Shape]]:
        array: Array = self.__dict__["_array"]
        cell = array.cell
        size = self.size or cell * 0.4
        sx, sy = array.slot(self.index)
        sign = 1 if self.side == "below" else -1
        tip = sy + sign * (array._index_room if sign > 0 else cell * 0.65)
        tail = tip + sign * cell * 0.45
        rank, count = array._neighbours(self)
        width = text_size(self.label, size)[0] + size * 0.6
        label_x = sx + (rank - (count - 1) / 2) * width
        arrow = Arrow(self.name, (sx, tail), (sx, tip), width=3, head=cell * 0.22,
                      color=self.color, opacity=self.opacity, layer=self.layer)
        words = Text(self.name, self.label, x=label_x, y=tail + sign * size * 0.75, size=size,
                     color=self.color, opacity=self.opacity, layer=self.layer).shape()
        return [*arrow.records(), ("text", words)]

    def shape(self) -> Shape:
        return self.records()[0][1]
