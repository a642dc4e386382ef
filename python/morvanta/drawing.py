"""Drawing items on and off as by a pen, and moving items along paths.

`Explanation.create`, `uncreate`, `along` and `route(item, "along", points)` are written here;
the engine draws an item's outline up to its ``draw`` fraction (the shape key ``trace``) and
moves an item through given points by arc length (the shape key ``along``).
"""
from __future__ import annotations

import math
from typing import TYPE_CHECKING, Any, Iterable, Sequence

from .compose import Arrow, Group, shift
from .item import Item
from .kinds import Arc, Curve, Formula, Line, Polygon, Svg
from .timeline import Snapshot, owner_in, undrawn

if TYPE_CHECKING:
    from .explanation import Explanation

Point = tuple[float, float]
# Points per piece when a smooth outline is followed: plenty for a point to stay on it.
STEPS = 16


def items_of(values: Iterable[Any], action: str) -> list[Item]:
    """Items, the items of groups, and the items of anything with an ``items`` list (axes)."""
    out: list[Item] = []
    for value in values:
        if isinstance(value, Item):
            out.append(value)
        elif isinstance(value, Group) or isinstance(getattr(value, "items", None), (list, tuple)):
            out += items_of(value.items, action)
        else:
            raise TypeError(f"{action}() takes items or groups, not {type(value).__name__}")
    return out


def create(ex: Explanation, values: Sequence[Any]) -> None:
    """Puts the items on the stage (when they are not yet) to be drawn on from nothing in the
    next event; items of the opening scene start there undrawn."""
    if not ex._snapshots:
        raise RuntimeError("create() draws items on during an event — record the opening "
                           "scene with opening() first")
    last = ex._snapshots[-1]
    for item in items_of(values, "create"):
        shown = [r for r in last.records.values() if r.stage == item.name]
        if shown and len(ex._snapshots) > 1:
            raise ValueError(f"{item.name!r} is already shown, so it cannot be drawn from "
                             "nothing — set its draw to 0 in one event and back to 1 in the "
                             "next to draw it again")
        # The opening scene has not played yet: an item put on the stage for it starts there
        # undrawn instead.
        for record in shown:
            record.shape = undrawn(record.shape)
        if item.name not in ex:
            ex.add(item)
        ex._created.add(item.name)


def uncreate(ex: Explanation, values: Sequence[Any]) -> None:
    """Draws the items off in the next event (the pen runs back to their start; formulas and
    drawings unreveal, other items fade out), then takes them off the stage."""
    for item in items_of(values, "uncreate"):
        ex._names(item, "uncreate")
        if hasattr(item, "draw"):
            item.draw = 0.0
        elif isinstance(item, (Formula, Svg)):
            item.reveal = 0.0
        else:
            item.opacity = 0.0
        ex._uncreated.append(item.name)


def _pairs(owner: str, points: object) -> list[Point]:
    if isinstance(points, (str, bytes)) or not isinstance(points, Iterable):
        raise TypeError(f"{owner} must be a sequence of (x, y) points, not "
                        f"{type(points).__name__}")
    out = []
    for index, point in enumerate(points):
        try:
            x, y = (float(v) for v in point)
        except (TypeError, ValueError):
            raise TypeError(f"{owner}[{index}] must be an (x, y) point, not {point!r}") from None
        if not (math.isfinite(x) and math.isfinite(y)):
            raise ValueError(f"{owner}[{index}] must be finite, not {point!r}")
        out.append((x, y))
    return out


def route_along(ex: Explanation, item: Any, points: object) -> None:
    """The next event moves the item (and what follows it) through `points` on its way; the
    points are for the item's (x, y), or for a group's origin."""
    pairs = _pairs("along points", points)
    names = ex._names(item, "route")
    origin = item if isinstance(item, Group) else None
    for name in names:
        ex._alongs[name] = (pairs, origin or ex[name])
        ex._routes.pop(name, None)


def along(ex: Explanation, item: Any, path: Any, reverse: bool = False) -> None:
    """Moves the item (or group) along `path` in the next event, ending at the path's end (its
    start with `reverse`)."""
    points = path_points(path)
    if reverse:
        points.reverse()
    target = ex[item] if isinstance(item, str) else item
    (x, y) = points[-1]
    if isinstance(target, Group):
        target.x, target.y = x, y
    else:
        shift(target, x - target.x, y - target.y)
    route_along(ex, target, points)


def path_points(path: Any) -> list[Point]:
    """Stage points along a line, arrow, curve, polygon, arc or plot, or a list of points."""
    if hasattr(path, "path_points"):
        return path.path_points()
    if isinstance(path, Arrow):
        return list(path.ends())
    if isinstance(path, Line):
        return [(path.x, path.y), (path.x2, path.y2)]
    if isinstance(path, Curve):
        return catmull_rom([(path.x + dx, path.y + dy) for dx, dy in path.points], path.closed)
    if isinstance(path, Polygon):
        points = [(path.x + dx, path.y + dy) for dx, dy in path.points]
        return points + points[:1] if path.closed else points
    if isinstance(path, Arc):
        return [(path.x + math.sin(a) * path.w / 2, path.y - math.cos(a) * path.h / 2)
                for k in range(8 * STEPS + 1)
                for a in [math.radians(path.start + (path.end - path.start) * k / (8 * STEPS))]]
    points = _pairs("the path", path)
    if len(points) < 2:
        raise ValueError(f"a path needs at least two points, not {len(points)}")
    return points


def catmull_rom(vertices: list[Point], closed: bool) -> list[Point]:
    """Points along the engine's curve through `vertices`: the same uniform Catmull-Rom
    spline, STEPS points per piece."""
    n = len(vertices)
    if n < 2:
        return list(vertices)

    def at(k: int) -> Point:
        if closed:
            return vertices[k % n]
        if k < 0:
            return 2 * vertices[0][0] - vertices[1][0], 2 * vertices[0][1] - vertices[1][1]
        if k >= n:
            return 2 * vertices[-1][0] - vertices[-2][0], 2 * vertices[-1][1] - vertices[-2][1]
        return vertices[k]

    out = [vertices[0]]
    for i in range(n if closed else n - 1):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        c1 = p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6
        c2 = p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6
        for k in range(1, STEPS + 1):
            u = k / STEPS
            a, b, c, d = (1 - u) ** 3, 3 * (1 - u) ** 2 * u, 3 * (1 - u) * u * u, u ** 3
            out.append((a * p1[0] + b * c1[0] + c * c2[0] + d * p2[0],
                        a * p1[1] + b * c1[1] + c * c2[1] + d * p2[1]))
    return out


def record_event(ex: Explanation, snap: Snapshot) -> None:
    """Gives the snapshot of an event what create() and along() asked for, then forgets it;
    a label travels along its item's path, kept at its own distance."""
    for name, record in snap.records.items():
        owner = owner_in(record, ex._stage, ex._alongs)
        if owner is not None:
            points, origin = ex._alongs[owner]
            dx, dy = record.shape["x"] - origin.x, record.shape["y"] - origin.y
            snap.alongs[name] = [v for x, y in points for v in (x + dx, y + dy)]
        if record.stage in ex._created:
            snap.created.add(name)
    ex._alongs, ex._created = {}, set()
