"""Paths the operating system cannot carry, and other inputs at the module's edges that must
never write somewhere the caller did not name."""

import pytest

from morvanta import _morvanta
from test_render_support import box, recording_encoder  # noqa: F401 (fixture)

SCENES = [[box(10.0)], [box(50.0)]]


def test_png_path_with_a_nul_is_refused_and_nothing_is_written(tmp_path):
    # A C string would end at the NUL and quietly write "cut" instead of the named file.
    with pytest.raises(ValueError) as raised:
        _morvanta.render_frame_png(SCENES, [], [], [1.0], 0.5, str(tmp_path / "cut\0.png"), width=8, height=8)
    assert str(raised.value) == "Invalid argument (os error 22)"
    assert list(tmp_path.iterdir()) == []


def test_video_path_with_a_nul_means_the_encoder_cannot_be_started(tmp_path, recording_encoder):
    fake = recording_encoder()
    with pytest.raises(ValueError) as raised:
        _morvanta.render(SCENES, [], [], [0.1], str(tmp_path / "cut\0.mp4"), width=8, height=8)
    assert str(raised.value) == "export failed: EncoderNotFound"
    assert not fake.started()
