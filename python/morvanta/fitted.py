"""A rectangle fitted around an item, a group or a formula's part, that follows it.

It is fitted again each time the stage is recorded, as arrows and labels are aimed again, so a
box drawn around ``b^2`` stays on it while the formula moves, grows or morphs."""
from __future__ import annotations

from dataclasses import dataclass
from typing import ClassVar, Union

from .bounds import Box, union_of
from .compose import Group, item_box
from .item import Item, Shape, _number
from .kinds import Rect

Target = Union[Item, Group]
PLACED = ("x", "y", "w", "h")


def check_target(around: object) -> None:
    if around is not None and not isinstance(around, (Item, Group)):
        raise TypeError(f"rect around: an item, a group or a formula's part, not {around!r}")


def target_box(target: Target) -> Box:
    """The box of everything that draws the target."""
    return union_of(map(item_box, target.items)) if isinstance(target, Group) else item_box(target)


@dataclass(eq=False)
class FittedRect(Rect):
    """A rect whose x, y, w and h are those of the box of ``around``, ``pad`` wider on every
    side, in every recorded scene. ``around = None`` leaves it where it last was, to be placed
    by hand from then on."""

    shown: ClassVar[str] = "Rect"

    def fit(self, around: Target | None, pad: float) -> None:
        check_target(around)
        object.__setattr__(self, "_pad", _number("rect pad", pad))
        object.__setattr__(self, "_around", around)
        if around is not None:
            self._refit()

    def __setattr__(self, attr: str, value: object) -> None:
        if attr in ("around", "pad"):
            self._guard(attr)
            self.fit(value if attr == "around" else self.around,  # type: ignore[arg-type]
                     self.pad if attr == "around" else value)  # type: ignore[arg-type]
        elif attr in PLACED and self.__dict__.get("_around") is not None:
            raise AttributeError(f"rect {self.name!r} is fitted around {self._target_name()} and "
                                 f"follows it — set {self.name}.around = None first to place "
                                 "it by hand")
        else:
            super().__setattr__(attr, value)

    @property
    def around(self) -> Target | None:
        return self.__dict__.get("_around")

    @property
    def pad(self) -> float:
        return self.__dict__.get("_pad", 0.0)

    def _target_name(self) -> str:
        around = self.around
        names = [i.name for i in around.items] if isinstance(around, Group) else [around.name]
        return ", ".join(map(repr, names))

    def _refit(self) -> None:
        box = target_box(self.around).grown(self.pad)  # type: ignore[arg-type]
        for attr, value in zip(PLACED, (*box.center, box.width, box.height)):
            object.__setattr__(self, attr, value)

    def anchors(self) -> tuple[str, ...]:
        around = self.around
        if around is None:
            return ()
        return tuple(i.name for i in around.items) if isinstance(around, Group) else (around.name,)

    def shape(self) -> Shape:
        if self.around is not None:
            self._refit()
        return super().shape()
