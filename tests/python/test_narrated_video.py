"""Narrated videos as ffmpeg writes them: one audio and one subtitle stream as long as the
picture, the picture copied untouched, subtitle files beside it, subtitles drawn into the
frames on request, and a video without narration exactly as before."""
import json
import os
import shutil
import subprocess
import sys
import wave
from pathlib import Path

import pytest

import morvanta
from morvanta import _morvanta
from morvanta.output import video_arguments, video_file
from morvanta.progress import frame_count
from morvanta.subtitles import srt, vtt

pytestmark = pytest.mark.skipif(shutil.which("ffprobe") is None or shutil.which("espeak-ng")
                                is None, reason="needs ffmpeg and espeak-ng")

PACKAGE_ROOT = str(Path(morvanta.__file__).absolute().parents[1])
FPS = 10

SCRIPT = """\
import morvanta
explanation = morvanta.Explanation(160, 90)
box = explanation.rect("box", x=20, y=45, w=20, h=20, color="orange")
explanation.opening()
explanation.say("The box moves to the right.")
explanation.sound({sound!r})
box.x = 140
explanation.event(0.5)
explanation.subtitle("A pause to read this.")
explanation.event(1.0)
"""


def beep(path, seconds=0.3, rate=8000):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"\x00\x40" * round(seconds * rate))
    return str(path)


def narrated(folder):
    script = Path(folder) / "narrated.py"
    script.write_text(SCRIPT.format(sound=beep(Path(folder) / "beep.wav")))
    return script


def load(folder):
    namespace = {}
    exec(compile(narrated(folder).read_text(), "narrated.py", "exec"), namespace)
    return namespace["explanation"]


def streams(path):
    """[(kind, codec, duration)] of every stream, and the file's duration."""
    data = json.loads(subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries",
         "stream=codec_type,codec_name,duration:format=duration", "-of", "json", str(path)],
        check=True, capture_output=True, text=True).stdout)
    return ([(s["codec_type"], s["codec_name"], float(s.get("duration", "nan")))
             for s in data["streams"]], float(data["format"]["duration"]))


def picture(path):
    """A digest of each of the video stream's packets, as they are stored."""
    lines = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-map", "0:v", "-c", "copy",
                            "-f", "framemd5", "-"], check=True, capture_output=True,
                           text=True).stdout.splitlines()
    return [line.split(",")[-1] for line in lines if not line.startswith("#")]


def engine_video(ex, path, burn=False):
    recorded, settings = video_arguments(ex, FPS, 1, burn)
    _morvanta.render(*recorded, str(path), **settings)
    return path


@pytest.mark.parametrize("suffix, audio, subtitles", [
    (".mp4", "aac", "mov_text"), (".mov", "aac", "mov_text"), (".mkv", "aac", "webvtt"),
])
def test_one_audio_and_one_subtitle_stream_as_long_as_the_video(tmp_path, suffix, audio,
                                                                subtitles):
    ex = load(tmp_path)
    out = ex.render(tmp_path / f"lesson{suffix}", fps=FPS)
    found, length = streams(out)
    assert [s[:2] for s in found] == [("video", "h264"), ("audio", audio),
                                      ("subtitle", subtitles)]
    frames = frame_count(ex.durations, FPS)
    assert length == pytest.approx(frames / FPS, abs=0.03)
    if suffix != ".mkv":  # Matroska keeps no duration per stream
        assert found[0][2] == pytest.approx(frames / FPS, abs=1e-3)
        assert found[1][2] == pytest.approx(frames / FPS, abs=0.025)  # one AAC frame
    # The picture is the engine's, copied; the cue files lie beside it.
    packets = picture(out)
    assert len(packets) == frames and packets == picture(engine_video(ex, tmp_path / "engine.mp4"))
    cues = ex._soundtrack.cues(ex.durations)
    assert out.with_suffix(".srt").read_text() == srt(cues)
    assert out.with_suffix(".vtt").read_text() == vtt(cues)
    assert sorted(p.name for p in tmp_path.iterdir() if p.name.startswith(".")) == []


def test_a_video_without_narration_is_exactly_the_engines(tmp_path):
    ex = morvanta.Explanation(160, 90)
    box = ex.rect("box", x=20, y=45, w=20, h=20)
    ex.opening()
    box.x = 140
    ex.event(1.0)
    out = ex.render(tmp_path / "plain.mp4", fps=FPS)
    assert out.read_bytes() == engine_video(ex, tmp_path / "engine.mp4").read_bytes()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["engine.mp4", "plain.mp4"]


def cli(*args, env=None):
    environment = {**os.environ, "PYTHONPATH": PACKAGE_ROOT, **(env or {})}
    return subprocess.run([sys.executable, "-m", "morvanta", *map(str, args)], env=environment,
                          capture_output=True, text=True, timeout=300)


