"""Narration, sound and subtitles: what `Explanation.say`, `sound` and `subtitle` queue onto
the next event, and how the recorded events time it.

A spoken line is synthesised (or its recorded take measured) when `say` is called, so the
event it joins knows how long it must last: at least its lines' speech, each followed by a
short pause. Within an event the lines follow one another from its start; the last cue ends
with the event. Everything is timed from the recorded durations, so cues meet the events
exactly, stretched ones included.
"""
from __future__ import annotations

import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Sequence

from . import speech
from .audio import Clip, Mixdown, length_of
from .blame import caller, warn
from .item import Shape
from .output import positive
from .progress import video_length
from .subtitles import Cue, Fits, burnt, cues_of, fitting, short_enough

# Silence after each spoken line before the next one, or the event's end.
PAUSE = 0.4


@dataclass(frozen=True)
class Line:
    """One cue's words and, unless it is a subtitle only, its speech."""

    text: str
    spoken: bool
    audio: Path | None = None  # None for a subtitle, or when espeak-ng is missing
    length: float = 0.0  # seconds of speech
    spot: tuple[str, int] = ("<unknown>", 0)  # the author's line that said it


@dataclass(frozen=True)
class Sound:
    path: str
    volume: float
    at: float | None  # seconds into the video; None: the start of the event it joined


@dataclass
class Event:
    """What one recording call carries: its first duration's index, its lines and sounds."""

    first: int
    lines: list[Line] = field(default_factory=list)
    sounds: list[Sound] = field(default_factory=list)


def _words(what: str, text: object) -> str:
    if not isinstance(text, str):
        raise TypeError(f"{what}() takes the words as a str, not {type(text).__name__}")
    words = " ".join(text.split())
    if not words:
        raise ValueError(f"{what}() needs words — {what}({text!r}) has none")
    return words


def _path(path: str | os.PathLike[str]) -> str:
    if not isinstance(path, (str, os.PathLike)) or not isinstance(os.fspath(path), str):
        raise TypeError(f"a sound file is named by a str or a path, not {path!r}")
    return os.fspath(path)


