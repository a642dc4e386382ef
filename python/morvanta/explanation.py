"""`Explanation`: the stage an author changes step by step, and the recording of it."""
from __future__ import annotations

import copy
import os
from pathlib import Path
from typing import Any, Iterable, Iterator, TypeVar

from . import _morvanta
from .item import GENERATION_MARK, Item, Shape, field_names
from .kinds import Arc, Circle, Curve, Formula, Image, Line, Polygon, Rect, Svg, Text
from .notebook import PREVIEW_FPS, PREVIEW_SCALE, Preview, preview, preview_html
from .output import (Focus, Rule, encoder, even_frame, export_error, output_file, positive,
                     shrink)

MOTION_PATHS = ("straight", "linear", "fall", "lift_carry_drop")

ItemT = TypeVar("ItemT", bound=Item)
Named = str | Item


def _name_of(value: Named) -> str:
    if isinstance(value, Item):
        return value.name
    if not isinstance(value, str):
        raise TypeError(f"expected an item or an item name, not {type(value).__name__}")
    return value


class Explanation:
    """An explanation: an opening scene, then one scene per event, rendered as a video.

    Put items on the stage, record the opening scene, then after each step of the algorithm
    change the items and record an event::

        ex = Explanation()
        box = ex.rect("box", x=200, y=360, color="orange")
        ex.opening()
        box.x = 1000
        ex.event(1.5)              # the box travels for 1.5 s
        ex.render("box.mp4")

    Between two recorded scenes every item moves, resizes, recolours and fades on its own;
    items that appear fade in, items that are removed fade out. An item whose content
    changes (a text's characters, a formula, a file) fades from the old content to the new.
    """

    def __init__(self, width: float = 1280, height: float = 720) -> None:
        self._width = positive("width", width)
        self._height = positive("height", height)
        self._stage: dict[str, Item] = {}
        self._rules: list[Rule] = []
        self._pending_focus: tuple[tuple[str, ...], float, float, tuple[str, ...]] | None = None
        self._scenes: list[list[Shape]] = []
        self._cameras: list[Focus | None] = []
        self._durations: list[float] = []
        # Per item name: the content generation, and (kind, content, recorded name) last recorded.
        self._generation: dict[str, int] = {}
        self._last: dict[str, tuple[str, str, str]] = {}

    def __repr__(self) -> str:
        return (f"Explanation({self._width:g} × {self._height:g}, {len(self._stage)} items on "
                f"stage, {len(self._scenes)} scenes recorded)")

    @property
    def width(self) -> float:
        """Frame width in scene units (pixels at scale 1)."""
        return self._width

    @property
    def height(self) -> float:
        """Frame height in scene units (pixels at scale 1)."""
        return self._height

    # The stage -------------------------------------------------------------------------------

    def add(self, item: ItemT) -> ItemT:
        """Puts an item object on the stage and returns it; its name must be free."""
        if not isinstance(item, Item):
            raise TypeError(f"only items go on the stage, not {type(item).__name__}")
        if item.name in self._stage:
            raise ValueError(f"an item named {item.name!r} is already on the stage — a name "
                             "identifies one item from scene to scene")
        self._stage[item.name] = item
        return item

    def remove(self, *items: Named) -> None:
        """Takes items (objects or names) off the stage; they fade out in the next event."""
        names = [_name_of(item) for item in items]
        for name in names:
            if name not in self._stage:
                raise KeyError(f"no item named {name!r} on the stage")
        for name in names:
            del self._stage[name]

    def __getitem__(self, name: str) -> Item:
        return self._stage[name]

    def __contains__(self, item: object) -> bool:
        return isinstance(item, (str, Item)) and _name_of(item) in self._stage

    def __iter__(self) -> Iterator[Item]:
        return iter(tuple(self._stage.values()))

    def _create(self, cls: type[ItemT], name: str, fields: dict[str, Any], *content: Any) -> ItemT:
        valid = field_names(cls)[1:]
        for key in fields:
            if key not in valid:
                raise TypeError(f"{cls.kind}() got an unexpected keyword argument {key!r} — "
                                f"{cls.kind} items take {', '.join(valid)}")
        return self.add(cls(name, *content, **fields))

    def rect(self, name: str, **fields: Any) -> Rect:
        """A rectangle centred on (x, y): ``w``, ``h``, corner radius ``r``, ``color``, ``edge``,
        ``edge_w``, ``opacity``, ``layer``, ``scale_x``, ``scale_y``, ``rotate``, ``pivot``."""
        return self._create(Rect, name, fields)

    def circle(self, name: str, **fields: Any) -> Circle:
        """A circle of radius ``r`` centred on (x, y); style and transform as for ``rect``."""
        return self._create(Circle, name, fields)

    def line(self, name: str, **fields: Any) -> Line:
        """A line from (x, y) to (x2, y2), ``width`` thick, in ``color``."""
        return self._create(Line, name, fields)

    def polygon(self, name: str, points: Iterable[tuple[float, float]] = (),
                **fields: Any) -> Polygon:
        """Straight edges through ``points``, given as (dx, dy) offsets from (x, y);
        ``closed=False`` leaves the last edge out."""
        return self._create(Polygon, name, fields, tuple(points))

    def curve(self, name: str, points: Iterable[tuple[float, float]] = (),
              **fields: Any) -> Curve:
        """A smooth curve through ``points`` ((dx, dy) offsets from (x, y)); open curves are a
        stroke in ``color`` ``edge_w`` wide, ``closed=True`` ones are filled."""
        return self._create(Curve, name, fields, tuple(points))

    def arc(self, name: str, **fields: Any) -> Arc:
        """An elliptic arc of a ``w`` × ``h`` ellipse from angle ``start`` to ``end`` (degrees,
        0 at the top, clockwise); ``pie=True`` closes it through the centre."""
        return self._create(Arc, name, fields)

    def text(self, name: str, text: str = "", **fields: Any) -> Text:
        """A line of ``text`` centred on (x, y), ``size`` tall."""
        return self._create(Text, name, fields, text)

    def formula(self, name: str, latex: str, **fields: Any) -> Formula:
        """A LaTeX formula centred on (x, y) at text ``size``; ``reveal`` 0 hides it, 1 shows
        it, ``draw_width`` > 0 traces each glyph before filling it."""
        return self._create(Formula, name, fields, latex)

    def svg(self, name: str, path: str | os.PathLike[str], **fields: Any) -> Svg:
        """An SVG file fitted into ``w`` × ``h`` around (x, y), in its own colours unless
        ``color`` is set; ``reveal`` and ``draw_width`` as for formulas."""
        return self._create(Svg, name, fields, path)

    def image(self, name: str, path: str | os.PathLike[str], **fields: Any) -> Image:
        """A PNG or JPEG file centred on (x, y), fitted into ``w`` × ``h`` (0: free side)."""
        return self._create(Image, name, fields, path)

    # Rules and camera ------------------------------------------------------------------------

    def motion(self, pattern: Named, path: str, **params: float) -> None:
        """How moving items travel: items whose name matches ``pattern`` (``*`` any run of
        characters, ``?`` one) follow ``path``, one of "straight" (eased, the default),
        "linear", "fall" and "lift_carry_drop" (param ``clearance``, default 40).

        The first matching rule wins, and the rules serve every event, whenever added.

        >>> ex = Explanation()
        >>> ex.motion("box*", "lift_carry_drop", clearance=60)
        >>> ex.rules
        [('box*', 'lift_carry_drop', {'clearance': 60.0})]
        """
        if path not in MOTION_PATHS:
            raise ValueError(f"unknown motion path {path!r} — use "
                             f"{', '.join(repr(p) for p in MOTION_PATHS)}")
        values = {}
        for key, value in params.items():
            if isinstance(value, bool) or not isinstance(value, (int, float)):
                raise TypeError(f"motion parameter {key!r} must be a number, not "
                                f"{type(value).__name__}")
            values[key] = float(value)
        self._rules.append((_name_of(pattern), path, values))

    def focus(self, *names: Named, pad: float = 40.0, min_size: float = 0.0,
              fixed: Iterable[Named] = ()) -> None:
        """Points the camera of the next recorded scene (and only that one) at ``names``.

        The camera zooms in until the box around those items, with ``pad`` on every side, fills
        the frame, never below ``min_size`` per side and never zooming out. Items whose name
        starts with an entry of ``fixed`` (captions, titles) stay where they are.
        """
        self._pending_focus = (tuple(_name_of(n) for n in names), float(pad), float(min_size),
                               tuple(_name_of(f) for f in fixed))

    # Recording --------------------------------------------------------------------------------

    def opening(self) -> None:
        """Records the stage as the opening scene; call it once, before the first event."""
        if self._scenes:
            raise RuntimeError("the opening scene is already recorded — record each later "
                               "step with event(seconds)")
        self._record()

    def event(self, duration: float) -> None:
        """Records the stage as the scene after an event that plays for ``duration`` seconds.

        A duration of 0 is a cut: the scene replaces the previous one without a transition.
        """
        if not self._scenes:
            raise RuntimeError("record the opening scene with opening() before the first "
                               "event(seconds)")
        if isinstance(duration, bool) or not isinstance(duration, (int, float)) or \
                not 0 <= duration < float("inf"):
            raise ValueError(f"an event lasts a finite number of seconds ≥ 0, not {duration!r}")
        self._record()
        self._durations.append(float(duration))

    def _record(self) -> None:
        scene: list[Shape] = []
        recorded: dict[str, tuple[str, str, str]] = {}
        for item in self._stage.values():
            shape = item.shape()
            name, kind, content = item.name, shape["kind"], shape["text"]
            generation = self._generation.get(name, 0)
            last = self._last.get(name)
            # The engine shows an item's earlier content for a whole transition; a new name for
            # new content makes the old fade out and the new fade in during this very event.
            if last is not None and last[:2] != (kind, content):
                generation += 1
            self._generation[name] = generation
            if generation:
                shape["item"] = f"{name}{GENERATION_MARK}{generation}"
            recorded[name] = (kind, content, shape["item"])
            scene.append(shape)
        camera = self._camera(recorded)
        self._scenes.append(scene)
        self._cameras.append(camera)
        self._last = recorded
        self._pending_focus = None

    def _camera(self, recorded: dict[str, tuple[str, str, str]]) -> Focus | None:
        if self._pending_focus is None:
            return None
        names, pad, min_size, fixed = self._pending_focus
        for name in names:
            if name not in recorded:
                raise ValueError(f"focus names {name!r}, which is not on the stage")
        return {"names": [recorded[name][2] for name in names], "pad": pad,
                "min_size": min_size, "fixed": list(fixed)}

    # What was recorded ------------------------------------------------------------------------

    @property
    def scenes(self) -> list[list[Shape]]:
        """The recorded scenes (a copy): the opening scene, then one per event."""
        return copy.deepcopy(self._scenes)

    @property
    def cameras(self) -> list[Focus | None]:
        """The camera focus of each recorded scene, or None (a copy)."""
        return copy.deepcopy(self._cameras)

    @property
    def rules(self) -> list[Rule]:
        """The motion rules (a copy), as ``(pattern, path, params)`` tuples."""
        return copy.deepcopy(self._rules)

    @property
    def durations(self) -> list[float]:
        """The events' durations in seconds (a copy); always one fewer than the scenes."""
        return list(self._durations)

    @property
    def duration(self) -> float:
        """Playing time in seconds: the sum of the events' positive durations."""
        return sum(d for d in self._durations if d > 0)

    # Output -----------------------------------------------------------------------------------

    def _drawn(self, scale: float) -> tuple[list[list[Shape]], list[Focus | None], list[Rule],
                                            float, float]:
        """Arguments for the engine: scenes, cameras, rules, size factor, engine scale."""
        if not self._durations:
            raise RuntimeError("nothing to render yet — record the opening scene with "
                               "opening(), then at least one event(seconds)")
        if scale < 1:
            return *shrink(self._scenes, self._cameras, self._rules, scale), scale, 1.0
        return self._scenes, self._cameras, self._rules, 1.0, scale

    def render(self, path: str | os.PathLike[str], fps: float = 30, scale: float = 1) -> Path:
        """Renders the explanation to an H.264 video at ``path`` through ``ffmpeg``.

        ``scale`` multiplies the frame size: 2 renders 2560 × 1440 from a 1280 × 720
        explanation, 0.25 a quick 320 × 180 preview. Returns the path written. When the
        encoder fails, `ExportError` says what happened in plain words.
        """
        fps, scale = positive("fps", fps), positive("scale", scale)
        scenes, cameras, rules, k, engine_scale = self._drawn(scale)
        even_frame(self._width * k * engine_scale, self._height * k * engine_scale)
        encoder()
        out = output_file(path)
        try:
            _morvanta.render(scenes, cameras, rules, self._durations, out, width=self._width * k,
                             height=self._height * k, fps=fps, scale=engine_scale)
        except ValueError as error:
            if (plain := export_error(error, out)) is None:
                raise
            raise plain from error
        return Path(out)

    def show(self, scale: float = PREVIEW_SCALE, fps: float = PREVIEW_FPS) -> Preview:
        """A small rendering to watch in a notebook: as a cell's last line it plays inline.

        The video is embedded in the page, so keep ``scale`` and ``fps`` low; `render` makes
        the real thing.
        """
        return preview(self, scale, fps)

    def _repr_html_(self) -> str:
        return preview_html(self)

    def still(self, seconds: float, path: str | os.PathLike[str], scale: float = 1) -> Path:
        """Writes the frame at ``seconds`` into the video as a PNG at ``path``; returns it."""
        scale = positive("scale", scale)
        scenes, cameras, rules, k, engine_scale = self._drawn(scale)
        out = output_file(path)
        _morvanta.render_frame_png(scenes, cameras, rules, self._durations, seconds, out,
                                   width=self._width * k, height=self._height * k,
                                   scale=engine_scale)
        return Path(out)
