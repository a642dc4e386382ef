"""Adaptive sampling of functions and parametric curves for plots.

A curve is sampled where it is seen: in stage pixels. An interval is halved while the curve's
middle strays from the chord between its ends, so straight stretches keep few points and bends
get many; a value that cannot be computed (an exception, NaN, infinity, a complex number), a
jump too steep to be a continuous rise, or a stretch outside the visible range of y splits the
curve into pieces, so 1/x and tan x are drawn without the false vertical strokes at their poles.
"""
from __future__ import annotations

import math
from typing import Callable, Optional

Point = tuple[float, float]
Pieces = list[list[Point]]

# Pixels the curve may stray from a sampled chord, and the length below which a step that still
# moves more than JUMP pixels is a break rather than a steep rise.
TOLERANCE = 0.3
JUMP = 24.0
START = 16  # intervals of the first, even, pass
DEPTH = 14  # halvings of one first-pass interval at most


def finite(value: object) -> Optional[float]:
    """The value as a float, or None when it is not a finite real number."""
    if isinstance(value, complex):
        return None
    try:
        number = float(value)  # type: ignore[arg-type]
    except (TypeError, ValueError, OverflowError):
        return None
    return number if math.isfinite(number) else None


def sample_curve(at: Callable[[float], Optional[Point]], t0: float, t1: float,
                 to_px: Callable[[float, float], Point], y_range: tuple[float, float] | None = None
                 ) -> Pieces:
    """Pieces of the curve t -> at(t) for t from t0 to t1, in the caller's coordinates.

    `at` gives a point or None where the curve is undefined; `to_px` maps a point to pixels,
    where the tolerances apply. With `y_range` the pieces are cut where the curve leaves it."""
    def point(t: float) -> Optional[Point]:
        try:
            p = at(t)
        except (ArithmeticError, ValueError, TypeError):
            return None
        return p

    def px(p: Point) -> Point:
        return to_px(p[0], p[1])

    pieces: Pieces = [[]]

    def emit(p: Optional[Point]) -> None:
        if p is None:
            if pieces[-1]:
                pieces.append([])
        else:
            pieces[-1].append(p)

    def refine(ta: float, pa: Optional[Point], tb: float, pb: Optional[Point], depth: int) -> None:
        """Emits the points after `pa` up to `pb`, halving where needed."""
        tm = (ta + tb) / 2
        pm = point(tm)
        if depth < DEPTH and _worth_halving(pa, pm, pb, px, y_range):
            refine(ta, pa, tm, pm, depth + 1)
            refine(tm, pm, tb, pb, depth + 1)
            return
        if pa is not None and pb is not None and depth >= DEPTH and \
                math.dist(px(pa), px(pb)) > JUMP:
            emit(None)  # still jumping at the finest step: a discontinuity
        emit(pb)

    ts = [t0 + (t1 - t0) * k / START for k in range(START + 1)]
    points = [point(t) for t in ts]
    emit(points[0])
    for k in range(START):
        refine(ts[k], points[k], ts[k + 1], points[k + 1], 0)
    kept = [_thinned(p, px) for p in pieces if p]
    if y_range is not None:
        kept = [c for p in kept for c in _clipped(p, *y_range)]
    return [p for p in kept if len(p) >= 2]


def sample_function(f: Callable[[float], object], a: float, b: float,
                    to_px: Callable[[float, float], Point],
                    y_range: tuple[float, float] | None = None) -> Pieces:
    """Pieces of the graph of f over [a, b]; see `sample_curve`."""
    def at(x: float) -> Optional[Point]:
        y = finite(f(x))
        return None if y is None else (x, y)
    return sample_curve(at, a, b, to_px, y_range)


def _worth_halving(pa: Optional[Point], pm: Optional[Point], pb: Optional[Point],
                   px: Callable[[Point], Point], y_range: tuple[float, float] | None) -> bool:
    if pa is None or pm is None or pb is None:
        # An edge of the domain lies inside: find it; nothing to find where nothing is defined.
        return not (pa is None and pm is None and pb is None)
    if y_range is not None:
        lo, hi = y_range
        if all(p[1] > hi for p in (pa, pm, pb)) or all(p[1] < lo for p in (pa, pm, pb)):
            return False  # out of sight all along
    (ax, ay), (mx, my), (bx, by) = px(pa), px(pm), px(pb)
    # How far the middle strays from the chord's middle, in pixels.
    return math.hypot(mx - (ax + bx) / 2, my - (ay + by) / 2) > TOLERANCE


def _thinned(points: list[Point], px: Callable[[Point], Point]) -> list[Point]:
    """Drops points that lie on the line between their kept neighbours (within a tenth of the
    tolerance): straight stretches keep their two ends."""
    if len(points) < 3:
        return points
    kept = [points[0]]
    for k in range(1, len(points) - 1):
        a, m, b = px(kept[-1]), px(points[k]), px(points[k + 1])
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy)
        off = abs((m[0] - a[0]) * dy - (m[1] - a[1]) * dx) / length if length else 0.0
        # Only when the point lies between its neighbours: a turn back is kept.
        between = (m[0] - a[0]) * dx + (m[1] - a[1]) * dy
        if off > TOLERANCE / 10 or between <= 0 or between >= length * length:
            kept.append(points[k])
    kept.append(points[-1])
    return kept


def _clipped(points: list[Point], lo: float, hi: float) -> Pieces:
    """The runs of the polyline inside lo <= y <= hi, with the crossing points added."""
    def inside(p: Point) -> bool:
        return lo <= p[1] <= hi

    def edge(outside: Point) -> float:
        return hi if outside[1] > hi else lo

    def at_y(p: Point, q: Point, y: float) -> Point:
        f = (y - p[1]) / (q[1] - p[1])
        return p[0] + (q[0] - p[0]) * f, y

    pieces: Pieces = [[points[0]] if inside(points[0]) else []]
    for p, q in zip(points, points[1:]):
        if inside(p) and inside(q):
            pieces[-1].append(q)
        elif inside(p):
            pieces[-1].append(at_y(p, q, edge(q)))
            pieces.append([])
        elif inside(q):
            pieces[-1] += [at_y(p, q, edge(p)), q]
        elif edge(p) != edge(q):  # straight across the whole range between two samples
            pieces[-1] += [at_y(p, q, edge(p)), at_y(p, q, edge(q))]
            pieces.append([])
    return [p for p in pieces if p]
