"""`Explanation`: the stage an author changes step by step, and the recording of it."""
from __future__ import annotations

import copy
import difflib
import math
import os
from dataclasses import fields as dataclass_fields
from pathlib import Path
from typing import Any, Iterable, Iterator, Mapping, TypeVar

from . import _morvanta, drawing, swapping
from .axes import Axes
from .blame import where
from .bounds import union_of
from .camera import Camera
from .colors import lightness, resolve_color
from .compose import Arrow, End, Group, Label, item_box, turn
from .fitted import PLACED, FittedRect, check_target
from .item import Item, Shape, _number, field_names
from .kinds import Arc, Circle, Curve, Formula, Image, Line, Polygon, Rect, Svg, Text
from .narration import Soundtrack
from .notebook import PREVIEW_FPS, PREVIEW_SCALE, Preview, preview, preview_html
from .output import Focus, Rule, positive, render_still, render_video
from .parts import Part, glyph_pairs
from .pictures import Pictures
from .speech import DEFAULT_RATE
from .timeline import (Morph, Motion, Recorder, Snapshot, appearing, apply_to_records,
                       by_hand_morphs, checked_motion, checked_span, engine_scenes, stagger_spans)

# A turn plays as steps of at most this many degrees, so the turning items stay rigid.
TURN_STEP = 15.0

ItemT = TypeVar("ItemT", bound=Item)
Named = str | Item | Group


def _name_of(value: str | Item) -> str:
    if isinstance(value, Item):
        return value.name
    if not isinstance(value, str):
        raise TypeError(f"expected an item or an item name, not {type(value).__name__}")
    return value


def ease(t: float) -> float:
    return _morvanta.ease(t)


