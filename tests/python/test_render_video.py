"""render: frames piped into the encoder, checked with ffprobe and with a stand-in encoder."""

import json
import math
import subprocess

import pytest

from morvanta import _morvanta
from test_render_support import box, mixed_scenes, png_frame, recording_encoder, shape  # noqa: F401 (fixture)

SCENES = [[box(10.0)], [box(50.0)]]


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                          "stream=width,height,nb_read_frames,codec_name,pix_fmt", "-of", "json", str(path)],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)["streams"][0]


@pytest.mark.parametrize("duration, fps, width, height, scale, frames, size", [
    (1.0, 30.0, 64.0, 36.0, 1.0, 31, (64, 36)),
    (2.5, 1.0, 64.0, 36.0, 1.0, 4, (64, 36)),
    (0.1, 10.0, 1280.0, 720.0, 1.5, 2, (1920, 1080)),
])
def test_video_frames_and_size(tmp_path, duration, fps, width, height, scale, frames, size):
    out = tmp_path / "v.mp4"
    _morvanta.render(SCENES, [], [], [duration], str(out), width=width, height=height, fps=fps, scale=scale)
    stream = probe(out)
    assert (stream["width"], stream["height"]) == size
    assert int(stream["nb_read_frames"]) == frames
    assert (stream["codec_name"], stream["pix_fmt"]) == ("h264", "yuv420p")


@pytest.mark.parametrize("fps, scale, rate, size, frames", [
    (30.0, 1.0, "30", "64x36", 31),
    (29.97, 0.5, "29.97", "64x36", 31),
    (0.0, 1.0, "1", "64x36", 2),
    (-3.0, 1.0, "1", "64x36", 2),
    (0.5, 1.0, "1", "64x36", 2),
    (30.0, 2.0, "30", "128x72", 31),
])
def test_exact_encoder_arguments(tmp_path, recording_encoder, fps, scale, rate, size, frames):
    fake = recording_encoder()
    out = str(tmp_path / "out dir" / "v.mp4")
    _morvanta.render(SCENES, [], [], [1.0], out, width=64.0, height=36.0, fps=fps, scale=scale)
    assert fake.args() == ["-y", "-loglevel", "error", "-stats", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size,
                           "-r", rate, "-i", "-", "-c:v", "libx264", "-crf", "23", "-pix_fmt", "yuv420p", out]
    w, h = map(int, size.split("x"))
    assert len(fake.input()) == frames * w * h * 4


def test_video_frames_match_still_frames(tmp_path, recording_encoder):
    """Each raw frame equals render_frame_png at its time, and a second run gives the same stream."""
    fake = recording_encoder()
    scenes, durations = mixed_scenes(), [1.0, 1.0]
    _morvanta.render(scenes, [], [], durations, str(tmp_path / "v.mp4"), width=320.0, height=180.0, fps=4.0,
                     scale=1.5)
    stream = fake.input()
    frame_bytes = 480 * 270 * 4
    assert len(stream) == 9 * frame_bytes  # 0, 0.25, ..., 2
    for index in [0, 3, 5, 8]:
        _, _, _, rgba = png_frame(tmp_path, scenes, durations, index * 0.25, width=320.0, height=180.0, scale=1.5)
        assert stream[index * frame_bytes:(index + 1) * frame_bytes] == rgba, index
    _morvanta.render(scenes, [], [], durations, str(tmp_path / "v.mp4"), width=320.0, height=180.0, fps=4.0,
                     scale=1.5)
    assert fake.input() == stream


def test_strokes_drawn_on_match_still_frames(tmp_path, recording_encoder):
    """A video keeps the coverage of two curves drawn on at once from frame to frame, stroking again only
    what changed; each of its frames still equals the still at its time."""
    fake = recording_encoder()
    waves = [[v for i in range(300) for v in (20 + i, 60 + k * 60 + 40 * math.sin(i / (50 + 9 * k)))] for k in range(2)]
    scenes = [[shape("wave%d" % k, "curve", points=w, color=("yellow", "#80c0ff")[k], edge_w=2.5, trace=traced)
               for k, w in enumerate(waves)] for traced in (0.0, 1.0)]
    durations = [1.0]
    _morvanta.render(scenes, [], [], durations, str(tmp_path / "v.mp4"), width=320.0, height=180.0, fps=30.0)
    stream, frame_bytes = fake.input(), 320 * 180 * 4
    for index in range(31):
        _, _, _, rgba = png_frame(tmp_path, scenes, durations, index / 30, width=320.0, height=180.0)
        assert stream[index * frame_bytes:(index + 1) * frame_bytes] == rgba, index


