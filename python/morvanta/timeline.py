"""Recording the stage as snapshots, and from recorded snapshots to the engine's scenes.

The engine matches items by name between two scenes, fades in what only the later one has and
fades out what only the earlier one has, in place. Two consequences are mended here:

- an item that appears or leaves while the camera moves would sit still in frame coordinates
  while everything else travels; so every such item is also recorded, invisible, in the
  neighbouring scene, framed by that scene's camera, and travels with the rest;
- an item whose content changes is two engine items (old and new name) that would crossfade
  over the whole event; when it stays in place the old one fades out and then the new one in,
  each alone on screen, and when it moves both travel together. A formula that morphs keeps its
  one name instead, and the engine's `morph` key turns its old glyphs into the new ones.
"""
from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any, Iterable, Mapping

from . import _morvanta
from ._morvanta import ease
from .bounds import shape_text_size
from .camera import Camera, clear_of_zoom, map_flat, map_motion, map_shape, view_of
from .compose import Label
from .item import GENERATION_MARK, Item, Shape, blank_shape
from .kinds import KIND_TABLE

Span = tuple[float, float]
Motion = tuple[str, dict[str, float]]
Morph = tuple[str, list[list[int]]]

MOTION_PATHS = ("straight", "linear", "fall", "lift_carry_drop")
# The parameters each motion path reads.
PATH_PARAMS = {"straight": (), "linear": (), "fall": (), "lift_carry_drop": ("clearance",)}

# A changed content fades out over the first window and the new one in after it.
FADE_OUT: Span = (0.0, 0.35)
FADE_IN: Span = (0.35, 0.7)
# Moving, the old content is gone within this window; the new one travels the whole event.
FADE_OUT_MOVING: Span = (0.0, 0.25)
# Framed placements closer than this (scene units) count as the same place.
SAME_PLACE = 0.5
_PLACES = ("x", "y", "x2", "y2")
_SIZES = ("w", "h", "r", "size")


@dataclass
class Record:
    """One engine shape of one snapshot, with the stage item it draws."""

    shape: Shape  # unframed; shape["item"] is the recorded name
    stage: str  # the stage item's name: what cameras and authors call it
    part: str  # the item's part: the name before any content generation
    anchors: tuple[str, ...] = ()  # the stage items it is placed from (a label's, an arrow's)


@dataclass
class Snapshot:
    records: dict[str, Record]
    camera: Camera | None = None
    # Per recorded name, for the event into this snapshot only.
    spans: dict[str, Span] = field(default_factory=dict)
    motions: dict[str, Motion] = field(default_factory=dict)
    end_motions: dict[str, Motion] = field(default_factory=dict)  # a line's (x2, y2)
    # New content's recorded name -> the old content's, for content changed by that event.
    replaced: dict[str, str] = field(default_factory=dict)
    # Recorded names drawn on from nothing, and the points (flat, stage units) items travel
    # through, in the event into this snapshot.
    created: set[str] = field(default_factory=set)
    alongs: dict[str, list[float]] = field(default_factory=dict)
    # Formulas that morph into this snapshot: recorded name -> (source item, glyph pairs).
    morphs: dict[str, Morph] = field(default_factory=dict)

    def held(self) -> Snapshot:
        """The same picture again, with nothing of its own for the event into it."""
        return Snapshot(dict(self.records), self.camera)


def _same_place(a: Shape, b: Shape) -> bool:
    if KIND_TABLE[a["kind"]].content == "words" and all(abs(a[key] - b[key]) < SAME_PLACE for key in ("y", "size")):
        # A line of text keeps its place when its centre or either end stays put: the end it
        # is anchored at holds while the words change width.
        wa, wb = shape_text_size(a)[0] / 2, shape_text_size(b)[0] / 2
        return any(abs((a["x"] + k * wa) - (b["x"] + k * wb)) < SAME_PLACE for k in (-1, 0, 1))
    return all(abs(a[key] - b[key]) < SAME_PLACE for key in ("x", "y", "w", "h", "size"))


def _part_way(a: Shape, b: Shape, t: float) -> Shape:
    """Where the engine draws a shape travelling from a to b at progress t: places eased
    (the default path), sizes linear."""
    e = ease(t)
    out = dict(b)
    for key in _PLACES:
        out[key] = a[key] + (b[key] - a[key]) * e
    for key in _SIZES:
        out[key] = a[key] + (b[key] - a[key]) * t
    if len(a["points"]) == len(b["points"]):
        out["points"] = [p + (q - p) * e for p, q in zip(a["points"], b["points"])]
    return out


