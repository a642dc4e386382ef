"""Axes for plotting functions: ticks and numbers typeset as formulas, the mapping between the
axes' coordinates and the stage, and the plots, points, areas and lines drawn on them."""
from __future__ import annotations

import math
from typing import TYPE_CHECKING, Any, Callable, Sequence

from .item import _number
from .kinds import Formula, Line, Polygon, measure_formula
from .plots import Plot, PlotPoint, _value
from .sampling import Point, finite, sample_curve, sample_function

if TYPE_CHECKING:
    from .explanation import Explanation

Function = Callable[[float], object]
AXIS_COLOR = "#b4b4b4"
GRID_COLOR = "#3c3c3c"
TICK = 10.0  # length of a tick, pixels
NUMBER_SIZE = 18.0
LABEL_SIZE = 26.0
STEP = 1.5  # pixels between the kept samples of a drawn plot, at least


def _range(owner: str, value: object) -> tuple[float, float, float]:
    if isinstance(value, (str, bytes)) or not isinstance(value, Sequence) or \
            len(value) not in (2, 3):
        raise TypeError(f"{owner} must be (start, stop, step) or (start, stop), not {value!r}")
    start, stop = _number(f"{owner}[0]", value[0]), _number(f"{owner}[1]", value[1])
    step = _number(f"{owner}[2]", value[2]) if len(value) == 3 else 1.0
    if not start < stop:
        raise ValueError(f"{owner} runs from {start:g} to {stop:g} — give start < stop")
    if step <= 0:
        raise ValueError(f"{owner} has tick step {step:g} — give a step above 0")
    return start, stop, step


def _ticks(start: float, stop: float, step: float) -> list[float]:
    """Multiples of step from start to stop; rounding keeps 0.1 × 3 at 0.3."""
    first = math.ceil(start / step - 1e-9)
    count = math.floor(stop / step + 1e-9) - first + 1
    return [round((first + k) * step, 10) for k in range(max(count, 0))]


def number_latex(value: float) -> str:
    """A tick number as LaTeX; typeset, its minus is a real minus sign."""
    return str(int(value)) if value == int(value) else f"{value:g}"