class Explanation(Pictures):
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
    changes (a text's characters, a file) fades out and back in with the new one; a formula
    morphs, its shared terms travelling to their new places.
    """

    def __init__(self, width: float = 1280, height: float = 720, language: str = "en",
                 rate: float = DEFAULT_RATE, background: str = "black") -> None:
        self._width = positive("width", width)
        self._height = positive("height", height)
        self._background = resolve_color("background", background)
        # Narration: espeak-ng's voice for `language`, `rate` words per minute.
        self._soundtrack = Soundtrack(language, rate)
        self._stage: dict[str, Item] = {}
        self._groups: dict[str, Group] = {}
        self._rules: list[Rule] = []
        self._camera: Camera | None = None
        self._snapshots: list[Snapshot] = []
        self._durations: list[float] = []
        self._routes: dict[str, Motion] = {}
        self._swaps: list[tuple[Named, Named, float | None]] = []
        # For the next event: items drawn on from nothing, paths to travel, items drawn off.
        self._created: set[str] = set()
        self._alongs: dict[str, tuple[list[tuple[float, float]], Any]] = {}
        self._uncreated: list[str] = []
        self._morphs: dict[str, Morph] = {}  # per formula, for the next event
        self._recorder = Recorder()

    def __repr__(self) -> str:
        return (f"Explanation({self._width:g} × {self._height:g}, {len(self._stage)} items on "
                f"stage, {len(self._snapshots)} scenes recorded)")

    @property
    def width(self) -> float:
        """Frame width in scene units (pixels at scale 1)."""
        return self._width

    @property
    def height(self) -> float:
        """Frame height in scene units (pixels at scale 1)."""
        return self._height

    @property
    def background(self) -> str:
        """The stage's colour."""
        return self._background

    @property
    def ink(self) -> str:
        """The colour items, text, outlines and labels take unless given one: white on a dark
        stage, black on a light one."""
        return "black" if lightness(self._background) > 0.5 else "white"

    # The stage -------------------------------------------------------------------------------

    def add(self, item: ItemT) -> ItemT:
        """Puts an item object on the stage and returns it; its name must be free."""
        if not isinstance(item, Item) or isinstance(item, Part):
            raise TypeError(f"only items go on the stage, not {type(item).__name__}")
        if item.name in self._stage:
            raise ValueError(f"an item named {item.name!r} is already on the stage — a name "
                             "identifies one item from scene to scene")
        object.__setattr__(item, "_removed_at", None)
        self._stage[item.name] = item
        return item

    def remove(self, *items: str | Item | Group) -> None:
        """Takes items (objects, names or groups) off the stage; they fade out in the next
        event. Labels and arrows attached to them go too."""
        names = [n for item in items for n in self._names(item, "remove")]
        gone = set(names)
        while followers := [n for n, i in self._stage.items()
                            if n not in gone and self._follows(i, gone)]:
            names += followers  # a label on an arrow that follows a removed node goes too
            gone.update(followers)
        spot = where()
        for name in names:
            object.__setattr__(self._stage.pop(name), "_removed_at", spot)

    @staticmethod
    def _follows(item: Item, names: set[str]) -> bool:
        return any(name in names for name in item.anchors())

    def _missing(self, name: str, action: str) -> KeyError:
        near = difflib.get_close_matches(name, list(self._stage), n=3)
        hint = f" — did you mean {' or '.join(map(repr, near))}?" if near else ""
        return KeyError(f"{action}: no item named {name!r} on the stage{hint}")

    def _names(self, value: str | Item | Group, action: str) -> list[str]:
        """Stage names of an item, a group's items or a name, each checked to be on stage."""
        if isinstance(value, Group):
            names = [i.name for i in value.items]
        else:
            names = [_name_of(value)]
        for name in names:
            if name not in self._stage:
                raise self._missing(name, action)
        return names

    def __getitem__(self, name: str) -> Item:
        if name not in self._stage:
            raise self._missing(name, f"ex[{name!r}]")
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
        if self.ink != "white":
            for field in dataclass_fields(cls):
                if field.default == "white" and field.name not in fields:
                    fields[field.name] = self.ink
        return self.add(cls(name, *content, **fields))

    def rect(self, name: str, *, around: Item | Group | None = None, pad: float = 0.0,
             **fields: Any) -> Rect:
        """A rectangle centred on (x, y): ``w``, ``h``, corner radius ``r``, ``color``, ``edge``,
        ``edge_w``, ``opacity``, ``layer``, ``scale_x``, ``scale_y``, ``rotate``, ``pivot``.
        With ``around`` (an item, a group or a formula's part) it is fitted around that box,
        ``pad`` wider on every side, and follows it from scene to scene:
        ``ex.rect("hi", around=f.part("b^2"), pad=6, color="none", edge="yellow", edge_w=2)``."""
        if around is None:
            return self._create(Rect, name, fields)
        if placed := [key for key in PLACED if key in fields]:
            raise TypeError(f"rect {name!r}: around= places and sizes the rect, so "
                            f"{', '.join(placed)} cannot be given too — leave them out, or "
                            "leave out around")
        check_target(around)
        pad = _number("rect pad", pad)
        rect = self._create(FittedRect, name, fields)
        rect.fit(around, pad)
        return rect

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
        """A line of ``text`` ``size`` tall, centred on y; x is its centre, or with
        ``anchor="left"`` or ``"right"`` that end."""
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

    def arrow(self, name: str, start: End, end: End, **style: Any) -> Arrow:
        """An arrow from ``start`` to ``end``, each an item or an (x, y) point; at items it stops
        ``gap`` (6) short of their outline, and it follows them from scene to scene. Also
        ``width`` (3), ``head`` (14, 0 for none), ``color``, ``opacity``, ``layer``."""
        style.setdefault("color", self.ink)
        return self.add(Arrow(name, start, end, **style))

    def label(self, name: str, text: str, on: Item, **style: Any) -> Label:
        """Text attached to the item ``on``, following it: ``side`` "above" (the default),
        "below", "left", "right" or "center" (the default on lines and arrows, at their
        middle), ``gap`` (8), ``size`` (22), ``color``, and ``pill`` — a colour for a rounded
        plate behind the text, readable over lines. It fades with its item."""
        if isinstance(on, Item) and on.name not in self._stage:
            raise self._missing(on.name, f"label({name!r}, on=...)")
        style.setdefault("color", self.ink)
        return self.add(Label(name, text, on, **style))

    def group(self, name: str, *items: str | Item, stagger: float = 0.0) -> Group:
        """Items that move, fade, recolour, scale and turn as one (see `Group`)."""
        if name in self._groups:
            raise ValueError(f"a group named {name!r} already exists")
        group = Group(name, [self[_name_of(i)] for i in items], stagger)
        self._groups[name] = group
        return group

    # Rules and camera ------------------------------------------------------------------------

    def motion(self, pattern: str | Item, path: str, **params: float) -> None:
        """How moving items travel: items whose name matches ``pattern`` (``*`` any run of
        characters, ``?`` one) follow ``path``, one of "straight" (eased, the default),
        "linear", "fall" and "lift_carry_drop" (param ``clearance``, default 40).

        The first matching rule wins, and the rules serve every event, whenever added.

        >>> ex = Explanation()
        >>> ex.motion("box*", "lift_carry_drop", clearance=60)
        >>> ex.rules
        [('box*', 'lift_carry_drop', {'clearance': 60.0})]
        """
        path, values = checked_motion(path, params)
        self._rules.append((_name_of(pattern), path, values))

    def route(self, item: str | Item | Group, path: str,
              points: Iterable[tuple[float, float]] | None = None, **params: float) -> None:
        """The motion path of ``item`` (and what follows it) in the next event only,
        whatever the rules say. ``route(item, "along", points)`` makes it travel through the
        (x, y) points on its way to where it is placed, at the eased pace of "straight"."""
        if path == "along":
            if points is None or params:
                raise TypeError("route(item, \"along\", points) takes the points the item "
                                "travels through, and no parameters")
            drawing.route_along(self, item, points)
            return
        if points is not None:
            raise TypeError(f"motion path {path!r} takes no points — only \"along\" does")
        motion = checked_motion(path, params)
        for name in self._names(item, "route"):
            self._routes[name] = motion
            self._alongs.pop(name, None)

    def along(self, item: str | Item | Group, path: Any, reverse: bool = False) -> None:
        """Moves ``item`` along ``path`` (a line, arrow, curve, polygon, arc, plot or list of
        points) in the next event, and leaves it at the path's end (its start when
        ``reverse``); labels on the item travel with it."""
        drawing.along(self, item, path, reverse)

    def create(self, *items: Item | Group) -> None:
        """Draws the items on from nothing in the next event, as by a pen: outlines from their
        first point, fills fading in as they close; formulas and drawings reveal themselves,
        other items fade in. Items not on the stage yet are put on it."""
        drawing.create(self, items)

    def uncreate(self, *items: Item | Group) -> None:
        """Draws the items off in the next event (the reverse of `create`), then takes them
        off the stage."""
        drawing.uncreate(self, items)

    def axes(self, name: str, **options: Any) -> Axes:
        """Axes with ticks and numbers for plotting functions (see `Axes`): ``x_range`` and
        ``y_range`` (start, stop, step), ``x``, ``y`` (centre), ``w``, ``h``, ``grid``,
        ``x_label``, ``y_label``, ``numbers``."""
        return Axes(self, name, **options)

    def swap(self, a: str | Item | Group, b: str | Item | Group,
             clearance: float | None = None) -> None:
        """Exchanges the places of two items (or groups) in the next event: ``a`` goes over,
        ``b`` under, so they never collide; ``clearance`` defaults to the taller one's height.

        The items keep their places until that event is recorded, where they are exchanged
        as they stand then."""
        first, second = self._names(a, "swap"), self._names(b, "swap")
        if set(first) & set(second):
            raise ValueError(f"swap() got {', '.join(map(repr, sorted(set(first) & set(second))))}"
                             " on both sides — swap two different items")
        self._swaps.append((a, b, clearance))

    def focus(self, *names: str | Item | Group, pad: float = 40.0, min_size: float = 0.0,
              fixed: Iterable[str | Item] = ()) -> None:
        """Points the camera at ``names`` from the next recorded scene on, until changed;
        ``focus()`` with no names shows the whole frame again.

        The camera zooms in until the box around those items, with ``pad`` on every side, fills
        the part of the frame that the ``fixed`` items leave free (never below ``min_size`` per
        side, never zooming out), and follows them as they move. Items whose name starts with
        an entry of ``fixed`` (captions, titles) stay where they are.
        """
        if not names:
            self._camera = None
            return
        parts = tuple((v.formula.name, v.latex, v.occurrence) for v in names if isinstance(v, Part))
        stage = [n for value in names if not isinstance(value, Part)
                 for n in self._names(value, "focus")]
        for name, _, _ in parts:
            self._names(name, "focus")
        self._camera = Camera(tuple(stage), positive("pad", pad) if pad else 0.0,
                              float(min_size), tuple(_name_of(f) for f in fixed), where(), parts)

    # Narration, sound and subtitles ----------------------------------------------------------

    def say(self, text: str, voice: str | None = None,
            audio: str | os.PathLike[str] | None = None) -> None:
        """Speaks ``text`` during the next event, which lasts at least as long as the speech
        and a short pause; several lines queue, spoken one after another. Each line is also a
        subtitle cue. The voice is espeak-ng's voice of the explanation's ``language`` at its
        ``rate`` (words per minute), or ``voice`` (any espeak-ng voice: "en-us", "de",
        "cmn", …); ``audio`` plays a recorded take instead, any file ffmpeg reads."""
        self._soundtrack.say(text, voice, audio)

    def subtitle(self, text: str) -> None:
        """A subtitle cue in the next event, not spoken."""
        self._soundtrack.subtitle(text)

    def sound(self, path: str | os.PathLike[str], at: float | None = None,
              volume: float = 1.0) -> None:
        """Plays a sound file (any format ffmpeg reads) from the start of the next event, or
        from ``at`` seconds into the video, mixed with the narration at ``volume``."""
        self._soundtrack.sound(path, at, volume)

    # Recording --------------------------------------------------------------------------------

    def opening(self) -> None:
        """Records the stage as the opening scene; call it once, before the first event."""
        if self._snapshots:
            raise RuntimeError("the opening scene is already recorded — record each later "
                               "step with event(seconds)")
        self._snapshots.append(self._recorder.snapshot(self._stage.values(), self._camera, self._last_snapshot()))

    def event(self, duration: float, stagger: float = 0.0,
              spans: Mapping[str | Item | Group, tuple[float, float]] | None = None,
              morph: bool = True) -> None:
        """Records the stage as the scene after an event that plays for ``duration`` seconds.

        A duration of 0 is a cut. ``stagger`` (seconds) makes the items that appear in this
        event fade in one after another, in the order they were added; ``spans`` gives items
        their own part of the event, as fractions: ``{box: (0, 0.5)}`` moves the box in the
        first half only. Formulas whose LaTeX changed morph into the new one, unless
        ``morph=False`` (here or on the formula) fades them out and in.
        """
        duration = self._duration(duration)
        stagger = self._stagger("stagger", stagger, duration)
        own = {name: checked_span(f"spans[{name!r}]", value) for key, value in (spans or {}).items()
               for name in self._names(key, "event(spans=...)")}
        if not isinstance(morph, bool):
            raise TypeError(f"event(morph=...) is True or False, not {type(morph).__name__}")
        lifts = swapping.take_swaps(self)
        snap = self._recorder.snapshot(self._stage.values(), self._camera, self._last_snapshot(),
                                       morph=morph)
        before = self._snapshots[-1]
        if morph:
            by_hand_morphs(snap, before, self._morphs)
        self._morphs = {}
        if stagger:
            stagger_spans(snap, appearing(snap, before, self._stage), stagger, duration)
        for group in self._groups.values():
            if group.stagger:
                changed = [[n for n, r in snap.records.items() if r.stage == item.name and
                            (n not in before.records or before.records[n].shape != r.shape)]
                           for item in group.items]
                stagger_spans(snap, [c for c in changed if c], group.stagger, duration)
        apply_to_records(snap, self._stage, own, snap.spans)
        apply_to_records(snap, self._stage, self._routes, snap.motions)
        self._routes = {}
        swapping.carry_arrows(self, snap, before, lifts)
        drawing.record_event(self, snap)
        self._snapshots.append(snap)
        self._durations.append(duration)
        if self._uncreated:
            gone, self._uncreated = self._uncreated, []
            self.remove(*(n for n in gone if n in self._stage))

    def morph(self, formula: Formula, latex: str | None = None, *,
              match: Mapping[str, str] | None = None, source: Formula | None = None) -> None:
        """Morphs ``formula`` into ``latex`` in the next event, as changing ``formula.latex``
        does, pairing by hand the parts that glyph shapes alone cannot tell apart:
        ``match={"a": "a"}`` sends each place of ``a`` to the same place of ``a`` in the new
        formula (the first to the first, and so on). With ``source``, a formula new on the stage
        starts from another formula's glyphs: the shared terms fly across as copies."""
        for value, what in ((formula, "formula"), (source, "source")):
            if value is not None and not isinstance(value, Formula):
                raise TypeError(f"morph() {what} must be a formula item, not {type(value).__name__}")
            if value is not None and value.name not in self._stage:
                raise self._missing(value.name, "morph()")
        if match is not None and not isinstance(match, Mapping):
            raise TypeError(f"morph(match=...) maps LaTeX parts to parts, not {type(match).__name__}")
        before, written, was = (source or formula).typeset, (source or formula).latex, formula.latex
        if latex is not None:
            formula.latex = latex
        try:
            pairs = glyph_pairs(before, formula.typeset, match or {}, f"morph({formula.name!r})",
                                (written, formula.latex))
        except (TypeError, ValueError):
            formula.latex = was  # a refused morph changes nothing
            raise
        self._morphs[formula.name] = (source.name if source else "", pairs)

    def wait(self, duration: float) -> None:
        """Holds the last recorded scene for ``duration`` seconds; changes made on the stage
        since then wait for the next event."""
        duration = self._duration(duration)
        self._snapshots.append(self._snapshots[-1].held())
        self._durations.append(duration)

    def turn(self, group: Group, degrees: float, duration: float) -> None:
        """Turns a group rigidly by ``degrees`` (clockwise) about its origin over ``duration``
        seconds, in steps of at most 15°, so it stays rigid while it turns (a single event
        would carry each item along a straight chord). Changes made to other items play in
        the first step; then they hold still."""
        if not isinstance(group, Group):
            raise TypeError(f"turn() turns a group, not {type(group).__name__}")
        duration = self._duration(duration)
        degrees = float(degrees)
        steps = max(1, math.ceil(abs(degrees) / TURN_STEP))
        start = group.rotate
        members = {item.name for item in group.items}
        members |= {n for n, i in self._stage.items() if self._follows(i, members)}
        for step in range(1, steps + 1):
            group.rotate = start + degrees * ease(step / steps)
            snap = self._recorder.snapshot(self._stage.values(), self._camera, self._last_snapshot(), members if step > 1 else None)
            snap.motions = {n: ("linear", {}) for n, r in snap.records.items() if r.stage in members}
            self._snapshots.append(snap)
            self._durations.append(duration / steps)

    def _duration(self, duration: float) -> float:
        if not self._snapshots:
            raise RuntimeError("record the opening scene with opening() before the first "
                               "event(seconds)")
        if isinstance(duration, bool) or not isinstance(duration, (int, float)) or \
                not 0 <= duration < float("inf"):
            raise ValueError(f"an event lasts a finite number of seconds ≥ 0, not {duration!r}")
        return self._soundtrack.attach(len(self._durations), float(duration))

    @staticmethod
    def _stagger(what: str, value: float, duration: float) -> float:
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not value >= 0:
            raise ValueError(f"{what} is a delay in seconds ≥ 0, not {value!r}")
        return float(value)

    def _last_snapshot(self) -> Snapshot | None:
        return self._snapshots[-1] if self._snapshots else None

    # What was recorded ------------------------------------------------------------------------

    @property
    def scenes(self) -> list[list[Shape]]:
        """The scenes as the engine draws them (a copy): the opening scene, then one per
        event, framed by the camera, with the invisible copies that let appearing and leaving
        items travel with it and each shape's own ``span`` and ``motion`` for its event."""
        return engine_scenes(copy.deepcopy(self._snapshots), self._width, self._height,
                             self._background)

    @property
    def cameras(self) -> list[Focus | None]:
        """The engine's cameras: all None, as the scenes come framed already."""
        return [None] * len(self._snapshots)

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

    def render(self, path: str | os.PathLike[str], fps: float = 30, scale: float = 1,
               mute: bool = False, burn_subtitles: bool = False) -> Path:
        """Renders the explanation to an H.264 video at ``path`` through ``ffmpeg``.

        ``scale`` multiplies the frame size: 2 renders 2560 × 1440 from a 1280 × 720
        explanation, 0.25 a quick 320 × 180 preview. Returns the path written. When the
        encoder fails, `ExportError` says what happened in plain words.

        Narration and sounds are mixed into an audio track (``mute`` leaves it out), and the
        subtitles go beside the video as OUT.srt and OUT.vtt and into it as a subtitle track,
        or, with ``burn_subtitles``, are drawn into the frames instead.

        The video is written under a temporary name next to ``path`` and takes its place only
        once complete: a failed or interrupted (Ctrl-C) render leaves an earlier file untouched.
        """
        return render_video(self, path, fps, scale, mute, burn_subtitles)

    def show(self, scale: float = PREVIEW_SCALE, fps: float = PREVIEW_FPS,
             mute: bool = False) -> Preview:
        """A small rendering to watch in a notebook: as a cell's last line it plays inline,
        with its sound (unless ``mute``) and subtitles.

        The video is embedded in the page, so keep ``scale`` and ``fps`` low; `render` makes
        the real thing.
        """
        return preview(self, scale, fps, mute)

    def _repr_html_(self) -> str:
        return preview_html(self)

    def still(self, seconds: float, path: str | os.PathLike[str], scale: float = 1) -> Path:
        """Writes the frame at ``seconds`` into the video as a PNG at ``path``; returns it.

        Like `render`, it writes a temporary file and moves it into place once complete."""
        return render_still(self, seconds, path, scale)
