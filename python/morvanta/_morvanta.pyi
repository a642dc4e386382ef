"""Types of the native engine. `morvanta.Explanation` builds these arguments for you; its
``scenes``, ``cameras``, ``rules`` and ``durations`` properties are ready to pass here."""
from collections.abc import Mapping, Sequence
from typing import Any, Protocol, SupportsFloat

Shape = Mapping[str, Any]
"""The 21 fields item, kind, x, y, x2, y2, w, h, r, color, edge, edge_w, points, text, size,
layer, opacity, scale_x, scale_y, rotate, pivot, all required. A plain dict may also hold
``span`` (start, end), 0 ≤ start ≤ end ≤ 1: the window of the event over which this item
changes; ``motion`` (path, params): its motion path for that event, overriding the rules;
``along`` [x0, y0, x1, y1, …]: points the item travels through on its way, in place of a path;
``trace``, 0 to 1: the drawn fraction of a plain item's outline (1 when absent); and
``faithful`` (bool): an svg item drawn as other viewers draw it."""

Focus = Mapping[str, Any]
"""names (sequence of str), pad, min_size (numbers), fixed (sequence of str)."""

Rule = tuple[str, str, dict[str, SupportsFloat]]
"""(pattern, motion path, parameters)."""

def render(scenes: Sequence[Sequence[Shape]], cameras: Sequence[Focus | None],
           rules: Sequence[Rule], durations: Sequence[SupportsFloat], output: str,
           width: SupportsFloat = 1280.0, height: SupportsFloat = 720.0,
           fps: SupportsFloat = 30.0, scale: SupportsFloat = 1.0) -> None:
    """Render an explanation to `output`; ``scenes`` is always one longer than ``durations``."""

def render_frame_png(scenes: Sequence[Sequence[Shape]], cameras: Sequence[Focus | None],
                     rules: Sequence[Rule], durations: Sequence[SupportsFloat],
                     seconds: SupportsFloat, output: str, width: SupportsFloat = 1280.0,
                     height: SupportsFloat = 720.0, scale: SupportsFloat = 1.0) -> None:
    """Rasterize a single moment to a PNG."""

def ease(t: SupportsFloat) -> float:
    """The easing the Engine applies between two moments."""

def measure(text: str, size: SupportsFloat) -> tuple[float, float]:
    """How wide and tall a string will be when drawn."""

def measure_formula(latex: str, size: SupportsFloat) -> tuple[float, float]:
    """How wide and tall a typeset formula will be at `size`."""

class _Internal(Protocol):
    """The package's own functions, kept apart from the five public ones."""

    def _measure_in(self, text: str, size: SupportsFloat, font: str) -> tuple[float, float]: ...
    def _render_range(self, scenes: Sequence[Sequence[Shape]], cameras: Sequence[Focus | None],
                      rules: Sequence[Rule], durations: Sequence[SupportsFloat], output: str,
                      part: int, parts: int, width: SupportsFloat = 1280.0,
                      height: SupportsFloat = 720.0, fps: SupportsFloat = 30.0,
                      scale: SupportsFloat = 1.0) -> int:
        """Render part `part` (from 0) of `parts` contiguous runs of the frames `render` would
        write; returns the number of frames written."""

    def _load_media(self, kind: str, path: str) -> None:
        """Load `path` as an "image", "svg" or "faithful svg" into the render's cache; a
        failure raises ValueError with the render's message."""

    def _expect_formula(self, latex: str) -> None:
        """Remember `latex` as a formula the render will draw: a formula measured before the
        render typesets it in the same typst run."""

    def _forget_media(self, path: str) -> None:
        """Forget the loaded drawings and image of `path`: its next use reads the file again."""

_internal: _Internal
