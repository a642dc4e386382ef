"""What stands between the recorded lists and the engine's two drawing calls: the checks that
give plain errors before any work starts, and the shrinking that makes preview scales below 1
possible (the engine itself never draws smaller than the explanation's frame).
"""
from __future__ import annotations

import contextlib
import math
import os
import re
import secrets
import shutil
import signal
import subprocess
from pathlib import Path
from typing import TYPE_CHECKING, Any, Callable, Iterator, Sequence

from . import _morvanta, media
from .camera import View, map_motion, map_shape
from .item import Shape

if TYPE_CHECKING:
    from .explanation import Explanation

Focus = dict[str, Any]
Rule = tuple[str, str, dict[str, float]]

# The containers H.264 video goes in, and the largest frame of its highest level.
VIDEO_EXTENSIONS = (".mp4", ".mov", ".mkv", ".m4v")
# Formats made from the H.264 video afterwards, with the encoder's arguments for each: a GIF
# whose palette is made from the video itself and that loops, and VP9 at constant quality.
TRANSCODED = {
    ".gif": ("-vf", "split[frames][again];[frames]palettegen[palette];[again][palette]paletteuse",
             "-loop", "0"),
    ".webm": ("-map", "0", "-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-pix_fmt", "yuv420p",
              "-c:a", "libopus", "-c:s", "webvtt"),
}
STILL_EXTENSIONS = (".png", ".jpg", ".jpeg")
# A JPEG still comes from the PNG the engine writes.
STILL_CODECS = {".jpg": ("-q:v", "2"), ".jpeg": ("-q:v", "2")}
H264_LARGEST = (8192, 4320)
# The rasterizer's largest side.
STILL_LARGEST = 32767


def positive(what: str, value: object) -> float:
    """A finite number above 0, as a float."""
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError(f"{what} must be a number, not {type(value).__name__}")
    number = float(value)
    if not (math.isfinite(number) and number > 0):
        raise ValueError(f"{what} must be a positive finite number, not {value!r}")
    return number


def encoder() -> str:
    """The encoder the engine will start, located now so a missing one is reported up front."""
    program = os.environ.get("MORVANTA_FFMPEG", "ffmpeg")
    found = shutil.which(program) if program else None
    if found is None:
        where = f"MORVANTA_FFMPEG={program!r}" if "MORVANTA_FFMPEG" in os.environ else "PATH"
        raise FileNotFoundError(f"ffmpeg not found on {where} — Morvanta pipes its frames into "
                                "it: install it (Debian: apt-get install ffmpeg) or set "
                                "MORVANTA_FFMPEG to its path")
    return found


def message_of(error: BaseException) -> str:
    """An exception's own words on one line ("" when it has none)."""
    if isinstance(error, SyntaxError):
        text = error.msg
    elif isinstance(error, KeyError) and error.args:
        text = str(error.args[0])  # str() of a KeyError is the repr of its message
    else:
        text = str(error)
    return " ".join(text.split())


class ExportError(ValueError):
    """The encoder could not make the video; the text says what happened and what to do.

    Its ``__cause__`` is the engine's own ValueError ("export failed: ..."), kept for bug reports.
    """


_IO = re.compile(r'Io\(Os \{ code: (\d+), kind: (\w+), message: "(.*)" \}\)$')
_FAILED = re.compile(r"EncoderFailed\(\D*(\d+)\D*\)$")


def export_error(error: ValueError, output: str) -> ExportError | None:
    """The engine's "export failed: ..." worded for people, or None for any other failure."""
    detail = str(error).removeprefix("export failed: ")
    if detail == str(error):
        return None
    program = os.environ.get("MORVANTA_FFMPEG", "ffmpeg")
    name = os.path.basename(program) or "ffmpeg"
    stderr = f"{name}'s own message on standard error says why"
    if detail == "EncoderNotFound":
        return ExportError(f"could not start the video encoder {program!r} — install ffmpeg "
                           "(Debian: apt-get install ffmpeg), or set MORVANTA_FFMPEG to a "
                           "program that runs")
    if failed := _FAILED.match(detail):
        status = int(failed.group(1))
        if status & 0x7F:  # killed: the raw wait status holds the signal number
            number = status & 0x7F
            try:
                signame = f" ({signal.Signals(number).name})"
            except ValueError:
                signame = ""
            return ExportError(f"{name} was stopped by signal {number}{signame} before {output} "
                               "was complete — render again; if it keeps happening, look for "
                               "what ends it (low memory, a time limit)")
        return ExportError(f"{name} could not make {output}: it ended with exit status "
                           f"{status >> 8}, and {stderr} — check that the folder is writable, "
                           "that the disk has room, and that the name ends in .mp4")
    if io := _IO.match(detail):
        code, kind, text = io.groups()
        if kind == "BrokenPipe":
            return ExportError(f"{name} stopped taking frames before {output} was complete, "
                               f"and {stderr} — often the folder is not writable, the disk is "
                               "full, or the encoder cannot handle the name or the frame size")
        return ExportError(f"could not pass the frames to {name}: {text} (error {code}) — "
                           "render again")
    return ExportError(f"{name} could not make {output} ({detail})")


