"""Subtitles: spoken lines cut into cues of at most two lines, timed within their event, and
written as SubRip (.srt) and WebVTT (.vtt), or drawn into the frames.

A line's time is split between its cues in proportion to their characters: the voice spends
about the same time on every character, so each cue shows while its words are being said.

Drawn, each cue is lines of Morvanta's own text on a dark plate at the bottom of the frame,
wrapped to the frame's width. The engine changes an item once per event, over a window of it;
a window of no length switches the item at one moment. So a cue appears by entering its event
with such a window, and leaves the same way in a later event. A cue that begins and ends inside
one event cannot also leave there: it stays until that event ends, under the cues that follow
it, each drawn higher with a plate at least as large as everything still beneath it.
"""
from __future__ import annotations

import bisect
import math
from dataclasses import dataclass
from typing import Callable, Iterable, Sequence

from .bounds import text_size
from .item import Shape
from .kinds import Rect, Text

# Characters per subtitle line: what broadcasters allow, readable at a glance.
LINE_CHARACTERS = 42
# Lines per cue.
CUE_LINES = 2
# Drawn: text size, bottom margin and widest line, as fractions of the frame.
SIZE = 0.05
MARGIN = 0.04
WIDEST = 0.9
LEADING = 1.25  # line pitch, in text sizes
PADDING = 0.35  # around the lines, in text sizes
PLATE = "#141414"
# Above every layer an author can reach in practice; two layers per cue (plate, then lines).
LAYER = 2**30
NAME = "~caption"  # "~" is refused in authors' names, so these never collide with theirs

Fits = Callable[[str], bool]


@dataclass(frozen=True)
class Cue:
    """Text shown from ``start`` to ``end`` (seconds into the video), one entry per line."""

    start: float
    end: float
    lines: tuple[str, ...]


def short_enough(line: str) -> bool:
    return len(line) <= LINE_CHARACTERS


def wrapped(text: str, fits: Fits = short_enough) -> list[str]:
    """``text`` in lines that each fit, broken between words; a word that fits no line by
    itself (a long name, or writing without spaces such as Chinese) is broken where it must."""
    lines: list[str] = []
    current = ""
    for word in text.split():
        candidate = f"{current} {word}" if current else word
        if fits(candidate):
            current = candidate
            continue
        if current:
            lines.append(current)
        while len(word) > 1 and not fits(word):
            cut = max((k for k in range(1, len(word)) if fits(word[:k])), default=1)
            lines.append(word[:cut])
            word = word[cut:]
        current = word
    if current:
        lines.append(current)
    return lines


def _balanced(lines: list[str], fits: Fits) -> tuple[str, ...]:
    """Two lines broken where the longer of them is shortest (a cue reads better than a long
    line over a stub); a single line as it is."""
    if len(lines) < 2:
        return tuple(lines)
    words = " ".join(lines).split(" ")
    splits = [(" ".join(words[:k]), " ".join(words[k:])) for k in range(1, len(words))]
    return min((s for s in splits if fits(s[0]) and fits(s[1])), default=tuple(lines),
               key=lambda s: max(len(s[0]), len(s[1])))


def pieces(text: str, fits: Fits = short_enough) -> list[tuple[str, ...]]:
    """The cues' lines for ``text``: its wrapped lines, two at a time, balanced."""
    lines = wrapped(text, fits)
    return [_balanced(lines[k:k + CUE_LINES], fits) for k in range(0, len(lines), CUE_LINES)]


def cues_of(text: str, start: float, end: float, fits: Fits = short_enough) -> list[Cue]:
    """``text`` shown from ``start`` to ``end``, as consecutive cues that meet exactly."""
    parts = pieces(text, fits)
    weights = [sum(len(line) for line in part) for part in parts]
    total = sum(weights)
    cues, done = [], 0
    for part, weight in zip(parts, weights):
        begin = start + (end - start) * done / total
        done += weight
        cues.append(Cue(begin, end if done == total else start + (end - start) * done / total,
                        part))
    return cues


def _stamp(seconds: float, decimal: str) -> str:
    """hh:mm:ss,mmm (SubRip) or hh:mm:ss.mmm (WebVTT), rounded to the millisecond."""
    total = max(0, math.floor(seconds * 1000 + 0.5))
    hours, rest = divmod(total, 3_600_000)
    minutes, rest = divmod(rest, 60_000)
    whole, millis = divmod(rest, 1000)
    return f"{hours:02d}:{minutes:02d}:{whole:02d}{decimal}{millis:03d}"


def _shown(cues: Iterable[Cue]) -> list[Cue]:
    # Rounded to the millisecond a very short cue can vanish; players skip such cues anyway.
    return [c for c in cues if _stamp(c.end, ".") > _stamp(c.start, ".")]


def srt(cues: Sequence[Cue]) -> str:
    """SubRip: numbered cues, comma before the milliseconds, a blank line after each."""
    return "".join(f"{number}\n{_stamp(c.start, ',')} --> {_stamp(c.end, ',')}\n"
                   + "\n".join(c.lines) + "\n\n"
                   for number, c in enumerate(_shown(cues), start=1))


def _vtt_text(line: str) -> str:
    # Cue text is markup: these three must be written as references ("-->" is then harmless).
    return line.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def vtt(cues: Sequence[Cue]) -> str:
    """WebVTT: the header, then cues with a dot before the milliseconds."""
    return "WEBVTT\n\n" + "".join(
        f"{_stamp(c.start, '.')} --> {_stamp(c.end, '.')}\n"
        + "\n".join(_vtt_text(line) for line in c.lines) + "\n\n"
        for c in _shown(cues))


# Drawn into the frames ------------------------------------------------------------------------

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
