"""_render_range: the parts of a video, encoded apart, carry exactly the frames and the encoder
arguments of the whole render, so joining them without re-encoding gives the same video."""
import os

import pytest

from morvanta import _morvanta
from test_render_support import mixed_scenes

render_range = _morvanta._internal._render_range

# 2 s at 30 fps: 62 frames, the last two at 1.9999994 s and 2 s, and moving shapes in each.
VIDEO = dict(scenes=mixed_scenes(), cameras=[], rules=[], durations=[1.3, 0.7], width=160.0,
             height=90.0, fps=30.0, scale=1.0)
FRAMES = 62


@pytest.fixture
def capturing_encoder(tmp_path, monkeypatch):
    """An encoder that keeps, beside the output it is asked for, its arguments and its input."""
    program = tmp_path / "capture"
    program.write_text('#!/bin/sh\nfor last; do :; done\nprintf "%s\\n" "$@" > "$last.args"\n'
                       'cat > "$last.raw"\n')
    program.chmod(0o700)
    monkeypatch.setenv("MORVANTA_FFMPEG", str(program))

    def captured(output):
        if not os.path.exists(output + ".args"):
            return None
        with open(output + ".args") as args, open(output + ".raw", "rb") as raw:
            return args.read().splitlines(), raw.read()
    return captured


@pytest.mark.parametrize("parts", [1, 2, 3, 8, FRAMES + 8])
def test_parts_joined_are_the_whole_render_byte_for_byte(tmp_path, capturing_encoder, parts):
    whole = str(tmp_path / "whole.mp4")
    _morvanta.render(output=whole, **VIDEO)
    whole_args, whole_raw = capturing_encoder(whole)
    assert len(whole_raw) == FRAMES * 160 * 90 * 4

    counts, raws = [], []
    for part in range(parts):
        output = str(tmp_path / f"part {part}.mp4")
        frames = render_range(output=output, part=part, parts=parts, **VIDEO)
        counts.append(frames)
        captured = capturing_encoder(output)
        if frames == 0:
            assert captured is None  # no encoder started for an empty part
            continue
        args, raw = captured
        assert args == whole_args[:-1] + [output]
        assert len(raw) == frames * 160 * 90 * 4
        raws.append(raw)
    assert sum(counts) == FRAMES and max(counts) - min(counts) <= 1
    assert b"".join(raws) == whole_raw


@pytest.mark.parametrize("part, parts", [(2, 2), (-1, 2), (0, 0)])
def test_a_part_that_does_not_exist_is_refused(tmp_path, capturing_encoder, part, parts):
    with pytest.raises(ValueError, match=f"^part {part} of {parts} does not exist — "):
        render_range(output=str(tmp_path / "p.mp4"), part=part, parts=parts, **VIDEO)
    assert capturing_encoder(str(tmp_path / "p.mp4")) is None


def test_a_part_fails_as_the_whole_render_does(tmp_path, capturing_encoder):
    broken = dict(VIDEO, durations=[1.0])
    with pytest.raises(ValueError) as whole:
        _morvanta.render(output=str(tmp_path / "w.mp4"), **broken)
    with pytest.raises(ValueError) as part:
        render_range(output=str(tmp_path / "p.mp4"), part=0, parts=2, **broken)
    assert str(part.value) == str(whole.value) == "got 3 scenes for 1 durations — expected 2"
