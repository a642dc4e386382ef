"""The files the package writes besides H.264 video and PNG stills: a looping GIF and a VP9 WebM
made from the video, JPEG stills; and names it refuses before any work."""
import json
import shutil
import subprocess

import pytest

import morvanta

needs_ffmpeg = pytest.mark.skipif(shutil.which("ffprobe") is None, reason="needs ffmpeg")


def two_boxes(width=160, height=90):
    ex = morvanta.Explanation(width, height)
    box = ex.rect("box", x=30, y=45, w=30, h=30, color="orange")
    ex.opening()
    box.x = 130
    ex.event(0.5)
    return ex


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-count_frames",
                          "-of", "json", str(path)], capture_output=True, text=True, check=True)
    return json.loads(out.stdout)["streams"][0]


@needs_ffmpeg
@pytest.mark.parametrize("name, codec", [("loop.gif", "gif"), ("clip.webm", "vp9")])
def test_gif_and_webm_are_made_from_the_video(tmp_path, name, codec):
    out = two_boxes().render(tmp_path / name, fps=10)
    stream = probe(out)
    assert (stream["codec_name"], stream["width"], stream["height"]) == (codec, 160, 90)
    assert int(stream["nb_read_frames"]) == 6
    data = out.read_bytes()
    if codec == "gif":
        assert data[:6] == b"GIF89a" and b"NETSCAPE2.0" in data  # the looping extension
    else:
        assert data[:4] == b"\x1a\x45\xdf\xa3" and b"webm" in data[:64]
    # Only the file asked for is left: the H.264 video it was made from is gone.
    assert sorted(p.name for p in tmp_path.iterdir()) == [name]


@needs_ffmpeg
@pytest.mark.parametrize("name", ["frame.jpg", "frame.JPEG"])
def test_a_still_named_jpg_is_a_jpeg(tmp_path, name):
    PIL = pytest.importorskip("PIL.Image")
    out = two_boxes().still(0.5, tmp_path / name)
    assert out.read_bytes()[:3] == b"\xff\xd8\xff"
    picture = PIL.open(out)
    assert (picture.format, picture.size) == ("JPEG", (160, 90))
    red, green, blue = picture.convert("RGB").getpixel((130, 45))
    assert red > 200 and 100 < green < 190 and blue < 90  # the orange box, at its end
    assert sorted(p.name for p in tmp_path.iterdir()) == [name]


@pytest.mark.parametrize("call, name, message", [
    ("still", "frame.bmp", r"cannot write a still into a '\.bmp' file — name it \.png or \.jpg"),
    ("still", "frame", "cannot write a still into a file without an extension"),
    ("render", "clip.avi", r"cannot write the video into a '\.avi' file"),
])
def test_names_of_other_formats_are_refused_before_drawing(engine_calls, tmp_path, call, name,
                                                           message):
    ex = two_boxes()
    with pytest.raises(ValueError, match=message):
        ex.still(0.5, tmp_path / name) if call == "still" else ex.render(tmp_path / name)
    assert engine_calls == [] and list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("call", ["still", "render"])
def test_an_existing_folder_is_refused_as_a_folder(engine_calls, tmp_path, call):
    folder = tmp_path / "out.mp4" if call == "render" else tmp_path / "out.png"
    folder.mkdir()
    ex = two_boxes()
    with pytest.raises(IsADirectoryError, match=f"{folder} is a folder — name a file in it"):
        ex.still(0.5, folder) if call == "still" else ex.render(folder)
    assert engine_calls == []
