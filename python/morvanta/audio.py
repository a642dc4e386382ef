"""Sound in the video: sound files checked when the author names them, then, after the frames
are encoded, mixed into one track as long as the video and put beside the picture with the
subtitle track. The picture is copied, never encoded again, so adding sound costs one pass of
the container and the audio encoding, and the frame pipeline does not change at all.
"""
from __future__ import annotations

import contextlib
import json
import os
import secrets
import shutil
import subprocess
from dataclasses import dataclass, field
from pathlib import Path
from typing import Iterator, Sequence

from .output import ExportError, encoder
from .subtitles import Cue, srt, vtt

# Containers whose subtitle track is 3GPP timed text; the others (Matroska, WebM) take WebVTT.
_MOV_TEXT = frozenset({".mp4", ".m4v", ".mov"})
# The mix: the rate and layout both AAC and Opus take.
_MIX = "aresample=48000,aformat=sample_fmts=fltp:channel_layouts=stereo"


@dataclass(frozen=True)
class Clip:
    """A sound file played from ``start`` seconds into the video, at ``volume``."""

    path: str
    start: float
    volume: float = 1.0


def _prober() -> str:
    """ffprobe beside the encoder (the same build reads the same formats), else on PATH."""
    beside = os.path.join(os.path.dirname(encoder()), "ffprobe")
    return beside if os.access(beside, os.X_OK) else shutil.which("ffprobe") or "ffprobe"


def length_of(path: str) -> float:
    """Seconds of sound in the file at ``path``; raises an error naming it when ffmpeg cannot
    read it or it holds no sound."""
    if not os.path.isfile(path):
        raise FileNotFoundError(f"no sound file {path!r} — check the name and the folder the "
                                "script runs from")
    try:
        result = subprocess.run([_prober(), "-v", "error", "-select_streams", "a:0",
                                 "-show_entries", "stream=duration:format=duration", "-of",
                                 "json", f"file:{os.path.abspath(path)}"],
                                stdin=subprocess.DEVNULL, capture_output=True, text=True)
    except OSError as error:
        raise FileNotFoundError(f"cannot start ffprobe to read {path!r}: {error.strerror} — it "
                                "comes with ffmpeg (Debian: apt-get install ffmpeg)") from None
    said = result.stderr.strip().splitlines()
    info = json.loads(result.stdout or "{}") if result.returncode == 0 else {}
    if not info.get("streams"):
        reason = said[-1].split(": ", 1)[-1] if said else "it holds no sound"
        raise ValueError(f"cannot read the sound file {path!r}: {reason} — give a file ffmpeg "
                         "reads, such as WAV, MP3, Ogg or FLAC")
    length = info["streams"][0].get("duration") or info.get("format", {}).get("duration")
    return float(length) if length not in (None, "N/A") else 0.0


def mix_graph(clips: Sequence[Clip], length: float) -> str:
    """The filter graph mixing inputs 1, 2, … (the clips, in order) into "[mix]": each at its
    volume from its start, added without rescaling, padded with silence and cut to ``length``."""
    parts = [f"[{k + 1}:a]{_MIX},volume={clip.volume:g},"
             f"adelay={round(clip.start * 1000)}:all=1[c{k}]" for k, clip in enumerate(clips)]
    inputs = "".join(f"[c{k}]" for k in range(len(clips)))
    parts.append(f"{inputs}amix=inputs={len(clips)}:normalize=0:dropout_transition=0,"
                 f"apad,atrim=end={length:.6f}[mix]")
    return ";".join(parts)


def mux_command(program: str, video: str, output: str, clips: Sequence[Clip], length: float,
                subtitles: str | None) -> list[str]:
    """ffmpeg's arguments: the picture of ``video`` copied, the clips mixed into ``length``
    seconds of AAC (Opus in WebM), and the cues of the SubRip file ``subtitles`` as a
    subtitle track, into ``output``. Files go as "file:" URLs, so no name reads as a protocol."""
    suffix = Path(output).suffix.lower()
    argv = [program, "-y", "-loglevel", "error", "-i", f"file:{video}"]
    argv += [a for clip in clips for a in ("-i", f"file:{clip.path}")]
    if subtitles is not None:
        argv += ["-i", f"file:{subtitles}"]
    argv += ["-map", "0:v", "-c:v", "copy"]
    if clips:
        # ffmpeg's AAC encoder searches its coding twice by default: twice the time, and no
        # difference a listener to speech hears.
        argv += ["-filter_complex", mix_graph(clips, length), "-map", "[mix]"]
        argv += ["-c:a", "libopus"] if suffix == ".webm" else ["-c:a", "aac", "-aac_coder", "fast"]
    if subtitles is not None:
        argv += ["-map", f"{len(clips) + 1}:s",
                 "-c:s", "mov_text" if suffix in _MOV_TEXT else "webvtt"]
    return argv + [f"file:{output}"]


def _beside(path: str, label: str, suffix: str) -> str:
    """A hidden, unguessable name in the folder of ``path``."""
    folder, name = os.path.split(path)
    return os.path.join(folder, f".{Path(name).stem[:100]}.{secrets.token_hex(8)}.{label}{suffix}")


@dataclass(frozen=True)
class Mixdown:
    """What a render adds to its frames: sound clips, and cues either as files and a track or
    drawn into the frames (``burnt``)."""

    clips: list[Clip] = field(default_factory=list)
    cues: list[Cue] = field(default_factory=list)
    length: float = 0.0  # of the video, in seconds
    burnt: bool = False

    @property
    def tracks(self) -> bool:
        """Whether the video gets anything beside its picture."""
        return bool(self.clips) or (bool(self.cues) and not self.burnt)

    @contextlib.contextmanager
    def finished(self, out: str, target: str) -> Iterator[str]:
        """The name to encode the picture into, for a video that ends up at ``target`` (the
        name written in place of ``out``): ``target`` itself when nothing is added, so such a
        video stays exactly what the encoder wrote. Otherwise, after the block, the picture is
        joined with the sound and subtitles into ``target``, and OUT.srt and OUT.vtt are
        written beside ``out``."""
        if not self.tracks:
            yield target
            return
        silent = _beside(target, "picture", Path(target).suffix)
        sidecars = {} if self.burnt or not self.cues else {
            str(Path(out).with_suffix(suffix)): (_beside(out, "cues", suffix), write(self.cues))
            for suffix, write in ((".srt", srt), (".vtt", vtt))}
        try:
            yield silent
            for partial, text in sidecars.values():
                Path(partial).write_text(text, encoding="utf-8")
            subtitles = sidecars[str(Path(out).with_suffix(".srt"))][0] if sidecars else None
            result = subprocess.run(mux_command(encoder(), silent, target, self.clips,
                                                self.length, subtitles),
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                    process_group=0)  # as every encoder run: see transcode
            if result.returncode != 0:
                said = result.stderr.strip().splitlines()
                raise ExportError(f"could not add the sound and subtitles to {out}: "
                                  f"{said[-1] if said else f'exit status {result.returncode}'}")
            for final, (partial, _) in sidecars.items():
                os.replace(partial, final)
        finally:
            for name in (silent, *(partial for partial, _ in sidecars.values())):
                with contextlib.suppress(FileNotFoundError):
                    os.unlink(name)