def test_mute_keeps_the_subtitles_and_burning_draws_them(tmp_path):
    script = narrated(tmp_path)
    muted = tmp_path / "muted.mp4"
    assert cli("render", script, "-o", muted, "--fps", FPS, "--mute").returncode == 0
    assert [s[:2] for s in streams(muted)[0]] == [("video", "h264"), ("subtitle", "mov_text")]
    burnt = tmp_path / "burnt.mkv"
    result = cli("render", script, "-o", burnt, "--fps", FPS, "--burn-subtitles")
    assert result.returncode == 0, result.stderr
    assert [s[:2] for s in streams(burnt)[0]] == [("video", "h264"), ("audio", "aac")]
    assert not burnt.with_suffix(".srt").exists() and not burnt.with_suffix(".vtt").exists()


def frame(path, seconds, width=160, height=90):
    """The RGB pixels of the video frame shown at ``seconds``."""
    data = subprocess.run(["ffmpeg", "-v", "error", "-ss", f"{seconds}", "-i", str(path),
                           "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          check=True, capture_output=True).stdout
    assert len(data) == width * height * 3
    return data


def test_burnt_subtitles_show_each_cue_in_its_time_only(tmp_path):
    ex = morvanta.Explanation(320, 180)
    ex.opening()
    ex.event(0.5)
    ex.subtitle("First words.")
    ex.subtitle("Second words.")
    ex.event(2.0)
    ex.event(0.5)
    cues = ex._soundtrack.cues(ex.durations)
    assert cues[0].start == 0.5 and 1.3 < cues[1].start < 1.7 and cues[1].end == 2.5
    out = ex.render(tmp_path / "b.mp4", fps=FPS, burn_subtitles=True, mute=True)

    def bottom(seconds):  # the rows of the plate
        return frame(out, seconds, 320, 180)[320 * 3 * 150:320 * 3 * 170]
    blank, first, second, after = (bottom(t) for t in (0.2, 0.9, 2.1, 2.8))
    assert max(blank) < 20 and max(after) < 20  # a black stage: nothing drawn
    assert first != second and max(first) > 200 and max(second) > 200  # white words on a plate


def test_without_espeak_ng_one_line_says_what_to_install_and_mute_still_renders(tmp_path):
    tools = tmp_path / "bin"  # a PATH with ffmpeg and nothing else
    tools.mkdir()
    for program in ("ffmpeg", "ffprobe"):
        (tools / program).symlink_to(shutil.which(program))
    script = narrated(tmp_path)
    env = {"PATH": str(tools), "TMPDIR": str(tmp_path)}  # an empty speech cache
    failed = cli("render", script, "-o", tmp_path / "v.mp4", env=env)
    assert failed.returncode == 1
    assert failed.stderr == ("morvanta: error: espeak-ng is not installed — narration is spoken "
                             "by it: install it (Debian: apt-get install espeak-ng), or render "
                             "with --mute (mute=True in Python) to leave the voice out\n")
    muted = cli("render", script, "-o", tmp_path / "v.mp4", "--mute", env=env)
    assert muted.returncode == 0, muted.stderr
    assert [s[:2] for s in streams(tmp_path / "v.mp4")[0]] == [("video", "h264"),
                                                                ("subtitle", "mov_text")]


def test_an_unreadable_sound_is_named_on_the_scripts_line(tmp_path):
    script = narrated(tmp_path)
    (tmp_path / "beep.wav").write_text("not a sound")
    result = cli("render", script, "-o", tmp_path / "v.mp4")
    assert result.returncode == 1
    assert result.stderr == (f"morvanta: error: {script}:6: ValueError: cannot read the sound "
                             f"file '{tmp_path / 'beep.wav'}': Invalid data found when processing "
                             "input — give a file ffmpeg reads, such as WAV, MP3, Ogg or FLAC\n")


def _writes_webm():
    try:
        video_file("x.webm")
    except ValueError:
        return False
    return True


@pytest.mark.skipif(not _writes_webm(), reason="this package does not write WebM")
def test_webm_takes_opus_and_webvtt(tmp_path):
    ex = load(tmp_path)
    out = ex.render(tmp_path / "lesson.webm", fps=FPS)
    found, length = streams(out)
    assert [s[:2] for s in found] == [("video", "vp9"), ("audio", "opus"), ("subtitle", "webvtt")]
    assert length == pytest.approx(frame_count(ex.durations, FPS) / FPS, abs=0.03)
    assert out.with_suffix(".vtt").read_text() == vtt(ex._soundtrack.cues(ex.durations))
