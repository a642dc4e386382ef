"""Subtitles drawn into the frames: each cue as lines of Morvanta's own text on a dark plate at
the bottom of the frame, wrapped to the frame's width.

The engine changes an item once per event, over a window of it; a window of no length switches
the item at one moment. So a cue appears by entering its event with such a window, and leaves
the same way in a later event. A cue that begins and ends inside one event cannot also leave
there: it stays until that event ends, under the cues that follow it, each drawn higher with a
plate at least as large as everything still beneath it.
"""
from __future__ import annotations

import bisect
from typing import Sequence

from .bounds import text_size
from .item import Shape
from .kinds import Rect, Text
from .subtitles import Cue, Fits, short_enough

# Text size, bottom margin and widest line, as fractions of the frame.
SIZE = 0.05
MARGIN = 0.04
WIDEST = 0.9
LEADING = 1.25  # line pitch, in text sizes
PADDING = 0.35  # around the lines, in text sizes
PLATE = "#141414"
# Above every layer an author can reach in practice; two layers per cue (plate, then lines).
LAYER = 2**30
NAME = "~caption"  # "~" is refused in authors' names, so these never collide with theirs


def fitting(width: float, height: float) -> Fits:
    """Whether a line fits the frame: a subtitle line's characters, at most 90 % of its width."""
    size = SIZE * height
    return lambda line: short_enough(line) and text_size(line, size)[0] <= WIDEST * width


def _moment(times: Sequence[float], t: float) -> tuple[int, float] | None:
    """(event index from 1, fraction of it) at ``t``; an event boundary belongs to the later
    event, cuts (events of no length) to none; None from the end on."""
    k = bisect.bisect_right(times, t)  # past every boundary at t, so past the cuts there too
    if k >= len(times):
        return None
    return k, (t - times[k - 1]) / (times[k] - times[k - 1])


def _shapes(k: int, cue: Cue, plate: tuple[float, float], width: float,
            height: float) -> list[Shape]:
    size = SIZE * height
    bottom = height * (1 - MARGIN)
    w, h = plate
    plate = Rect("plate", x=width / 2, y=bottom - h / 2, w=w, h=h, r=size * 0.25, color=PLATE,
                 layer=LAYER + 2 * k)
    first = bottom - size * PADDING - size * LEADING * (len(cue.lines) - 0.5)
    lines = [Text("line", line, x=width / 2, y=first + size * LEADING * i, size=size,
                  color="white", layer=LAYER + 2 * k + 1) for i, line in enumerate(cue.lines)]
    return [dict(plate.shape(), item=f"{NAME}{k}")] + [
        dict(line.shape(), item=f"{NAME}{k}.{i}") for i, line in enumerate(lines)]


def burnt(scenes: list[list[Shape]], cues: Sequence[Cue], durations: Sequence[float],
          width: float, height: float) -> list[list[Shape]]:
    """``scenes`` (framed, as the engine draws them) with the cues drawn in."""
    times = [0.0]
    for seconds in durations:
        times.append(times[-1] + max(seconds, 0.0))
    out = [list(scene) for scene in scenes]
    size = SIZE * height
    below: list[tuple[int, tuple[float, float]]] = []  # cues still drawn: (last scene, plate)
    for k, cue in enumerate(cues):
        enter = (0, 0.0) if cue.start <= 0 else _moment(times, cue.start)
        if enter is None:
            continue
        leave = _moment(times, cue.end)
        if leave is not None and leave[0] <= enter[0]:
            leave = (enter[0] + 1, 0.0) if enter[0] + 1 < len(times) else None
        last = len(scenes) - 1 if leave is None else leave[0] - 1
        wide = max(text_size(line, size)[0] for line in cue.lines) + 2 * PADDING * size
        tall = len(cue.lines) * LEADING * size + 2 * PADDING * size
        below = [(until, p) for until, p in below if until >= enter[0]]
        plate = (max([wide] + [p[0] for _, p in below]), max([tall] + [p[1] for _, p in below]))
        below.append((last, plate))
        shapes = _shapes(k, cue, plate, width, height)
        for scene in range(enter[0], last + 1):
            keys = {"span": (enter[1], enter[1])} if scene == enter[0] and scene > 0 else {}
            out[scene] += [dict(shape, **keys) for shape in shapes]
        if leave is not None:
            out[leave[0]] += [dict(shape, opacity=0.0, span=(leave[1], leave[1]))
                              for shape in shapes]
    return out
