"""The items a plot is made of: the graph of a function (one curve per continuous piece) and a
point that can slide along it."""
from __future__ import annotations

import math
from dataclasses import KW_ONLY, dataclass
from typing import TYPE_CHECKING, Any, Callable, ClassVar

from .item import Color, Drawn, Shape, Size
from .kinds import Circle, Curve
from .sampling import Pieces, finite, sample_function

if TYPE_CHECKING:
    from .axes import Axes


@dataclass(eq=False)
class Plot(Drawn):
    """A sampled curve on axes, drawn as one smooth stroke per piece (a function's graph
    breaks where it is undefined, jumps or leaves the axes). ``x``, ``y`` move it; ``color``,
    ``width``, ``draw`` and ``opacity`` as for curves."""

    kind: ClassVar[str] = "curve"
    _: KW_ONLY
    color: Color = "yellow"
    width: Size = 3.0

    def _place(self, pieces: Pieces, f: Callable[[float], object] | None, axes: Axes) -> None:
        """The stage points of the pieces, and the function and axes a point slides on."""
        if not pieces:
            raise ValueError(f"plot {self.name!r} has nothing to draw: the curve is undefined "
                             "or outside the axes' y range everywhere — check the function and "
                             "the ranges")
        object.__setattr__(self, "_pieces", pieces)
        object.__setattr__(self, "_f", f)
        object.__setattr__(self, "_axes", axes)

    @property
    def pieces(self) -> Pieces:
        """The stage points of every piece, as drawn."""
        x, y = self.x, self.y
        return [[(x + px, y + py) for px, py in piece] for piece in self.__dict__["_pieces"]]

    @property
    def samples(self) -> int:
        return sum(len(piece) for piece in self.__dict__["_pieces"])

    def fraction_at(self, x: float) -> float:
        """How much of the plot's drawn length lies left of the stage x, from 0 to 1: the
        ``draw`` that shows the curve up to there."""
        done = total = 0.0
        for piece in self.pieces:
            for (ax, ay), (bx, by) in zip(piece, piece[1:]):
                step = math.hypot(bx - ax, by - ay)
                total += step
                if bx <= x:
                    done += step
                elif ax < x:
                    done += step * (x - ax) / (bx - ax)
        return min(done / total, 1.0) if total else 1.0

    def path_points(self) -> list[tuple[float, float]]:
        """The points a travelling item follows: every piece in turn."""
        return [p for piece in self.pieces for p in piece]

    def records(self) -> list[tuple[str, Shape]]:
        out = []
        for k, piece in enumerate(self.__dict__["_pieces"]):
            curve = Curve(self.name, piece, x=self.x, y=self.y, color=self.color,
                          edge_w=self.width, opacity=self.opacity, layer=self.layer,
                          draw=self.draw)
            out.append((str(k) if k else "", curve.shape()))
        return out

    def shape(self) -> Shape:
        return self.records()[0][1]


@dataclass(eq=False)
class PlotPoint(Circle):
    """A dot on axes; made on a plot (``ax.point(name, x, on=plot)``) it can slide along the
    plot's function with `slide_to`."""

    shown: ClassVar[str] = "Point"

    def _place(self, axes: Axes, f: Callable[[float], object] | None, at: float) -> None:
        object.__setattr__(self, "_axes", axes)
        object.__setattr__(self, "_f", f)
        object.__setattr__(self, "_at", at)

    @property
    def at(self) -> float:
        """The point's x in the axes' coordinates."""
        return self.__dict__["_at"]

    def slide_to(self, x: float) -> None:
        """Moves the point along its function to x in the next event (labels follow it)."""
        f, axes = self.__dict__["_f"], self.__dict__["_axes"]
        if f is None:
            raise ValueError(f"point {self.name!r} is not on a plot, so it has no curve to slide "
                             "along — make it with ax.point(name, x, on=plot)")
        y = finite(_value(f, x))
        if y is None:
            raise ValueError(f"point {self.name!r} cannot slide to x = {x!r}: the function is "
                             "undefined there")
        start = self.at
        pieces = sample_function(f, min(start, x), max(start, x), axes.c2p)
        points = [p for piece in pieces for p in piece]
        if x < start:
            points.reverse()
        self.x, self.y = axes.c2p(x, y)
        object.__setattr__(self, "_at", float(x))
        axes.explanation.route(self, "along", [axes.c2p(*p) for p in points] or [(self.x, self.y)])


def _value(f: Callable[[float], object], x: float) -> Any:
    try:
        return f(x)
    except (ArithmeticError, ValueError, TypeError):
        return None
