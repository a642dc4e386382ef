"""Algorithm pictures on the stage: code beside the run, arrays, graphs and trees, each laid
out by the package and returned as live objects."""
from __future__ import annotations

from typing import Any, Iterable, Mapping

from .array import Array
from .code import Code
from .colors import lightness
from .graph import Graph, build_graph, build_tree


class Pictures:
    """The `Explanation` methods that build algorithm pictures out of items."""

    _width: float
    _height: float
    background: str

    @property
    def _light(self) -> bool:
        """Whether the stage is light, for colours that must read on it."""
        return lightness(self.background) > 0.5

    def _frame_box(self, x: float | None, y: float | None, w: float | None, h: float | None
                   ) -> tuple[float, float, float, float]:
        """A box centred on (x, y), by default the middle of the frame and 80 % of it."""
        return (self._width / 2 if x is None else x, self._height / 2 if y is None else y,
                self._width * 0.8 if w is None else w, self._height * 0.8 if h is None else h)

    def code(self, name: str, source: str | Any, language: str = "python", **fields: Any) -> Code:
        """Source lines with tokens coloured by Pygments, top-left corner at (``x``, ``y``),
        ``size`` 18: the text, or a function shown as ``inspect.getsource`` gives it. See
        `Code` for ``highlight(n)``, ``line(n)``, ``rows`` and changing ``source``."""
        code = self._create(Code, name, dict(fields, language=language), source)
        code.on_stage(self, self._light)
        return code

    def array(self, name: str, values: Iterable[object], x: float | None = None,
              y: float | None = None, cell: float = 56, indices: bool = True,
              color: str = "blue", text_color: str = "black") -> Array:
        """A row of ``cell``-sized cells centred on (x, y) (the frame's middle by default),
        with their values and, with ``indices``, index labels; see `Array`."""
        cx, cy, _, _ = self._frame_box(x, y, 0, 0)
        return Array(self, name, values, cx, cy, cell, indices, color, text_color, self._light)

    def graph(self, name: str, edges: Iterable[object], nodes: Iterable[Any] | None = None,
              directed: bool = False, weights: Mapping[Any, object] | None = None,
              layout: str = "dot", x: float | None = None, y: float | None = None,
              w: float | None = None, h: float | None = None, r: float = 28) -> Graph:
        """A graph laid out by graphviz (``layout`` "dot", "neato", "circo" or "twopi") into
        the ``w`` × ``h`` box centred on (x, y), 80 % of the frame by default: nodes are
        circles of radius ``r`` (smaller if the box is tight); ``weights`` maps edges to the
        numbers written on them. See `Graph`."""
        return build_graph(self, name, edges, nodes, directed, weights, layout,
                           self._frame_box(x, y, w, h), r, self._light)

    def tree(self, name: str, nested: object, x: float | None = None, y: float | None = None,
             w: float | None = None, h: float | None = None, r: float = 28) -> Graph:
        """A tree, root on top, from nested tuples ``(key, child, …)`` or dicts ``{key:
        children}``; a child None leaves its slot empty (a missing left child stays left)."""
        return build_tree(self, name, nested, self._frame_box(x, y, w, h), r, self._light)