def _within(span: Span, window: Span) -> Span:
    """`window`, a part of a whole event, as that part of `span`."""
    start, end = span
    return start + (end - start) * window[0], start + (end - start) * window[1]


def unseen(shape: Shape) -> Shape:
    return dict(shape, opacity=0.0)


def undrawn(shape: Shape) -> Shape:
    """The shape with nothing of it drawn yet: outlines not begun, formulas and drawings not
    revealed; other kinds are only invisible."""
    fields = KIND_TABLE[shape["kind"]]
    if fields.outlined:
        return dict(shape, trace=0.0)
    if fields.draw_width:
        return dict(shape, r=0.0)
    return unseen(shape)


def _showing(place: Shape, content: Shape, name: str) -> Shape:
    """`place` showing the content of `content` under `name`, invisible."""
    if place["kind"] != content["kind"]:
        return dict(content, item=name, opacity=0.0)
    return dict(place, item=name, text=content["text"], opacity=0.0)


def engine_scenes(snapshots: list[Snapshot], width: float, height: float,
                  background: str = "black") -> list[list[Shape]]:
    """The framed scenes the engine draws, ghosts and per-event keys included, on a stage of
    the `background` colour."""
    views = [view_of(s.camera, {n: r.shape for n, r in s.records.items()},
                     {n: r.stage for n, r in s.records.items()},
                     {n: r.anchors for n, r in s.records.items()}, width, height)
             for s in snapshots]

    def fixed(i: int, record: Record) -> bool:
        camera = snapshots[i].camera
        return camera is not None and camera.is_fixed(record.stage, record.anchors)

    def framed(i: int, record: Record) -> Shape:
        return dict(record.shape) if fixed(i, record) else map_shape(record.shape, views[i])

    real = [{n: framed(i, r) for n, r in s.records.items()} for i, s in enumerate(snapshots)]
    backdrops = [clear_of_zoom(s.camera, real[i], {n for n, r in s.records.items() if fixed(i, r)},
                               width, height, background) for i, s in enumerate(snapshots)]
    ghosts: list[dict[str, Shape]] = [{} for _ in snapshots]
    extra: list[dict[str, dict[str, Any]]] = [{} for _ in snapshots]
    for i, snap in enumerate(snapshots):
        for name, span in snap.spans.items():
            extra[i].setdefault(name, {})["span"] = span
        for key, motions in (("motion", snap.motions), ("end_motion", snap.end_motions)):
            for name, motion in motions.items():
                kept = name in snap.records and fixed(i, snap.records[name])
                extra[i].setdefault(name, {})[key] = motion if kept else map_motion(motion, views[i])
        for name, points in snap.alongs.items():
            kept = fixed(i, snap.records[name])
            extra[i].setdefault(name, {})["along"] = points if kept else map_flat(points, views[i])
        for name, morph in snap.morphs.items():
            extra[i].setdefault(name, {})["morph"] = morph
        if i == 0:
            continue
        before = snapshots[i - 1]
        for name, record in snap.records.items():  # entering: invisible in the scene before
            # (not one that starts from another formula's glyphs: the engine morphs only an
            # item that enters)
            if name not in before.records and name not in snap.replaced and \
                    not snap.morphs.get(name, ("", []))[0]:
                ghost = undrawn if name in snap.created else unseen
                ghosts[i - 1].setdefault(name, ghost(framed(i - 1, record)))
        for name, record in before.records.items():  # leaving: invisible in the scene after
            if name not in snap.records and name not in snap.replaced.values():
                ghosts[i].setdefault(name, dict(framed(i, record), opacity=0.0))
        for new, old in snap.replaced.items():
            was, now = real[i - 1][old], real[i][new]
            if was["kind"] != now["kind"]:
                ghosts[i - 1].setdefault(new, _showing(now, now, new))
                ghosts[i].setdefault(old, _showing(was, was, old))
                continue
            span = snap.spans.get(new, (0.0, 1.0))
            if _same_place(was, now):
                # In place: the old content fades out, then the new one in, each alone and
                # each where it stands, within the item's own part of the event.
                ghosts[i - 1].setdefault(new, _showing(now, now, new))
                ghosts[i].setdefault(old, _showing(was, was, old))
                extra[i].setdefault(old, {})["span"] = _within(span, FADE_OUT)
                extra[i].setdefault(new, {})["span"] = _within(span, FADE_IN)
            elif new in snap.spans:
                # Both travel in the item's part of the event, the old content fading out.
                ghosts[i - 1].setdefault(new, _showing(was, now, new))
                ghosts[i].setdefault(old, _showing(now, was, old))
                extra[i].setdefault(old, {})["span"] = span
            else:
                # Moving: the old content leaves quickly, travelling (linearly, close to the
                # eased path over so short a window) to where the item is by then; the new one
                # travels the whole event with the rest.
                ghosts[i - 1].setdefault(new, _showing(was, now, new))
                ghosts[i].setdefault(old, _showing(_part_way(was, now, FADE_OUT_MOVING[1]), was, old))
                extra[i].setdefault(old, {}).update(span=FADE_OUT_MOVING, motion=("linear", {}))
    for i in range(1, len(snapshots)):
        # A backdrop is there at once when the zoom starts and until it has ended.
        for name, backdrop in backdrops[i].items():
            if name not in backdrops[i - 1]:
                ghosts[i - 1].setdefault(name, dict(backdrop, opacity=0.0))
                extra[i].setdefault(name, {})["span"] = (0.0, 0.0)
        for name, backdrop in backdrops[i - 1].items():
            if name not in backdrops[i]:
                ghosts[i].setdefault(name, dict(backdrop, opacity=0.0))
                extra[i].setdefault(name, {})["span"] = (1.0, 1.0)
    stage = _stage(width, height, background)
    scenes = []
    for i in range(len(snapshots)):
        scene = [dict(s) for s in stage] + list(real[i].values()) + list(backdrops[i].values())
        scene += [g for n, g in ghosts[i].items() if n not in real[i] and n not in backdrops[i]]
        for shape in scene:
            shape.update(extra[i].get(shape["item"], {}))
            if shape["kind"] == "formula":
                shape["own_colors"] = True  # glyphs keep the colours their LaTeX asks for
        scenes.append(scene)
    return scenes