class Soundtrack:
    """The lines and sounds of one explanation, by event."""

    def __init__(self, language: str, rate: float) -> None:
        if not isinstance(language, str) or not language.strip():
            raise TypeError(f"language names an espeak-ng voice such as 'en', 'de' or 'cmn', "
                            f"not {language!r}")
        self.voice = language.strip()
        self.rate = speech.rate_of(rate)
        self._events: list[Event] = []
        self._next = Event(0)

    def say(self, text: object, voice: str | None, audio: str | os.PathLike[str] | None) -> None:
        words = _words("say", text)
        spot = caller()
        if audio is not None:
            length = length_of(_path(audio))
            self._next.lines.append(Line(words, True, Path(_path(audio)).absolute(), length,
                                         spot))
            return
        if voice is not None and (not isinstance(voice, str) or not voice.strip()):
            raise TypeError(f"voice names an espeak-ng voice such as 'en-us' or 'de', not "
                            f"{voice!r}")
        voice = self.voice if voice is None else voice.strip()
        if (problem := speech.unspoken(words, voice)) is not None:
            warn(problem)
        try:
            wav = speech.synthesize(words, voice, self.rate)
        except FileNotFoundError:
            # The video can still be made without the voice (--mute): time it by a guess.
            self._next.lines.append(Line(words, True, None,
                                         speech.guessed_length(words, self.rate), spot))
            return
        self._next.lines.append(Line(words, True, wav, speech.wav_length(wav), spot))

    def subtitle(self, text: object) -> None:
        self._next.lines.append(Line(_words("subtitle", text), False, spot=caller()))

    def sound(self, path: str | os.PathLike[str], at: float | None, volume: float) -> None:
        volume = float(volume) if volume == 0 else positive("volume", volume)
        at = None if at is None else float(at) if at == 0 else positive("at", at)
        length_of(_path(path))  # refused here, on the author's line, when ffmpeg cannot read it
        sound = Sound(os.path.abspath(_path(path)), volume, at)
        if sound.at is None:
            self._next.sounds.append(sound)
        else:
            self._events.append(Event(-1, sounds=[sound]))

    def attach(self, first: int, seconds: float) -> float:
        """Gives what was queued to the event being recorded, whose first duration has index
        ``first`` and which asked for ``seconds``; returns how long it lasts."""
        event, self._next = self._next, Event(0)
        event.first = first
        self._events.append(event)
        return max(seconds, sum(line.length + PAUSE for line in event.lines if line.spoken))

    @property
    def audible(self) -> bool:
        """Whether any recorded event speaks or plays a sound."""
        return any(e.sounds or any(line.spoken for line in e.lines) for e in self._events)

    def _timed(self, durations: Sequence[float]) -> list[tuple[Event, float, float]]:
        """Each event with lines or sounds, with its start and end in seconds."""
        times = [0.0]
        for seconds in durations:
            times.append(times[-1] + max(seconds, 0.0))
        recorded = [e for e in self._events if e.first >= 0]
        ends = [e.first for e in recorded[1:]] + [len(durations)]
        return [(e, times[e.first], times[end]) for e, end in zip(recorded, ends)
                if e.lines or e.sounds]

    def _placed(self, event: Event, start: float, end: float) -> list[tuple[Line, float, float]]:
        """The event's lines one after another from its start: spoken ones for their speech
        and a pause, subtitles for the time they would take to say, shortened to fit."""
        spoken = sum(line.length + PAUSE for line in event.lines if line.spoken)
        reading = {id(line): speech.guessed_length(line.text, self.rate) + PAUSE
                   for line in event.lines if not line.spoken}
        room = max(end - start - spoken, 0.0)
        fit = min(1.0, room / sum(reading.values())) if reading else 1.0
        placed, at = [], start
        for k, line in enumerate(event.lines):
            step = line.length + PAUSE if line.spoken else reading[id(line)] * fit
            until = end if k == len(event.lines) - 1 else min(at + step, end)
            placed.append((line, at, until))
            at = until
        return placed

    def cues(self, durations: Sequence[float], fits: Fits = short_enough) -> list[Cue]:
        return [cue for event, start, end in self._timed(durations)
                for line, begin, until in self._placed(event, start, end)
                for cue in cues_of(line.text, begin, until, fits)]

    def burnt(self, scenes: list[list[Shape]], durations: Sequence[float], width: float,
              height: float) -> list[list[Shape]]:
        """The engine's ``scenes`` with the cues drawn in, wrapped to the frame's width."""
        return burnt(scenes, self.cues(durations, fitting(width, height)), durations, width,
                     height)

    def mixdown(self, durations: Sequence[float], fps: float, mute: bool = False,
                burnt: bool = False) -> Mixdown:
        """What a render at ``fps`` adds to its frames. Raises when a line must be spoken and
        espeak-ng is missing, before any frame is drawn."""
        length = video_length(durations, fps)
        for line in self._next.lines:
            file, number = line.spot
            warn_at = f"{os.path.basename(file)}:{number}"
            warn(f"{line.text!r} ({warn_at}) is never shown: no event was recorded after it — "
                 "record one with event(seconds)")
        clips: list[Clip] = []
        if not mute:
            for event, start, end in self._timed(durations):
                for line, begin, _ in self._placed(event, start, end):
                    if line.spoken and line.audio is None:
                        raise FileNotFoundError(speech.MISSING)
                    if line.audio is not None:
                        clips.append(Clip(str(line.audio), begin))
                clips += [Clip(s.path, start, s.volume) for s in event.sounds]
            clips += [Clip(s.path, s.at, s.volume) for e in self._events for s in e.sounds
                      if s.at is not None and s.at < length]
        return Mixdown(clips, self.cues(durations), length, burnt)
