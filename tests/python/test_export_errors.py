"""Encoder failures worded for people by the package, the engine's own text kept as the cause."""
import os
import shutil

import pytest

import morvanta


def tiny(width=64, height=36):
    ex = morvanta.Explanation(width, height)
    box = ex.rect("box", x=10, y=18, w=8, h=8)
    ex.opening()
    box.x = 50
    ex.event(0.5)
    return ex


def encoder(tmp_path, monkeypatch, body):
    program = tmp_path / "fake-ffmpeg"
    program.write_text(body)
    program.chmod(0o755)
    monkeypatch.setenv("MORVANTA_FFMPEG", str(program))


@pytest.mark.parametrize("body, size, plain, engine", [
    ("#!/bin/sh\ncat > /dev/null; exit 1\n", 64,
     "fake-ffmpeg could not make {out}: it ended with exit status 1, and fake-ffmpeg's own "
     "message on standard error says why — check that the folder is writable",
     "export failed: EncoderFailed(ExitStatus(unix_wait_status(256)))"),
    ("#!/bin/sh\ncat > /dev/null; kill -9 $$\n", 64,
     "fake-ffmpeg was stopped by signal 9 (SIGKILL) before {out} was complete — render again",
     "export failed: EncoderFailed(ExitStatus(unix_wait_status(9)))"),
    ("#!/bin/sh\nhead -c 1000 > /dev/null; kill -INT $$\n", 640,  # killed while taking frames
     "fake-ffmpeg was stopped by signal 2 (SIGINT) before {out} was complete — render again",
     "export failed: EncoderFailed(ExitStatus(unix_wait_status(2)))"),
    ("#!/bin/sh\nexit 0\n", 640,  # frames big enough to fill the pipe of a quitter
     "fake-ffmpeg stopped taking frames before {out} was complete, and fake-ffmpeg's own "
     "message on standard error says why",
     'export failed: Io(Os { code: 32, kind: BrokenPipe, message: "Broken pipe" })'),
    ("#!/nonexistent/interpreter\n", 64,  # found on the path, yet it cannot start
     "could not start the video encoder '{program}' — install ffmpeg",
     "export failed: EncoderNotFound"),
])
def test_encoder_failures_in_plain_words(tmp_path, monkeypatch, body, size, plain, engine):
    encoder(tmp_path, monkeypatch, body)
    out = tmp_path / "v.mp4"
    with pytest.raises(morvanta.ExportError) as raised:
        tiny(size, size * 9 / 16).render(out)
    assert str(raised.value).startswith(
        plain.format(out=out, program=os.environ["MORVANTA_FFMPEG"]))
    assert isinstance(raised.value, ValueError)
    assert str(raised.value.__cause__) == engine


@pytest.mark.skipif(shutil.which("ffmpeg") is None, reason="ffmpeg is not installed")
def test_other_engine_failures_pass_unchanged(tmp_path):
    ex = morvanta.Explanation()
    # The package refuses unknown colours itself; slipped past it, the engine's message stays.
    object.__setattr__(ex.rect("a"), "color", "mauve")
    ex.opening()
    ex.event(1)
    with pytest.raises(ValueError) as raised:
        ex.render(tmp_path / "v.mp4")
    assert type(raised.value) is ValueError and "mauve" in str(raised.value)
