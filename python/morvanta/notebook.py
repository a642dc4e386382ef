"""Notebook previews: an explanation rendered small and embedded in the page as a playable
video (a base64 data URL), so it travels with the saved notebook."""
from __future__ import annotations

import base64
import html
import tempfile
from pathlib import Path
from typing import TYPE_CHECKING

from .progress import pixels
from .output import message_of

if TYPE_CHECKING:
    from .explanation import Explanation

# 640 × 360 from a 1280 × 720 explanation at half the usual rate: 1 to 2 s of CPU (mostly
# ffmpeg) per ten seconds of video, and 10 to 30 kB of page per second of video (bench/preview).
PREVIEW_SCALE = 0.5
PREVIEW_FPS = 15.0


class Preview:
    """A rendered preview video; Jupyter shows it inline through `_repr_html_`."""

    def __init__(self, video: bytes, width: int, height: int, sound: bool = False,
                 subtitles: str | None = None) -> None:
        self.video = video
        self.width = width
        self.height = height
        self.sound = sound  # whether the video has an audio track
        self.subtitles = subtitles  # WebVTT, shown by the page's player

    def __repr__(self) -> str:
        return f"Preview({self.width} × {self.height}, {len(self.video)} bytes of MP4)"

    def _repr_html_(self) -> str:
        data = base64.b64encode(self.video).decode("ascii")
        # Browsers play muted videos by themselves; one with sound starts at its play button.
        playing = "loop" if self.sound else "autoplay loop muted"
        track = "" if self.subtitles is None else (
            '<track kind="subtitles" label="Subtitles" default src="data:text/vtt;base64,'
            f'{base64.b64encode(self.subtitles.encode()).decode("ascii")}">')
        return (f'<video width="{self.width}" height="{self.height}" controls {playing} '
                f'playsinline src="data:video/mp4;base64,{data}">{track}</video>')


def preview(ex: Explanation, scale: float, fps: float, mute: bool = False) -> Preview:
    """Renders ``ex`` at ``scale`` and ``fps`` into memory (through a file that is removed),
    with its sound unless ``mute``, and its subtitles."""
    with tempfile.TemporaryDirectory(prefix="morvanta-preview-") as folder:
        out = ex.render(Path(folder) / "preview.mp4", fps=fps, scale=scale, mute=mute)
        video = out.read_bytes()
        cues = out.with_suffix(".vtt")
        subtitles = cues.read_text(encoding="utf-8") if cues.exists() else None
    return Preview(video, *pixels(ex, scale), not mute and ex._soundtrack.audible, subtitles)


def preview_html(ex: Explanation) -> str:
    """The default preview's HTML, or a line saying why there is none: a notebook showing an
    explanation must not fail, whatever state the explanation is in."""
    try:
        return preview(ex, PREVIEW_SCALE, PREVIEW_FPS)._repr_html_()
    except Exception as error:  # noqa: BLE001 - shown in the page instead
        return f"<p>{html.escape(repr(ex))}: no preview — {html.escape(message_of(error))}</p>"
