"""From recorded snapshots to the engine's scenes.

The engine matches items by name between two scenes, fades in what only the later one has and
fades out what only the earlier one has, in place. Two consequences are mended here:

- an item that appears or leaves while the camera moves would sit still in frame coordinates
  while everything else travels; so every such item is also recorded, invisible, in the
  neighbouring scene, framed by that scene's camera, and travels with the rest;
- an item whose content changes is two engine items (old and new name) that would crossfade
  over the whole event; when it stays in place the old one fades out and then the new one in,
  each alone on screen, and when it moves both travel together.
"""
from __future__ import annotations

from dataclasses import dataclass, field
from typing import Any

from ._morvanta import ease
from .bounds import text_size
from .camera import Camera, map_flat, map_shape, view_of
from .item import Shape

Span = tuple[float, float]
Motion = tuple[str, dict[str, float]]

# A changed content fades out over the first window and the new one in after it.
FADE_OUT: Span = (0.0, 0.35)
FADE_IN: Span = (0.35, 0.7)
# Moving, the old content is gone within this window; the new one travels the whole event.
FADE_OUT_MOVING: Span = (0.0, 0.25)
# Framed placements closer than this (scene units) count as the same place.
SAME_PLACE = 0.5
_PLACES = ("x", "y", "x2", "y2")
_SIZES = ("w", "h", "r", "size")
# Kinds the engine draws on along their outline.
DRAWN_KINDS = frozenset({"rect", "circle", "line", "polygon", "curve", "arc"})


@dataclass
class Record:
    """One engine shape of one snapshot, with the stage item it draws."""

    shape: Shape  # unframed; shape["item"] is the recorded name
    stage: str  # the stage item's name: what cameras and authors call it
    part: str  # the item's part: the name before any content generation


@dataclass
class Snapshot:
    records: dict[str, Record]
    camera: Camera | None = None
    # Per recorded name, for the event into this snapshot only.
    spans: dict[str, Span] = field(default_factory=dict)
    motions: dict[str, Motion] = field(default_factory=dict)
    # New content's recorded name -> the old content's, for content changed by that event.
    replaced: dict[str, str] = field(default_factory=dict)
    # Recorded names drawn on from nothing, and the points (flat, stage units) items travel
    # through, in the event into this snapshot.
    created: set[str] = field(default_factory=set)
    alongs: dict[str, list[float]] = field(default_factory=dict)

    def held(self) -> Snapshot:
        """The same picture again, with nothing of its own for the event into it."""
        return Snapshot(dict(self.records), self.camera)


def _same_place(a: Shape, b: Shape) -> bool:
    if a["kind"] == "text" and all(abs(a[key] - b[key]) < SAME_PLACE for key in ("y", "size")):
        # A line of text keeps its place when its centre or either end stays put: the end it
        # is anchored at holds while the words change width.
        wa, wb = text_size(a["text"], a["size"])[0] / 2, text_size(b["text"], b["size"])[0] / 2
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


def unseen(shape: Shape) -> Shape:
    return dict(shape, opacity=0.0)


def undrawn(shape: Shape) -> Shape:
    """The shape with nothing of it drawn yet: outlines not begun, formulas and drawings not
    revealed; other kinds are only invisible."""
    if shape["kind"] in DRAWN_KINDS:
        return dict(shape, trace=0.0)
    if shape["kind"] in ("formula", "svg"):
        return dict(shape, r=0.0)
    return unseen(shape)


def _showing(place: Shape, content: Shape, name: str) -> Shape:
    """`place` showing the content of `content` under `name`, invisible."""
    if place["kind"] != content["kind"]:
        return dict(content, item=name, opacity=0.0)
    return dict(place, item=name, text=content["text"], opacity=0.0)


def engine_scenes(snapshots: list[Snapshot], width: float, height: float) -> list[list[Shape]]:
    """The framed scenes the engine draws, ghosts and per-event keys included."""
    views = [view_of(s.camera, {n: r.shape for n, r in s.records.items()},
                     {n: r.stage for n, r in s.records.items()}, width, height)
             for s in snapshots]

    def framed(i: int, record: Record) -> Shape:
        camera = snapshots[i].camera
        if camera is not None and camera.is_fixed(record.stage):
            return dict(record.shape)
        return map_shape(record.shape, views[i])

    real = [{n: framed(i, r) for n, r in s.records.items()} for i, s in enumerate(snapshots)]
    ghosts: list[dict[str, Shape]] = [{} for _ in snapshots]
    extra: list[dict[str, dict[str, Any]]] = [{} for _ in snapshots]
    for i, snap in enumerate(snapshots):
        for name, span in snap.spans.items():
            extra[i].setdefault(name, {})["span"] = span
        for name, motion in snap.motions.items():
            extra[i].setdefault(name, {})["motion"] = motion
        for name, points in snap.alongs.items():
            fixed = snap.camera is not None and snap.camera.is_fixed(snap.records[name].stage)
            extra[i].setdefault(name, {})["along"] = points if fixed else map_flat(points, views[i])
        if i == 0:
            continue
        before = snapshots[i - 1]
        for name, record in snap.records.items():  # entering: invisible in the scene before
            if name not in before.records and name not in snap.replaced:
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
            if new in snap.spans:
                ghosts[i - 1].setdefault(new, _showing(was, now, new))
                ghosts[i].setdefault(old, _showing(now, was, old))
            elif _same_place(was, now):
                # In place: the old content fades out, then the new one in, each alone and
                # each where it stands.
                ghosts[i - 1].setdefault(new, _showing(now, now, new))
                ghosts[i].setdefault(old, _showing(was, was, old))
                extra[i].setdefault(old, {})["span"] = FADE_OUT
                extra[i].setdefault(new, {})["span"] = FADE_IN
            else:
                # Moving: the old content leaves quickly, travelling (linearly, close to the
                # eased path over so short a window) to where the item is by then; the new one
                # travels the whole event with the rest.
                ghosts[i - 1].setdefault(new, _showing(was, now, new))
                ghosts[i].setdefault(old, _showing(_part_way(was, now, FADE_OUT_MOVING[1]), was, old))
                extra[i].setdefault(old, {}).update(span=FADE_OUT_MOVING, motion=("linear", {}))
    scenes = []
    for i in range(len(snapshots)):
        scene = list(real[i].values())
        scene += [g for n, g in ghosts[i].items() if n not in real[i]]
        for shape in scene:
            shape.update(extra[i].get(shape["item"], {}))
        scenes.append(scene)
    return scenes
