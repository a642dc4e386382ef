"""The command line's own lines around a render: what is about to be drawn (and, the first
time, how many formulas typst must typeset), then what was written. ffmpeg's statistics line
comes between them, on standard error."""
from __future__ import annotations

import math
import os
import struct
import tempfile
from pathlib import Path
from typing import TYPE_CHECKING, Sequence

from .item import Shape
from .kinds import KIND_TABLE

if TYPE_CHECKING:
    from .explanation import Explanation


def _f32(value: float) -> float:
    return struct.unpack("f", struct.pack("f", value))[0]


# Above this many frames the count is estimated: counting them one by one would take seconds.
_COUNTED = 1_000_000


def frame_count(durations: Sequence[float], fps: float) -> int:
    """How many frames the engine samples at ``fps`` (> 0): 0, one step, two steps, ... added
    up in single precision, as the engine does, until the last time, exactly the duration."""
    duration = 0.0
    for seconds in durations:
        if seconds > 0:
            duration = _f32(duration + _f32(seconds))
    step = _f32(1.0 / _f32(fps))
    if duration / step > _COUNTED:
        return math.ceil(duration / step) + 1
    count, t = 1, 0.0
    while t < duration:
        following = min(_f32(t + step), duration)
        if following <= t:  # a step too small to advance: the engine refuses such a rate
            break
        t, count = following, count + 1
    return count


def encoder_rate(fps: float) -> float:
    """The frame rate the encoder is given for ``fps``: single precision, at least 1."""
    return max(_f32(fps), 1.0)


def video_length(durations: Sequence[float], fps: float) -> float:
    """Seconds the encoded video lasts: its frames, each shown for one step of the encoder's
    rate (the last frame too, so a 1 s explanation at 30 fps gives 31 frames, 1.033 s)."""
    return frame_count(durations, fps) / encoder_rate(fps)


def pixels(ex: Explanation, scale: float) -> tuple[int, int]:
    """The frame size in pixels at ``scale``, rounded as the engine rounds (halves away from 0)."""
    return (max(math.floor(ex.width * scale + 0.5), 1),
            max(math.floor(ex.height * scale + 0.5), 1))


def file_size(path: str | os.PathLike[str]) -> str:
    """A file's size for people: 812 B, 34 kB, 1.2 MB."""
    size = os.path.getsize(path)
    if size < 1000:
        return f"{size} B"
    if size < 1_000_000:
        return f"{size / 1000:.0f} kB"
    return f"{size / 1_000_000:.1f} MB"


def formula_cache() -> Path:
    """Where the engine keeps typeset formulas: morvanta-math in the temporary folder."""
    return Path(os.environ.get("TMPDIR") or tempfile.gettempdir()) / "morvanta-math"


def formulas_to_typeset(scenes: Sequence[Sequence[Shape]]) -> int:
    """How many distinct formulas typst will typeset, when the formula cache is still empty
    (0 once it holds any: later runs read most formulas from it)."""
    formulas = {shape["text"] for scene in scenes for shape in scene
                if KIND_TABLE[shape["kind"]].content == "latex"}
    cache = formula_cache()
    if not formulas or (cache.is_dir() and any(cache.glob("*.svg"))):
        return 0
    return len(formulas)


def typesetting(count: int) -> str:
    plural = "formula" if count == 1 else "formulas"
    return (f"morvanta: typesetting {count} {plural} with typst (the first time only: they are "
            f"kept in {formula_cache()})")


def rendering(what: str, ex: Explanation, fps: float, scale: float, out: str) -> str:
    width, height = pixels(ex, scale)
    frames = frame_count(ex.durations, fps)
    return (f"morvanta: rendering {what}: {ex.duration:g} s, {frames} frames of {width} × "
            f"{height} at {fps:g} fps into {out}")


def wrote_video(out: Path, ex: Explanation, fps: float, seconds: float) -> str:
    frames = frame_count(ex.durations, fps)
    return (f"morvanta: wrote {out} ({ex.duration:g} s of video, {frames} frames, "
            f"{file_size(out)}) in {seconds:.1f} s")


def wrote_still(out: Path, at: float, ex: Explanation, scale: float, seconds: float) -> str:
    width, height = pixels(ex, scale)
    return (f"morvanta: wrote {out} (the frame at {at:g} s, {width} × {height}, "
            f"{file_size(out)}) in {seconds:.1f} s")
