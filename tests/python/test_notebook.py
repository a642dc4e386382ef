"""Notebook previews, checked as the HTML Jupyter would put in the page, without Jupyter."""
import base64
import re
import shutil
import subprocess

import pytest

import morvanta

pytestmark = pytest.mark.skipif(shutil.which("ffprobe") is None, reason="needs ffmpeg's ffprobe")

VIDEO = re.compile(r'^<video width="(\d+)" height="(\d+)" controls autoplay loop muted '
                   r'playsinline src="data:video/mp4;base64,([A-Za-z0-9+/=]+)"></video>$')


def swap(width=320, height=180):
    ex = morvanta.Explanation(width, height)
    a = ex.rect("a", x=80, y=90, w=40, h=40, color="orange")
    b = ex.rect("b", x=240, y=90, w=40, h=40, color="blue")
    ex.opening()
    a.x, b.x = 240, 80
    ex.event(1.0)
    return ex


def embedded(page, tmp_path):
    """(width, height, frames) of the video embedded in a preview's HTML, read by ffprobe."""
    match = VIDEO.match(page)
    assert match, page[:200]
    video = tmp_path / "embedded.mp4"
    video.write_bytes(base64.b64decode(match.group(3), validate=True))
    probed = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
         "stream=width,height,nb_read_frames", "-of", "csv=p=0", str(video)],
        capture_output=True, text=True, check=True).stdout
    width, height, frames = map(int, probed.strip().split(","))
    assert (width, height) == (int(match.group(1)), int(match.group(2)))
    return width, height, frames


def test_an_explanation_shows_itself_as_a_small_playable_video(tmp_path):
    assert embedded(swap()._repr_html_(), tmp_path) == (160, 90, 16)  # half size, 15 fps


def test_show_takes_the_scale_and_rate(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    preview = swap().show(scale=0.2, fps=4)
    assert (preview.width, preview.height) == (64, 36)
    assert embedded(preview._repr_html_(), tmp_path) == (64, 36, 5)
    assert preview.video[4:8] == b"ftyp"
    assert sorted(tmp_path.iterdir()) == [tmp_path / "embedded.mp4"]  # nothing left behind


def test_show_raises_but_the_page_gets_a_sentence(monkeypatch):
    empty = morvanta.Explanation()
    assert empty._repr_html_() == (
        "<p>Explanation(1280 × 720, 0 items on stage, 0 scenes recorded): no preview — "
        "nothing to render yet — record the opening scene with opening(), then at least one "
        "event(seconds)</p>")
    with pytest.raises(RuntimeError, match="nothing to render yet"):
        empty.show()
    monkeypatch.setenv("MORVANTA_FFMPEG", "no-such-encoder")
    assert "no preview — ffmpeg not found on MORVANTA_FFMPEG=&#x27;no-such-encoder&#x27;" in \
        swap()._repr_html_()


@pytest.mark.skipif(shutil.which("espeak-ng") is None, reason="needs espeak-ng")
def test_a_narrated_preview_plays_with_sound_and_subtitles(tmp_path):
    ex = swap()
    ex.say("Swap.")
    ex.event(0.5)
    page = ex._repr_html_()
    head, video, tail = re.match(r'^(<video [^>]*src="data:video/mp4;base64,)([^"]+)(".*)$',
                                 page).groups()
    assert head.endswith('controls loop playsinline src="data:video/mp4;base64,')  # not muted
    (tmp_path / "v.mp4").write_bytes(base64.b64decode(video))
    kinds = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of",
                            "csv=p=0", str(tmp_path / "v.mp4")], capture_output=True, text=True,
                           check=True).stdout.split()
    assert kinds == ["video", "audio", "subtitle"]
    cues = re.fullmatch(r'"><track kind="subtitles" label="Subtitles" default '
                        r'src="data:text/vtt;base64,([^"]+)"></video>', tail).group(1)
    assert base64.b64decode(cues).decode().startswith("WEBVTT\n\n00:00:01.000 --> 00:00:")
