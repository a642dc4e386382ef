"""Subtitles: spoken lines cut into cues of at most two lines, timed within their event, and
written as SubRip (.srt) and WebVTT (.vtt).

A line's time is split between its cues in proportion to their characters: the voice spends
about the same time on every character, so each cue shows while its words are being said.
"""
from __future__ import annotations

import math
from dataclasses import dataclass
from typing import Callable, Iterable, Sequence

# Characters per subtitle line: what broadcasters allow, readable at a glance.
LINE_CHARACTERS = 42
# Lines per cue.
CUE_LINES = 2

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