class Axes:
    """Axes drawn on an explanation's stage, made by ``ex.axes(name, ...)``.

    ``x_range`` and ``y_range`` are (start, stop, step) in the axes' own coordinates, step the
    distance between ticks; the axes fill a ``w`` × ``h`` box centred on (``x``, ``y``), by
    default most of the frame. The x axis crosses at y = 0 and the y axis at x = 0 when those
    are in range, otherwise at the range's start. ``items`` are what was drawn, so
    ``ex.create(ax)`` draws the axes on and ``ex.remove(*ax.items)`` takes them off.
    """

    def __init__(self, ex: Explanation, name: str, x_range: Sequence[float] = (-3, 3, 1),
                 y_range: Sequence[float] = (-1, 9, 1), x: float | None = None,
                 y: float | None = None, w: float | None = None, h: float | None = None,
                 grid: bool = False, x_label: str = "x", y_label: str = "y",
                 numbers: bool = True, color: str = AXIS_COLOR) -> None:
        self.explanation, self.name = ex, name
        self.x_range, self.y_range = _range("x_range", x_range), _range("y_range", y_range)
        self.w = _number("w", w) if w is not None else ex.width * 0.7
        self.h = _number("h", h) if h is not None else ex.height * 0.75
        if self.w <= 0 or self.h <= 0:
            raise ValueError(f"axes {name!r} need a box above 0 on both sides, not "
                             f"{self.w:g} × {self.h:g}")
        cx = _number("x", x) if x is not None else ex.width / 2
        cy = _number("y", y) if y is not None else ex.height / 2
        self.left, self.top = cx - self.w / 2, cy - self.h / 2
        self.items: list[Any] = []
        self._draw(grid, x_label, y_label, numbers, color)

    # Coordinates --------------------------------------------------------------------------

    def c2p(self, x: float, y: float) -> Point:
        """The stage point of the axes' point (x, y)."""
        (x0, x1, _), (y0, y1, _) = self.x_range, self.y_range
        return (self.left + (x - x0) / (x1 - x0) * self.w,
                self.top + self.h - (y - y0) / (y1 - y0) * self.h)

    def p2c(self, px: float, py: float) -> Point:
        """The axes' point at the stage point (px, py)."""
        (x0, x1, _), (y0, y1, _) = self.x_range, self.y_range
        return (x0 + (px - self.left) / self.w * (x1 - x0),
                y0 + (self.top + self.h - py) / self.h * (y1 - y0))

    @property
    def origin(self) -> Point:
        """Where the axes cross, in the axes' coordinates."""
        (x0, x1, _), (y0, y1, _) = self.x_range, self.y_range
        return (0.0 if x0 <= 0 <= x1 else x0), (0.0 if y0 <= 0 <= y1 else y0)

    # Drawing the axes ---------------------------------------------------------------------

    def _add(self, item: Any) -> Any:
        self.explanation.add(item)
        self.items.append(item)
        return item

    def _draw(self, grid: bool, x_label: str, y_label: str, numbers: bool, color: str) -> None:
        ex, name = self.explanation, self.name
        (x0, x1, xs), (y0, y1, ys) = self.x_range, self.y_range
        ox, oy = self.origin
        overhang = 18.0  # the arrow heads reach past the ranges
        if grid:
            for k, v in enumerate(_ticks(x0, x1, xs)):
                self._add(Line(f"{name}.grid_x{k}", **_ends(self.c2p(v, y0), self.c2p(v, y1)),
                               width=1, color=GRID_COLOR, layer=-1))
            for k, v in enumerate(_ticks(y0, y1, ys)):
                self._add(Line(f"{name}.grid_y{k}", **_ends(self.c2p(x0, v), self.c2p(x1, v)),
                               width=1, color=GRID_COLOR, layer=-1))
        (ax, ay), (bx, by) = self.c2p(x0, oy), self.c2p(x1, oy)
        self.items.append(ex.arrow(f"{name}.x_axis", (ax, ay), (bx + overhang, by), width=2,
                                   head=12, gap=0, color=color))
        (ax, ay), (bx, by) = self.c2p(ox, y0), self.c2p(ox, y1)
        self.items.append(ex.arrow(f"{name}.y_axis", (ax, ay), (bx, by - overhang), width=2,
                                   head=12, gap=0, color=color))
        for k, v in enumerate(t for t in _ticks(x0, x1, xs) if t != ox):
            px, py = self.c2p(v, oy)
            self._add(Line(f"{name}.x_tick{k}", x=px, y=py - TICK / 2, x2=px, y2=py + TICK / 2,
                           width=2, color=color))
            if numbers:
                self._add(Formula(f"{name}.x_number{k}", number_latex(v), x=px,
                                  y=py + TICK + NUMBER_SIZE * 0.6, size=NUMBER_SIZE, color=color))
        for k, v in enumerate(t for t in _ticks(y0, y1, ys) if t != oy):
            px, py = self.c2p(ox, v)
            self._add(Line(f"{name}.y_tick{k}", x=px - TICK / 2, y=py, x2=px + TICK / 2, y2=py,
                           width=2, color=color))
            if numbers:
                latex = number_latex(v)
                width = measure_formula(latex, NUMBER_SIZE)[0]
                self._add(Formula(f"{name}.y_number{k}", latex, x=px - TICK - width / 2, y=py,
                                  size=NUMBER_SIZE, color=color))
        if x_label:
            px, py = self.c2p(x1, oy)
            self._add(Formula(f"{name}.x_label", x_label, x=px + overhang + 22, y=py,
                              size=LABEL_SIZE, color=color))
        if y_label:
            px, py = self.c2p(ox, y1)
            self._add(Formula(f"{name}.y_label", y_label, x=px, y=py - overhang - 22,
                              size=LABEL_SIZE, color=color))

    # What goes on the axes ----------------------------------------------------------------

    def _to_stage(self, pieces: list[list[Point]]) -> list[list[Point]]:
        """The pieces on the stage, without samples closer than STEP to the one kept before:
        the smooth curve through the rest looks the same and draws much faster."""
        out = []
        for piece in pieces:
            stage = [self.c2p(x, y) for x, y in piece]
            kept = [stage[0]]
            for p in stage[1:-1]:
                if math.dist(p, kept[-1]) >= STEP:
                    kept.append(p)
            out.append(kept + stage[-1:])
        return out

    def plot(self, name: str, f: Function, x_range: Sequence[float] | None = None,
             color: str = "yellow", width: float = 3.0, **style: Any) -> Plot:
        """The graph of f over ``x_range`` (start, stop; the whole x range by default),
        sampled where it bends and broken where f is undefined, jumps or leaves the y range."""
        a, b = (self.x_range[0], self.x_range[1]) if x_range is None else \
            _range("x_range", x_range)[:2]
        pieces = sample_function(f, a, b, self.c2p, self.y_range[:2])
        plot = Plot(name, color=color, width=width, **style)
        plot._place(self._to_stage(pieces), f, self)
        return self.explanation.add(plot)

    def parametric(self, name: str, fx: Function, fy: Function,
                   t_range: Sequence[float] = (0.0, 1.0), color: str = "yellow",
                   width: float = 3.0, **style: Any) -> Plot:
        """The curve (fx(t), fy(t)) for t over ``t_range`` (start, stop)."""
        t0, t1 = _range("t_range", t_range)[:2]

        def at(t: float) -> Point | None:
            x, y = finite(fx(t)), finite(fy(t))
            return None if x is None or y is None else (x, y)
        pieces = sample_curve(at, t0, t1, self.c2p, self.y_range[:2])
        plot = Plot(name, color=color, width=width, **style)
        plot._place(self._to_stage(pieces), None, self)
        return self.explanation.add(plot)

    def point(self, name: str, x: float, y: float | None = None, on: Plot | Function | None = None,
              label: str = "", color: str = "yellow", r: float = 7.0, **style: Any) -> PlotPoint:
        """A dot at (x, y); given ``on`` (a plot or a function) instead of y, it sits on the
        curve at x and can `slide_to` another x. ``label`` puts a text above it that follows."""
        f = on.__dict__.get("_f") if isinstance(on, Plot) else on
        if on is not None and f is None:
            raise ValueError(f"plot {on.name!r} is not the graph of a function, so a point "
                             "cannot slide on it — give the function itself as on=")
        if y is None:
            if f is None:
                raise TypeError(f"point {name!r} needs a y, or a plot or function to sit on")
            y = finite(_value(f, x))
            if y is None:
                raise ValueError(f"point {name!r}: the function is undefined at x = {x!r}")
        px, py = self.c2p(x, y)
        point = PlotPoint(name, x=px, y=py, color=color, r=r, layer=2, **style)
        point._place(self, f, float(x))
        self.explanation.add(point)
        if label:
            self.explanation.label(f"{name}.label", label, on=point, color=color)
        return point

    def area(self, name: str, f: Function, a: float, b: float, g: Function | None = None,
             color: str = "blue", opacity: float = 0.5, **style: Any) -> Polygon:
        """The region between f and the x axis from x = a to b, or between f and g."""
        top = [p for piece in sample_function(f, a, b, self.c2p, self.y_range[:2]) for p in piece]
        if g is None:
            base = min(max(0.0, self.y_range[0]), self.y_range[1])
            bottom = [(b, base), (a, base)]
        else:
            pieces = sample_function(g, a, b, self.c2p, self.y_range[:2])
            bottom = [p for piece in reversed(pieces) for p in reversed(piece)]
        outline = [self.c2p(x, y) for x, y in top + bottom]
        if len(outline) < 3:
            raise ValueError(f"area {name!r} is empty: the functions are undefined or outside "
                             "the axes from a to b")
        ox, oy = outline[0]
        shape = Polygon(name, [(px - ox, py - oy) for px, py in outline], x=ox, y=oy,
                        color=color, opacity=opacity, layer=style.pop("layer", -1), **style)
        return self.explanation.add(shape)

    def vline(self, name: str, x: float, color: str = "grey", width: float = 2.0,
              **style: Any) -> Line:
        """A vertical line at x across the y range."""
        start, end = self.c2p(x, self.y_range[0]), self.c2p(x, self.y_range[1])
        line = Line(name, **_ends(start, end), color=color, width=width, **style)
        return self.explanation.add(line)

    def hline(self, name: str, y: float, color: str = "grey", width: float = 2.0,
              **style: Any) -> Line:
        """A horizontal line at y across the x range."""
        start, end = self.c2p(self.x_range[0], y), self.c2p(self.x_range[1], y)
        line = Line(name, **_ends(start, end), color=color, width=width, **style)
        return self.explanation.add(line)

    @staticmethod
    def slope(f: Function, x0: float) -> float:
        """f'(x0) by a central difference."""
        h = 1e-5 * max(1.0, abs(x0))
        high, low = finite(_value(f, x0 + h)), finite(_value(f, x0 - h))
        if high is None or low is None:
            raise ValueError(f"the function has no slope at x = {x0!r}: it is undefined "
                             "next to it")
        return (high - low) / (2 * h)

    def tangent(self, name: str, f: Function, x0: float, length: float = 260.0,
                color: str = "orange", width: float = 3.0, **style: Any) -> Line:
        """The tangent to f at x0, ``length`` pixels long and centred on the curve. Given the
        name of a tangent already on the stage, it moves that one to x0."""
        y0 = finite(_value(f, x0))
        if y0 is None:
            raise ValueError(f"tangent {name!r}: the function is undefined at x = {x0!r}")
        m = self.slope(f, x0)
        (px, py), (qx, qy) = self.c2p(x0, y0), self.c2p(x0 + 1, y0 + m)
        norm = math.hypot(qx - px, qy - py)
        dx, dy = (qx - px) / norm * length / 2, (qy - py) / norm * length / 2
        ends = dict(x=px - dx, y=py - dy, x2=px + dx, y2=py + dy)
        if name in self.explanation and isinstance(self.explanation[name], Line):
            line = self.explanation[name]
            for key, value in ends.items():
                setattr(line, key, value)
            return line
        return self.explanation.add(Line(name, **ends, color=color, width=width, **style))

    def label(self, curve: Plot, latex: str, at: float, name: str | None = None,
              size: float = LABEL_SIZE, gap: float = 12.0, **style: Any) -> Formula:
        """A formula beside the plot ``curve`` at x = ``at``, ``gap`` pixels clear of the curve
        across its direction, on its upper side."""
        f = curve.__dict__.get("_f")
        if f is None:
            raise ValueError(f"plot {curve.name!r} is not the graph of a function — place a "
                             "formula with ex.formula instead")
        y = finite(_value(f, at))
        if y is None:
            raise ValueError(f"the label of {curve.name!r}: the function is undefined at "
                             f"x = {at!r}")
        px, py = self.c2p(at, y)
        qx, qy = self.c2p(at + 1e-3, y + self.slope(f, at) * 1e-3)
        norm = math.hypot(qx - px, qy - py) or 1.0
        nx, ny = (qy - py) / norm, -(qx - px) / norm  # across the curve
        if ny > 0:
            nx, ny = -nx, -ny  # above it
        # Clear of the curve by `gap` whatever its direction: add the formula's half extent.
        w, h = measure_formula(latex, size)
        reach = gap + abs(nx) * w / 2 + abs(ny) * h / 2
        style.setdefault("color", curve.color)
        return self.explanation.add(Formula(name or f"{curve.name}.label", latex,
                                            x=px + nx * reach, y=py + ny * reach, size=size,
                                            **style))


def _ends(start: Point, end: Point) -> dict[str, float]:
    """A line's fields from its two ends."""
    return dict(x=start[0], y=start[1], x2=end[0], y2=end[1])
