"""Inputs a copied script or a downloaded file may carry: every call ends with a clear error or
a correct picture, never a crash, a hang or a file written somewhere the caller did not name."""

import io
import math
import os
import subprocess

import pytest

from morvanta import _morvanta
from test_render_support import recording_encoder, shape  # noqa: F401 (fixture)

PIL = pytest.importorskip("PIL.Image")

INF, NAN = math.inf, math.nan
HOSTILE = {"nan": NAN, "inf": INF, "-inf": -INF, "1e38": 1e38, "-1e38": -1e38}
NUMBER_FIELDS = ["x", "y", "x2", "y2", "w", "h", "r", "edge_w", "size", "opacity", "scale_x", "scale_y",
                 "rotate", "points"]
PLAIN_KINDS = ["rect", "circle", "text", "line", "polygon", "curve", "arc"]
SIDE = 48
GREEN = (0, 255, 0, 255)


def reference():
    """A green square drawn above everything else: it must come out whatever its neighbours hold."""
    return shape("ref", "rect", x=6.0, y=6.0, w=8.0, h=8.0, color="#00ff00", layer=100)


def hostile(kind, **fields):
    base = dict(x=24.0, y=24.0, x2=30.0, y2=90.0, w=10.0, h=10.0, r=4.0, edge="white", edge_w=1.0,
                points=[20.0, 20.0, 30.0, 20.0, 25.0, 30.0], text="ab", size=12.0, color="red")
    base.update(fields)
    return shape("h", kind, **base)


def still(tmp_path, scenes, durations, seconds, name="f.png", **kw):
    """The PNG's RGBA pixels, or the ValueError raised instead."""
    out = tmp_path / name
    kw.setdefault("width", float(SIDE))
    kw.setdefault("height", float(SIDE))
    _morvanta.render_frame_png(scenes, [], [], durations, seconds, str(out), **kw)
    with PIL.open(io.BytesIO(out.read_bytes())) as image:
        return image.convert("RGBA")


@pytest.mark.parametrize("kind", PLAIN_KINDS)
@pytest.mark.parametrize("field", NUMBER_FIELDS)
@pytest.mark.parametrize("value", HOSTILE, ids=list(HOSTILE))
def test_hostile_number_in_a_shape_field(tmp_path, kind, field, value):
    number = HOSTILE[value]
    changed = {field: [20.0, number, 30.0, 20.0, 25.0, 30.0] if field == "points" else number}
    scenes = [[reference(), hostile(kind)], [reference(), hostile(kind, **changed)]]
    for seconds in (0.5, 1.0):
        try:
            picture = still(tmp_path, scenes, [1.0], seconds)
        except ValueError as error:
            assert str(error), "a refusal says why"
            continue
        assert picture.size == (SIDE, SIDE)
        assert picture.getpixel((6, 6)) == GREEN, "one item's numbers spoiled another item"


@pytest.mark.parametrize("where, value", [
    (where, value) for where in ("duration", "seconds", "width", "height", "scale") for value in HOSTILE])
def test_hostile_number_in_the_timeline_or_frame(tmp_path, where, value):
    number = HOSTILE[value]
    durations, seconds, kw = [1.0], 0.5, {}
    if where == "duration":
        durations = [number]
    elif where == "seconds":
        seconds = number
    else:
        kw[where] = number
    scenes = [[reference()], [reference()]]
    try:
        picture = still(tmp_path, scenes, durations, seconds, **kw)
    except ValueError as error:
        # Only sizes the rasterizer cannot take, and timelines with nothing to play, are refused.
        assert str(error) in ("viewport is at least 1x1", "nothing to render — no events with a positive duration"), error
        return
    width, height = picture.size
    assert width * height <= 8192 * 8192
    if width >= 14 and height >= 14:
        assert picture.getpixel((6, 6)) == GREEN


