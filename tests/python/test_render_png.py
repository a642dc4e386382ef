"""render_frame_png: the pixels of one moment, its size and the file written."""

import math

import pytest

from morvanta import _morvanta
from test_render_support import box, mixed_scenes, pixel, png_frame, read_png

RED = (255, 0, 0, 255)
BLACK = (0, 0, 0, 255)


def test_typical_request_puts_the_box_centre_at_200(tmp_path):
    width, height, names, rgba = png_frame(tmp_path, [[box(100.0)], [box(300.0)]], [2.0], 1.0)
    assert (width, height) == (1280, 720)
    for x, expected in [(151, RED), (200, RED), (248, RED), (148, BLACK), (252, BLACK)]:
        assert pixel(rgba, width, x, 360) == expected, x
    assert pixel(rgba, width, 200, 328) == BLACK
    assert pixel(rgba, width, 200, 332) == RED


def test_times_clamp_to_the_ends(tmp_path):
    scenes, durations = [[box(100.0)], [box(300.0)], [box(500.0)]], [1.0, 2.0]
    start = png_frame(tmp_path, scenes, durations, 0.0)[3]
    assert png_frame(tmp_path, scenes, durations, -5.0)[3] == start
    end = png_frame(tmp_path, scenes, durations, 3.0)[3]
    assert png_frame(tmp_path, scenes, durations, 99.0)[3] == end
    _, _, _, middle = png_frame(tmp_path, scenes, durations, 1.0)  # second transition at progress 0
    assert pixel(middle, 1280, 300, 360) == RED
    assert pixel(end, 1280, 500, 360) == RED and pixel(start, 1280, 100, 360) == RED


@pytest.mark.parametrize("width, height, scale, size", [
    (1280.0, 720.0, 2.0, (2560, 1440)),
    (1280.0, 720.0, 0.5, (1280, 720)),
    (1280.0, 720.0, 0.0, (1280, 720)),
    (1280.0, 720.0, -3.0, (1280, 720)),
    (1280.0, 720.0, math.nan, (1280, 720)),
    (100.5, 50.0, 1.0, (101, 50)),
    (99.5, 50.0, 1.0, (100, 50)),
    (0.0, 50.0, 1.0, (1, 50)),
    (0.0, 0.0, 1.0, (1, 1)),
    (math.nan, -20.0, 1.0, (1, 1)),
    (10.0, 10.0, 1.25, (13, 13)),
])
def test_picture_size(tmp_path, width, height, scale, size):
    w, h, _, rgba = png_frame(tmp_path, [[box(5.0)], [box(5.0)]], [1.0], 0.5, width=width, height=height,
                              scale=scale)
    assert (w, h) == size
    assert len(rgba) == w * h * 4


def test_scale_draws_at_the_higher_resolution(tmp_path):
    w, _, _, rgba = png_frame(tmp_path, [[box(100.0)], [box(300.0)]], [2.0], 1.0, scale=2.0)
    # Edges stay sharp at the larger size: x 301..499 is the box, 299 is not.
    assert pixel(rgba, w, 302, 720) == RED and pixel(rgba, w, 497, 720) == RED
    assert pixel(rgba, w, 297, 720) == BLACK


def test_only_critical_chunks_and_straight_rgba(tmp_path):
    _, _, names, rgba = png_frame(tmp_path, mixed_scenes(), [1.0, 1.0], 1.3)
    assert names[0] == "IHDR" and names[-1] == "IEND"
    assert set(names[1:-1]) == {"IDAT"}
    assert all(rgba[i] == 255 for i in range(3, len(rgba), 4))  # over opaque black


def test_same_frame_twice(tmp_path):
    first = png_frame(tmp_path, mixed_scenes(), [1.0, 1.0], 0.7, name="a.png")
    assert png_frame(tmp_path, mixed_scenes(), [1.0, 1.0], 0.7, name="b.png") == first


@pytest.mark.parametrize("output, message", [
    ("{tmp}/missing/f.png", "No such file or directory (os error 2)"),
    ("{tmp}", "Is a directory (os error 21)"),
    ("/dev/full", "No space left on device (os error 28)"),
])
def test_write_failures_carry_the_system_message(tmp_path, output, message):
    with pytest.raises(ValueError) as raised:
        _morvanta.render_frame_png([[box(1.0)], [box(2.0)]], [], [], [1.0], 0.0, output.format(tmp=tmp_path))
    assert str(raised.value) == message


def test_refused_sizes_and_explanation_errors_are_value_errors(tmp_path):
    out = str(tmp_path / "f.png")
    with pytest.raises(ValueError, match="^viewport is at least 1x1$"):
        _morvanta.render_frame_png([[box(1.0)], [box(2.0)]], [], [], [1.0], 0.0, out, width=math.inf)
    with pytest.raises(ValueError, match="^viewport is at least 1x1$"):
        _morvanta.render_frame_png([[box(1.0)], [box(2.0)]], [], [], [1.0], 0.0, out, scale=1e9)
    with pytest.raises(ValueError, match="^nothing to render — no events with a positive duration$"):
        _morvanta.render_frame_png([[box(1.0)], [box(2.0)]], [], [], [math.nan], 0.0, out)


@pytest.mark.parametrize("seconds", [math.nan, math.inf, -math.inf])
def test_odd_times_give_a_defined_frame(tmp_path, seconds):
    w, _, _, rgba = png_frame(tmp_path, [[box(100.0)], [box(300.0)]], [2.0], seconds)
    assert w == 1280 and len(rgba) == 1280 * 720 * 4
