"""A video keeps the outlines that stay put from frame to frame; its frames must not change for
it: each equals the still of its moment, byte for byte, while outlines stay, move, recolour."""
import shutil

import pytest

from morvanta import _morvanta
from test_render_support import png_frame, recording_encoder, shape  # noqa: F401 (fixture)


@pytest.mark.skipif(shutil.which("typst") is None, reason="typst is not on PATH")
@pytest.mark.parametrize("scale", [1.0, 1.5])
def test_outlines_kept_between_frames_draw_as_in_stills(tmp_path, recording_encoder, scale):
    fake = recording_encoder()
    formula = dict(kind="formula", text=r"\sum_{k=1}^{n} k^2 = \frac{n(n+1)(2n+1)}{6}", size=2.5, r=1.0)
    words = dict(kind="text", text="glyphs on the move", size=18.0, color="yellow")
    disc = dict(kind="circle", x=40.3, y=40.6, r=12.0, color="red")
    scenes = [[shape("f", x=160.0, y=60.0, **formula), shape("t", x=40.3, y=140.0, **words), shape("d", **disc)],
              [shape("f", x=160.0, y=60.0, **formula), shape("t", x=251.7, y=150.0, **words), shape("d", **disc)],
              [shape("f", x=170.25, y=70.0, **dict(formula, color="cyan")), shape("d", **disc)]]
    durations = [1.0, 1.0]
    _morvanta.render(scenes, [], [], durations, str(tmp_path / "v.mp4"), width=320.0, height=180.0, fps=8.0,
                     scale=scale)
    stream = fake.input()
    frame_bytes = round(320 * scale) * round(180 * scale) * 4
    assert len(stream) == 17 * frame_bytes
    for index in range(17):
        _, _, _, rgba = png_frame(tmp_path, scenes, durations, index / 8, width=320.0, height=180.0, scale=scale)
        assert stream[index * frame_bytes:(index + 1) * frame_bytes] == rgba, index