@pytest.mark.parametrize("what", ["pad", "min_size", "clearance"])
@pytest.mark.parametrize("value", HOSTILE, ids=list(HOSTILE))
def test_hostile_number_in_a_focus_or_rule(tmp_path, what, value):
    number = HOSTILE[value]
    mover = [shape("m", "circle", x=10.0, y=10.0, r=3.0, color="red"),
             shape("m", "circle", x=40.0, y=40.0, r=3.0, color="red")]
    focus = {"names": ["m"], "pad": 4.0, "min_size": 10.0, "fixed": ["ref"]}
    rules = []
    if what == "clearance":
        rules = [("m", "lift_carry_drop", {"clearance": number})]
    else:
        focus[what] = number
    scenes = [[reference(), mover[0]], [reference(), mover[1]]]
    out = tmp_path / "f.png"
    try:
        _morvanta.render_frame_png(scenes, [None, focus], rules, [1.0], 0.5, str(out), width=48.0, height=48.0)
    except ValueError as error:
        assert str(error)
        return
    with PIL.open(out) as image:
        assert image.convert("RGBA").getpixel((6, 6)) == GREEN


def test_a_million_items_in_one_scene(tmp_path):
    # One shape record a million times over: the engine reads and reconciles each one.
    dot = shape("d", "circle", x=24.0, y=24.0, r=2.0, color="red")
    picture = still(tmp_path, [[reference()] + [dot] * 999_999, [reference()]], [1.0], 0.0)
    assert picture.getpixel((6, 6)) == GREEN


def test_a_hundred_thousand_scenes(tmp_path):
    scenes = [[reference(), shape("m", "rect", x=float(10 + i % 30), y=24.0, w=4.0, h=4.0, color="red")]
              for i in range(100_000)]
    picture = still(tmp_path, scenes, [0.01] * 99_999, 1e6)
    assert picture.getpixel((6, 6)) == GREEN
    assert picture.getpixel((10 + 99_999 % 30, 24)) == (255, 0, 0, 255)


def test_a_one_megabyte_label(tmp_path):
    label = ("Morvanta λ→∞ 中文 " * 60_000)[:1_000_000]
    scenes = [[reference(), shape("t", "text", x=24.0, y=30.0, text=label, size=12.0)]] * 2
    assert still(tmp_path, scenes, [1.0], 0.5).getpixel((6, 6)) == GREEN


def deeply_nested(depth):
    value = [1.0]
    for _ in range(depth):
        value = [value]
    return value


@pytest.mark.parametrize("argument", ["points", "scenes", "durations", "cameras"])
def test_deeply_nested_and_self_containing_lists_are_type_errors(tmp_path, argument):
    looped = []
    looped.append(looped)
    for odd in (deeply_nested(100_000), looped):
        scenes, cameras, durations = [[reference()], [reference()]], [], [1.0]
        if argument == "points":
            scenes = [[shape("p", "polygon", points=odd)]] * 2
        elif argument == "scenes":
            scenes = odd
        elif argument == "durations":
            durations = odd
        else:
            cameras = odd
        with pytest.raises(TypeError, match=f"^argument '{'scenes' if argument == 'points' else argument}': "):
            _morvanta.render_frame_png(scenes, cameras, [], durations, 0.5, str(tmp_path / "f.png"))
    assert not (tmp_path / "f.png").exists()


@pytest.mark.parametrize("width, height, scale, message", [
    (20000.0, 20000.0, 1.0, "a frame of 20000x20000 pixels is too large — at most 67108864 pixels "
                            "(8192x8192) per frame; lower the width, height or scale"),
    (1280.0, 720.0, 12.0, "a frame of 15360x8640 pixels is too large — at most 67108864 pixels "
                          "(8192x8192) per frame; lower the width, height or scale"),
    (8193.0, 8192.0, 1.0, "a frame of 8193x8192 pixels is too large — at most 67108864 pixels "
                          "(8192x8192) per frame; lower the width, height or scale"),
    (1e38, 720.0, 1.0, "viewport is at least 1x1"),
    (1280.0, 720.0, 1e38, "viewport is at least 1x1"),
    (1280.0, 720.0, INF, "viewport is at least 1x1"),
])
def test_frames_of_gigabytes_are_refused_before_any_drawing(tmp_path, recording_encoder, width, height, scale,
                                                             message):
    fake = recording_encoder()
    scenes = [[reference()], [reference()]]
    with pytest.raises(ValueError) as still_error:
        _morvanta.render_frame_png(scenes, [], [], [1.0], 0.5, str(tmp_path / "f.png"), width=width,
                                   height=height, scale=scale)
    with pytest.raises(ValueError) as video_error:
        _morvanta.render(scenes, [], [], [1.0], str(tmp_path / "v.mp4"), width=width, height=height, scale=scale)
    assert str(still_error.value) == str(video_error.value) == message
    assert not fake.started()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["encoder"]