def _not_a_folder(path: str | os.PathLike[str]) -> str:
    text = os.fspath(path)
    if os.path.isdir(text):
        raise IsADirectoryError(f"{text} is a folder — name a file in it, e.g. "
                                f"{os.path.join(text, 'explanation.mp4')}")
    return text


def _refuse(what: str, suffix: str, allowed: str) -> ValueError:
    shown = f"a {suffix!r} file" if suffix else "a file without an extension"
    return ValueError(f"cannot write {what} into {shown} — name it {allowed}")


def video_file(path: str | os.PathLike[str], transcoded: bool = True) -> str:
    """The video's suffix, after refusing, before anything starts, a name the video cannot be
    written into; `transcoded` allows the formats made from the H.264 video."""
    suffix = Path(_not_a_folder(path)).suffix.lower()
    allowed = VIDEO_EXTENSIONS + (tuple(TRANSCODED) if transcoded else ())
    if suffix not in allowed:
        raise _refuse("the video", suffix, " or ".join(allowed))
    return suffix


def still_file(path: str | os.PathLike[str]) -> str:
    """The still's suffix, after refusing a name it cannot be written into."""
    suffix = Path(_not_a_folder(path)).suffix.lower()
    if suffix not in STILL_EXTENSIONS:
        raise _refuse("a still", suffix, " or ".join(STILL_EXTENSIONS))
    return suffix


def transcode(source: str, target: str, suffix: str) -> None:
    """Writes `target` in the format of `suffix` from the encoder's file `source`. Like every
    encoder run, it leads a process group of its own: a terminal's Ctrl-C reaches only this
    process, which stops the run (KeyboardInterrupt) or, when SIGINT is ignored, lets it finish."""
    name = os.path.basename(os.environ.get("MORVANTA_FFMPEG", "ffmpeg")) or "ffmpeg"
    result = subprocess.run([encoder(), "-y", "-loglevel", "error", "-i", source,
                             *TRANSCODED.get(suffix, STILL_CODECS.get(suffix, ())), target],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True,
                            process_group=0)
    if result.returncode != 0:
        said = " ".join(result.stderr.split()) or f"exit status {result.returncode}"
        raise ExportError(f"{name} could not turn the frames into {suffix[1:].upper()} "
                          f"({said}) — check that its build has that format's encoder")


def still_frame(width: float, height: float) -> None:
    """Refuses a still larger than the rasterizer draws, with that reason."""
    sides = (max(round(width), 1), max(round(height), 1))
    if max(sides) > STILL_LARGEST:
        raise ValueError(f"a {sides[0]} × {sides[1]} still is too large: frames are drawn at "
                         f"most {STILL_LARGEST} pixels per side — lower the scale")


def even_frame(width: float, height: float) -> None:
    """H.264 in yuv420p needs even sides no larger than its highest level takes; the encoder
    would otherwise fail after its start."""
    sides = (max(round(width), 1), max(round(height), 1))
    long_side, area = max(H264_LARGEST), H264_LARGEST[0] * H264_LARGEST[1]
    if max(sides) > long_side or sides[0] * sides[1] > area:
        raise ValueError(f"a {sides[0]} × {sides[1]} video frame is larger than H.264 encodes "
                         f"(at most {H264_LARGEST[0]} × {H264_LARGEST[1]} pixels at its highest "
                         "level) — lower the scale or the explanation's size")
    if sides[0] % 2 or sides[1] % 2:
        raise ValueError(f"a {sides[0]} × {sides[1]} video frame has an odd side, which H.264 "
                         "cannot encode — choose an explanation size and scale that give even "
                         "pixel counts")


def output_file(path: str | os.PathLike[str]) -> str:
    """The output path as the engine takes it, with its folder created."""
    text = os.fspath(path)
    if not isinstance(text, str):
        raise TypeError("the output path must be text, not bytes")
    Path(text).parent.mkdir(parents=True, exist_ok=True)
    return text


@contextlib.contextmanager
def replaced_on_success(out: str) -> Iterator[str]:
    """A new name in the folder of ``out`` to write to; the file written there takes the place of
    ``out`` only when the block succeeds, and is removed otherwise, so a render that fails or is
    interrupted never replaces a good earlier file nor leaves a partial one."""
    folder, name = os.path.split(out)
    stem, extension = os.path.splitext(name)
    # Hidden, unguessable, and ending in the same extension, which tells the encoder the format.
    temporary = os.path.join(folder, f".{stem[:100]}.{secrets.token_hex(8)}.part{extension}")
    try:
        yield temporary
        os.replace(temporary, out)
    except BaseException:
        with contextlib.suppress(FileNotFoundError):
            os.unlink(temporary)
        raise