# The name and layer of the stage's own backdrop, below everything an author can put there.
STAGE = "~stage"
STAGE_LAYER = -2**31


def _stage(width: float, height: float, background: str) -> list[Shape]:
    """What draws a stage of another colour than the engine's black: a full-frame backdrop."""
    if background == "black":
        return []
    backdrop = blank_shape(STAGE, "rect")
    backdrop.update(x=width / 2, y=height / 2, w=width + 2, h=height + 2, color=background,
                    edge=background, layer=STAGE_LAYER)
    return [backdrop]


def checked_motion(path: str, params: Mapping[str, object]) -> Motion:
    """A checked (path, params) pair: known path, numeric parameters that path reads."""
    if path not in MOTION_PATHS:
        raise ValueError(f"unknown motion path {path!r} — use "
                         f"{', '.join(repr(p) for p in MOTION_PATHS)}")
    values = {}
    for key, value in params.items():
        if key not in PATH_PARAMS[path]:
            takes = PATH_PARAMS[path]
            raise TypeError(f"motion path {path!r} takes "
                            f"{'only ' + ', '.join(map(repr, takes)) if takes else 'no parameters'}"
                            f", not {key!r}")
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise TypeError(f"motion parameter {key!r} must be a number, not "
                            f"{type(value).__name__}")
        values[key] = float(value)
    return path, values


def checked_span(owner: str, value: object) -> Span:
    try:
        start, end = (float(v) for v in value)  # type: ignore[union-attr]
    except (TypeError, ValueError):
        raise TypeError(f"{owner} must be a pair (start, end) of fractions of the event, not "
                        f"{value!r}") from None
    if not 0 <= start <= end <= 1:
        raise ValueError(f"{owner} is ({start:g}, {end:g}) — give fractions of the event with "
                         "0 ≤ start ≤ end ≤ 1, e.g. (0, 0.5) for its first half")
    return start, end


def stagger_spans(snap: Snapshot, batches: list[list[str]], stagger: float,
                   duration: float) -> None:
    """One window per batch, each starting `stagger` seconds after the one before, all of
    one length and the last ending with the event."""
    if len(batches) < 2 or duration <= 0:
        return
    step = stagger / duration
    length = 1.0 - step * (len(batches) - 1)
    if length <= 0.05:
        raise ValueError(f"{len(batches)} items {stagger:g} s apart do not fit in an event "
                         f"of {duration:g} s — shorten the stagger to at most "
                         f"{duration * 0.95 / (len(batches) - 1):.3g} s or lengthen the event")
    for k, batch in enumerate(batches):
        for name in batch:
            snap.spans.setdefault(name, (k * step, k * step + length))


