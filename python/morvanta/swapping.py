"""Exchanging the places of two items over one event (`Explanation.swap`), with the arrows
attached to them carried along.

The two items travel on the "lift_carry_drop" path, one over the other. An arrow, placed afresh
only in recorded scenes, would otherwise cut straight across below the lifted item for the whole
event; instead each end of it that sits on a swapped item rises, crosses and drops with that
item (the shape keys ``motion`` and ``end_motion``), so its tip stays at the item.
"""
from __future__ import annotations

from typing import TYPE_CHECKING, Union

from .bounds import union_of
from .compose import Arrow, Group, Label, item_box, shift
from .item import Item
from .timeline import Motion, Snapshot

if TYPE_CHECKING:
    from .bounds import Box
    from .explanation import Explanation

Named = Union[str, Item, Group]
Point = tuple[float, float]


def take_swaps(ex: Explanation) -> dict[str, float]:
    """Exchanges the places asked for by swap(), before the event that shows it. Gives, per
    stage item that swaps, how far it rises before it is carried across (below 0: it sinks)."""
    lifts: dict[str, float] = {}
    for a, b, clearance in ex._swaps:
        boxes = [_box(ex, x) for x in (a, b)]
        (ax, ay), (bx, by) = boxes[0].center, boxes[1].center
        if clearance is None:
            clearance = max(boxes[0].height, boxes[1].height) + 10.0
        # `a` goes over, `b` under, far enough that they never collide.
        for value, dx, dy, rise in ((a, bx - ax, by - ay, clearance),
                                    (b, ax - bx, ay - by, -(clearance + abs(ay - by)))):
            _move(ex, value, dx, dy)
            ex.route(value, "lift_carry_drop", clearance=rise)
            # The path's carry height is `rise` above the higher of the two places.
            lifts.update((name, rise + max(0.0, -dy)) for name in ex._names(value, "swap"))
    ex._swaps = []
    # Labels travel with their items, and arrows may point at them.
    lifts.update((name, lifts[item.on.name]) for name, item in ex._stage.items()
                 if isinstance(item, Label) and item.on.name in lifts)
    return lifts


def carry_arrows(ex: Explanation, snap: Snapshot, before: Snapshot, lifts: dict[str, float]) -> None:
    """For the event into `snap`: the paths of the ends of arrows that sit on swapped items."""
    for name, record in snap.records.items():
        arrow = ex._stage.get(record.stage)
        if not isinstance(arrow, Arrow) or name not in before.records:
            continue
        start, tip = (lifts.get(end.name) if isinstance(end, Item) else None
                      for end in (arrow.start, arrow.end))
        if start is None and tip is None:
            continue
        was, now = before.records[name].shape, record.shape
        if now["kind"] == "line":  # the shaft, from (x, y) to (x2, y2) by the tip
            if start is not None:
                snap.motions[name] = _path((was["x"], was["y"]), (now["x"], now["y"]), start)
            snap.end_motions[name] = _path((was["x2"], was["y2"]), (now["x2"], now["y2"]), tip)
        elif tip is not None:  # the head, placed at the tip
            snap.motions[name] = _path((was["x"], was["y"]), (now["x"], now["y"]), tip)


def _path(a: Point, b: Point, lift: float | None) -> Motion:
    """The path from a to b that rises by `lift` (as the item it sits on does), then crosses
    and drops; a plain eased one for an end that stays with an unmoved item."""
    if lift is None:
        return ("straight", {})
    return ("lift_carry_drop", {"clearance": lift - max(0.0, a[1] - b[1])})


def _box(ex: Explanation, value: Named) -> Box:
    return union_of(item_box(ex._stage[n]) for n in ex._names(value, "swap"))


def _move(ex: Explanation, value: Named, dx: float, dy: float) -> None:
    if isinstance(value, Group):
        value.x, value.y = value.x + dx, value.y + dy
    else:
        shift(ex[value if isinstance(value, str) else value.name], dx, dy)
