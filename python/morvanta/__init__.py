"""Morvanta: algorithm and maths explanations rendered to video.

Build an `Explanation`, put items on its stage, record the opening scene, then change the items
and record one event per step; `render` makes the video::

    import morvanta

    ex = morvanta.Explanation()
    box = ex.rect("box", x=200, y=360, color="orange")
    ex.opening()
    box.x = 1000
    ex.event(1.5)
    ex.render("box.mp4")

Run as a program, a script hands its explanation to `main` for the ``morvanta`` command's
options (``python3 box.py`` renders box.mp4)::

    if __name__ == "__main__":
        morvanta.main(ex)

`ease`, `measure` and `measure_formula` answer layout questions with the engine's own numbers.
"""
from . import _morvanta  # noqa: F401
from ._morvanta import ease
from ._version import __version__
from .cli import main
from .array import Array, Pointer
from .code import Code
from .colors import resolve_color
from .compose import Arrow, Group, Label
from .explanation import Explanation
from .graph import Graph
from .item import Item, Shape
from .kinds import (Arc, Circle, Curve, Formula, Image, Line, Polygon, Rect, Svg, Text, measure,
                    measure_formula)
from .layout import align, arrange, next_to
from .output import ExportError
from .timeline import MOTION_PATHS
from .trace import Step, Trace, trace

__all__ = [
    "Explanation", "Item", "Shape", "MOTION_PATHS",
    "Rect", "Circle", "Line", "Polygon", "Curve", "Arc", "Text", "Formula", "Svg", "Image",
    "Group", "Arrow", "Label", "next_to", "align", "arrange", "resolve_color",
    "Code", "Array", "Pointer", "Graph", "trace", "Trace", "Step",
    "ease", "measure", "measure_formula", "main", "ExportError", "__version__",
]
