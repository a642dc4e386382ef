"""Shared pieces for the extension module's tests: valid records and a stand-in encoder."""
import os
import stat

import pytest

SHAPE_FIELDS = ["item", "kind", "x", "y", "x2", "y2", "w", "h", "r", "color", "edge", "edge_w",
                "points", "text", "size", "layer", "opacity", "scale_x", "scale_y", "rotate",
                "pivot"]
FOCUS_FIELDS = ["names", "pad", "min_size", "fixed"]


class Recording(dict):
    """A dict subclass that logs every key it is asked for."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.asked = []

    def __getitem__(self, key):
        self.asked.append(key)
        return super().__getitem__(key)


def valid_shape(**changes):
    """A red rectangle with every one of the 21 fields, then `changes` applied."""
    shape = dict(item="box", kind="rect", x=100.0, y=100.0, x2=0.0, y2=0.0, w=80.0, h=60.0,
                 r=0.0, color="red", edge="white", edge_w=0.0, points=[], text="", size=0.0,
                 layer=0, opacity=1.0, scale_x=1.0, scale_y=1.0, rotate=0.0, pivot="")
    shape.update(changes)
    return shape


def valid_focus(**changes):
    focus = dict(names=["box"], pad=10.0, min_size=50.0, fixed=[])
    focus.update(changes)
    return focus


@pytest.fixture
def shape():
    return valid_shape


@pytest.fixture
def focus():
    return valid_focus


@pytest.fixture
def fake_encoder(tmp_path, monkeypatch):
    """Points the engine at a script that records its arguments and swallows the frames.
    Returns a function giving the recorded argument list."""
    args_file = tmp_path / "encoder_args"
    script = tmp_path / "encoder"
    script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$@" > "{args_file}"\ncat > /dev/null\n')
    script.chmod(script.stat().st_mode | stat.S_IXUSR)
    monkeypatch.setenv("MORVANTA_FFMPEG", os.fspath(script))
    return lambda: args_file.read_text().splitlines()


@pytest.fixture
def engine_calls(monkeypatch):
    """Replaces the engine's drawing calls with recorders that write an empty file where the
    engine would write its output; returns the list of calls."""
    from morvanta import _morvanta
    calls = []

    def recorder(name, output_index):
        def call(*a, **k):
            calls.append((name, a, k))
            open(a[output_index], "wb").close()
        return call

    monkeypatch.setattr(_morvanta, "render", recorder("render", 4))
    monkeypatch.setattr(_morvanta, "render_frame_png", recorder("still", 5))
    monkeypatch.setenv("MORVANTA_FFMPEG", "/bin/true")
    return calls
