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

    def __init__(self, video: bytes, width: int, height: int) -> None:
        self.video = video
        self.width = width
        self.height = height

    def __repr__(self) -> str:
        return f"Preview({self.width} × {self.height}, {len(self.video)} bytes of MP4)"

    def _repr_html_(self) -> str:
        data = base64.b64encode(self.video).decode("ascii")
        return (f'<video width="{self.width}" height="{self.height}" controls autoplay loop '
                f'muted playsinline src="data:video/mp4;base64,{data}"></video>')


def preview(ex: Explanation, scale: float, fps: float) -> Preview:
    """Renders ``ex`` at ``scale`` and ``fps`` into memory (through a file that is removed)."""
    with tempfile.TemporaryDirectory(prefix="morvanta-preview-") as folder:
        out = ex.render(Path(folder) / "preview.mp4", fps=fps, scale=scale)
        video = out.read_bytes()
    return Preview(video, *pixels(ex, scale))


def preview_html(ex: Explanation) -> str:
    """The default preview's HTML, or a line saying why there is none: a notebook showing an
    explanation must not fail, whatever state the explanation is in."""
    try:
        return preview(ex, PREVIEW_SCALE, PREVIEW_FPS)._repr_html_()
    except Exception as error:  # noqa: BLE001 - shown in the page instead
        return f"<p>{html.escape(repr(ex))}: no preview — {html.escape(message_of(error))}</p>"