def test_the_largest_frame_allowed_is_drawn(tmp_path):
    picture = still(tmp_path, [[reference()], [reference()]], [1.0], 0.5, width=8192.0, height=8192.0)
    assert picture.size == (8192, 8192) and picture.getpixel((6, 6)) == GREEN


SCENES = [[reference()], [reference()]]


@pytest.mark.parametrize("name", ["-x.mp4", "a:b.mp4", "-.mp4", "file:c.mp4", "-i.mp4"])
def test_video_paths_the_encoder_could_misread_are_written_as_named(tmp_path, monkeypatch, name):
    monkeypatch.chdir(tmp_path)
    _morvanta.render(SCENES, [], [], [0.1], name, width=16.0, height=16.0, fps=10.0)
    assert sorted(os.listdir(tmp_path)) == [name]
    streams = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0",
                              "file:" + name], check=True, capture_output=True, text=True).stdout
    assert streams.strip() == "h264"


def test_a_surrogate_in_a_path_is_a_unicode_error_and_nothing_is_written(tmp_path, recording_encoder):
    fake = recording_encoder()
    name = str(tmp_path / "bad\udcff.png")
    with pytest.raises(UnicodeEncodeError):
        _morvanta.render_frame_png(SCENES, [], [], [1.0], 0.5, name)
    with pytest.raises(UnicodeEncodeError):
        _morvanta.render(SCENES, [], [], [1.0], name, width=16.0, height=16.0)
    assert not fake.started()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["encoder"]


def test_a_directory_as_output(tmp_path):
    with pytest.raises(ValueError, match=r"^Is a directory \(os error 21\)$"):
        _morvanta.render_frame_png(SCENES, [], [], [1.0], 0.5, str(tmp_path))
    with pytest.raises(ValueError, match=r"^export failed: (EncoderFailed|Io)\("):
        _morvanta.render(SCENES, [], [], [0.1], str(tmp_path), width=16.0, height=16.0)
    assert list(tmp_path.iterdir()) == []


def test_a_path_through_a_file(tmp_path):
    (tmp_path / "file").write_bytes(b"")
    with pytest.raises(ValueError, match=r"^Not a directory \(os error 20\)$"):
        _morvanta.render_frame_png(SCENES, [], [], [1.0], 0.5, str(tmp_path / "file" / "f.png"))
    with pytest.raises(ValueError, match=r"^export failed: (EncoderFailed|Io)\("):
        _morvanta.render(SCENES, [], [], [0.1], str(tmp_path / "file" / "v.mp4"), width=16.0, height=16.0)


@pytest.mark.skipif(os.geteuid() == 0, reason="root writes through any permission")
def test_an_unwritable_folder(tmp_path):
    folder = tmp_path / "locked"
    folder.mkdir(mode=0o500)
    with pytest.raises(ValueError, match=r"^Permission denied \(os error 13\)$"):
        _morvanta.render_frame_png(SCENES, [], [], [1.0], 0.5, str(folder / "f.png"))
    with pytest.raises(ValueError, match=r"^export failed: (EncoderFailed|Io)\("):
        _morvanta.render(SCENES, [], [], [0.1], str(folder / "v.mp4"), width=16.0, height=16.0)
    assert list(folder.iterdir()) == []