def test_scale_is_checked_before_anything_else(tmp_path, recording_encoder):
    fake = recording_encoder()
    for scale in [0.0, -1.0]:
        with pytest.raises(ValueError, match="^scale must be positive$"):
            _morvanta.render([[box(1.0)]], [], [], [1.0, 2.0], str(tmp_path / "v.mp4"), scale=scale)
    # NaN passes the check and acts as 1.
    _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "v.mp4"), width=64.0, height=36.0, scale=math.nan)
    assert fake.args()[9] == "64x36"


@pytest.mark.parametrize("fps, durations, message", [
    (math.nan, [1.0], "fps must be a finite number — pass frames per second such as 30"),
    (math.inf, [1.0], "fps must be a finite number — pass frames per second such as 30"),
    (1e30, [1.0], "fps 1e+30 is too high for a video of 1 seconds — frame times would stop advancing; "
                  "use a lower frame rate"),
    (30.0, [math.inf], "the video must last a finite time — give every event a finite duration in seconds"),
])
def test_endless_timings_are_refused_before_the_encoder_starts(tmp_path, recording_encoder, fps, durations, message):
    fake = recording_encoder()
    with pytest.raises(ValueError) as raised:
        _morvanta.render(SCENES, [], [], durations, str(tmp_path / "v.mp4"), width=64.0, height=36.0, fps=fps)
    assert str(raised.value) == message
    assert not fake.started()


def test_refused_picture_size(tmp_path, recording_encoder):
    fake = recording_encoder()
    with pytest.raises(ValueError, match="^viewport is at least 1x1$"):
        _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "v.mp4"), width=math.inf)
    assert not fake.started()


def test_encoder_not_found(tmp_path, monkeypatch):
    for program in [str(tmp_path / "no-such-ffmpeg"), "", str(tmp_path)]:
        monkeypatch.setenv("MORVANTA_FFMPEG", program)
        with pytest.raises(ValueError, match="^export failed: EncoderNotFound$"):
            _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "v.mp4"), width=64.0, height=36.0)


def test_encoder_failed_carries_the_wait_status(tmp_path, recording_encoder):
    recording_encoder("cat > /dev/null; exit 1")
    with pytest.raises(ValueError) as raised:
        _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "v.mp4"), width=64.0, height=36.0)
    assert str(raised.value) == "export failed: EncoderFailed(ExitStatus(unix_wait_status(256)))"


def test_encoder_leaving_early_is_a_broken_pipe(tmp_path, recording_encoder):
    recording_encoder("exit 0")
    with pytest.raises(ValueError) as raised:
        _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "v.mp4"), width=640.0, height=360.0)
    assert str(raised.value) == 'export failed: Io(Os { code: 32, kind: BrokenPipe, message: "Broken pipe" })'


def test_real_encoder_cannot_write_the_output(tmp_path):
    with pytest.raises(ValueError) as raised:
        _morvanta.render(SCENES, [], [], [1.0], str(tmp_path / "missing" / "v.mp4"), width=64.0, height=36.0)
    message = str(raised.value)
    assert (message.startswith("export failed: EncoderFailed(") and "256" in message) or \
        message.startswith("export failed: Io(Os { code: 32, kind: BrokenPipe")


def test_explanation_failures_pass_unchanged(tmp_path, recording_encoder):
    fake = recording_encoder()
    with pytest.raises(ValueError, match="^got 2 scenes for 0 durations — expected 1$"):
        _morvanta.render(SCENES, [], [], [], str(tmp_path / "v.mp4"))
    assert not fake.started()