def appearing(snap: Snapshot, before: Snapshot, stage: Mapping[str, Item]) -> list[list[str]]:
    """The recorded names that come into view in the event into `snap` (new, or visible again
    after opacity 0), one batch per stage item in stage order; a label joins its item's batch."""
    batches: dict[str, list[str]] = {}
    for name, record in snap.records.items():
        was = before.records.get(name)
        if name in snap.replaced or record.shape["opacity"] <= 0:
            continue
        if was is None or was.shape["opacity"] <= 0:
            item = stage.get(record.stage)
            owner = item.on.name if isinstance(item, Label) else record.stage
            batches.setdefault(owner, []).append(name)
    return list(batches.values())


def owner_in(record: Record, stage: Mapping[str, Item], by_stage: Mapping[str, Any]) -> str | None:
    """The stage name under which `by_stage` holds a value for the record: its item's, or that
    of the item a label follows; None when neither has one."""
    item = stage.get(record.stage)
    owner = record.stage
    if owner not in by_stage and isinstance(item, Label):
        owner = item.on.name
    return owner if owner in by_stage else None


def by_hand_morphs(snap: Snapshot, before: Snapshot, asked: Mapping[str, Morph]) -> None:
    """Morphs asked for by name (stage formula -> (source formula or "", glyph pairs)), for the
    event into `snap`: a changed formula takes its pairs; an entering one names the source's
    recorded formula in `before`."""
    for stage, (source, pairs) in asked.items():
        for name, record in snap.records.items():
            if record.stage != stage or record.shape["kind"] != "formula":
                continue
            if not source and name in snap.morphs:
                snap.morphs[name] = ("", pairs)
            elif source and name not in before.records:
                origin = [n for n, r in before.records.items()
                          if r.stage == source and r.shape["kind"] == "formula"]
                if origin:
                    snap.morphs[name] = (origin[0], pairs)


def apply_to_records(snap: Snapshot, stage: Mapping[str, Item], by_stage: Mapping[str, Any],
                     out: dict[str, Any]) -> None:
    """Gives each recorded shape the value of its item, or of the item it follows."""
    for name, record in snap.records.items():
        owner = owner_in(record, stage, by_stage)
        if owner is not None:
            out[name] = by_stage[owner]


class Recorder:
    """Names the recorded shapes. The engine shows an item's earlier content for a whole
    transition, so an item part whose content changes is recorded under a new name: the old
    one fades out while the new one fades in during the event."""

    def __init__(self) -> None:
        # Per item part: the content generation, and (kind, content, recorded name) last recorded.
        self._generation: dict[str, int] = {}
        self._last: dict[str, tuple[str, Any, str]] = {}

    def snapshot(self, items: Iterable[Item], camera: Camera | None, last: Snapshot | None,
                 fresh: set[str] | None = None, morph: bool = False) -> Snapshot:
        """The stage's `items` as records; with `fresh`, only those items are read again and
        the rest is held as in `last`. With `morph`, a formula that asks for it keeps its
        recorded name when its LaTeX changes, and is listed to morph."""
        records: dict[str, Record] = {}
        replaced: dict[str, str] = {}
        morphs: dict[str, Morph] = {}
        recorded: dict[str, tuple[str, Any, str]] = dict(self._last) if fresh is not None else {}
        for item in items:
            if fresh is not None and item.name not in fresh and last is not None:
                records.update({n: r for n, r in last.records.items() if r.stage == item.name})
                continue
            for suffix, shape in item.records():
                part = f"{item.name}{GENERATION_MARK}{suffix}" if suffix else item.name
                kind, content = shape["kind"], (shape["text"], shape.get("font"))
                generation = self._generation.get(part, 0)
                previous = self._last.get(part)
                if kind == "formula" and (previous is None or previous[1] != content):
                    # A formula measured before the render typesets this one in its run too.
                    _morvanta._internal._expect_formula(shape["text"])
                # The engine shows an item's earlier content for a whole transition; a new name
                # for new content lets the old fade out and the new fade in during this event.
                if previous is not None and previous[:2] != (kind, content):
                    if morph and kind == "formula" and getattr(item, "morph", False):
                        morphs[previous[2]] = ("", [])
                    else:
                        generation += 1
                        replaced[f"{part}{GENERATION_MARK}{generation}"] = previous[2]
                self._generation[part] = generation
                if generation:
                    shape["item"] = f"{part}{GENERATION_MARK}{generation}"
                else:
                    shape["item"] = part
                recorded[part] = (kind, content, shape["item"])
                records[shape["item"]] = Record(shape, item.name, part, item.anchors())
        self._last = recorded
        replaced = {new: old for new, old in replaced.items() if new in records}
        return Snapshot(records, camera, replaced=replaced, morphs=morphs)