def written(out: str, suffix: str, made_as: str | None, make: Callable[[str], None]) -> None:
    """Writes ``out`` with ``make(path)``: straight into it, or, when ``made_as`` names the
    extension of another format, into a file of that format beside it, then transcoded into the
    format of ``suffix``. ``out`` is replaced only when all of it succeeds."""
    with replaced_on_success(out) as temporary:
        if made_as is None:
            make(temporary)
            return
        source = f"{temporary}{made_as}"
        try:
            make(source)
            transcode(source, temporary, suffix)
        finally:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(source)


def shrink_shape(shape: Shape, k: float) -> Shape:
    """The shape with every length multiplied by k, as a camera would map it, outlines too."""
    return map_shape(shape, View(k), outlines=True)


def shrink(scenes: Sequence[Sequence[Shape]], cameras: Sequence[Focus | None],
           rules: Sequence[Rule], k: float
           ) -> tuple[list[list[Shape]], list[Focus | None], list[Rule]]:
    """Scenes, foci and rules of an explanation drawn k times smaller (0 < k)."""
    return (
        [[shrink_shape(shape, k) for shape in scene] for scene in scenes],
        [None if focus is None else {**focus, "pad": focus["pad"] * k,
                                     "min_size": focus["min_size"] * k} for focus in cameras],
        [(pattern, *map_motion((path, params), View(k))) for pattern, path, params in rules],
    )


# Drawing an explanation -------------------------------------------------------------------------

def drawn(ex: Explanation, scale: float, burn: bool = False
          ) -> tuple[list[list[Shape]], list[Focus | None], list[Rule], float, float]:
    """Arguments for the engine: scenes (with the subtitles drawn in when ``burn``), cameras,
    rules, size factor, engine scale."""
    if not ex.durations:
        raise RuntimeError("nothing to render yet — record the opening scene with "
                           "opening(), then at least one event(seconds)")
    scenes, cameras, rules = ex.scenes, ex.cameras, ex.rules
    if burn:
        scenes = ex._soundtrack.burnt(scenes, ex.durations, ex.width, ex.height)
    if scale < 1:
        return *shrink(scenes, cameras, rules, scale), scale, 1.0
    return scenes, cameras, rules, 1.0, scale


def video_arguments(ex: Explanation, fps: float, scale: float, burn: bool = False
                    ) -> tuple[tuple[Any, ...], dict[str, float]]:
    """The engine's video arguments, after the checks a render makes first: the recorded
    scenes (subtitles drawn in when ``burn``), cameras, rules and durations (the arguments
    before the output), and the frame size, rate and scale (the keywords after it)."""
    fps, scale = positive("fps", fps), positive("scale", scale)
    scenes, cameras, rules, k, engine_scale = drawn(ex, scale, burn)
    even_frame(ex.width * k * engine_scale, ex.height * k * engine_scale)
    return ((scenes, cameras, rules, ex.durations),
            dict(width=ex.width * k, height=ex.height * k, fps=fps, scale=engine_scale))


def render_video(ex: Explanation, path: str | os.PathLike[str], fps: float, scale: float,
                 mute: bool = False, burn: bool = False) -> Path:
    """`Explanation.render`: the frames, then the sound and subtitles added to them."""
    fps, scale = positive("fps", fps), positive("scale", scale)
    suffix = video_file(path)
    recorded, settings = video_arguments(ex, fps, scale, burn)
    tracks = ex._soundtrack.mixdown(ex.durations, fps, mute, burn)
    encoder()
    out = output_file(path)
    media.refresh(recorded[0])

    def encode(target: str) -> None:
        with tracks.finished(out, target) as picture:
            _morvanta.render(*recorded, picture, **settings)

    try:
        written(out, suffix, ".mp4" if suffix in TRANSCODED else None, encode)
    except ValueError as error:
        if isinstance(error, ExportError) or (plain := export_error(error, out)) is None:
            raise
        raise plain from error
    return Path(out)


def render_still(ex: Explanation, seconds: float, path: str | os.PathLike[str],
                 scale: float) -> Path:
    """`Explanation.still`."""
    scale = positive("scale", scale)
    suffix = still_file(path)
    scenes, cameras, rules, k, engine_scale = drawn(ex, scale)
    # The end is the engine's single-precision sum of the events: allow for its rounding.
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)) or \
            not 0 <= seconds <= ex.duration * (1 + 1e-6):
        raise ValueError(f"{seconds!r} s is outside the video, which runs from 0 to "
                         f"{ex.duration:g} s — pick a moment in that range")
    still_frame(ex.width * k * engine_scale, ex.height * k * engine_scale)
    if suffix in STILL_CODECS:
        encoder()
    out = output_file(path)
    media.refresh(scenes)

    def draw(png: str) -> None:
        _morvanta.render_frame_png(scenes, cameras, rules, ex.durations, seconds, png,
                                   width=ex.width * k, height=ex.height * k, scale=engine_scale)

    written(out, suffix, ".png" if suffix in STILL_CODECS else None, draw)
    return Path(out)
