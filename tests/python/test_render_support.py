"""Helpers shared by the rendering tests: shape records, PNG reading, a stand-in encoder."""

import os
import stat
import struct
import zlib

import pytest

from morvanta import _morvanta

FIELDS = dict(item="", kind="", x=0.0, y=0.0, x2=0.0, y2=0.0, w=0.0, h=0.0, r=0.0, color="white", edge="",
              edge_w=0.0, points=[], text="", size=0.0, layer=0, opacity=1.0, scale_x=1.0, scale_y=1.0,
              rotate=0.0, pivot="")


def shape(item, kind, **fields):
    record = dict(FIELDS, item=item, kind=kind)
    record.update(fields)
    return record


def box(x):
    """The red box of the typical request: 100 × 60 centred on (x, 360)."""
    return shape("box", "rect", x=x, y=360.0, w=100.0, h=60.0, color="red")


def mixed_scenes():
    """Three scenes of plain kinds with outlines, opacity, rotation and text."""
    def scene(k):
        return [
            shape("panel", "rect", x=320.0, y=180.0, w=500.0 - 40 * k, h=260.0, color="#203040", edge="white",
                  edge_w=3.0, r=12.0, layer=-1),
            shape("ball", "circle", x=150.0 + 120 * k, y=120.0 + 30 * k, r=30.0 + 5 * k, color="orange",
                  opacity=1.0 - 0.3 * k),
            shape("tilt", "rect", x=450.0, y=250.0, w=80.0, h=40.0, color="green", rotate=30.0 * k,
                  scale_x=1.0 + 0.5 * k, pivot="left"),
            shape("link", "line", x=100.0, y=300.0, x2=500.0 - 50 * k, y2=60.0 + 40 * k, w=4.0, color="yellow"),
            shape("tri", "polygon", points=[500.0, 300.0, 600.0, 300.0, 560.0 - 20 * k, 220.0], w=1.0,
                  color="#8040c0", edge="white", edge_w=2.0),
            shape("label", "text", x=320.0, y=40.0 + 10 * k, text="step %d — ünïcode" % k, size=24.0,
                  color="white"),
        ] + ([shape("late", "circle", x=60.0, y=60.0, r=20.0, color="cyan")] if k == 2 else [])
    return [scene(0), scene(1), scene(2)]


def read_png(path):
    """(width, height, chunk names, RGBA bytes) of an 8-bit RGBA, non-interlaced PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, names, idat, header = 8, [], b"", None
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        names.append(name.decode())
        if name == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert (depth, colour, interlace) == (8, 6, 0)
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, names, b"".join(rows)


def pixel(rgba, width, x, y):
    i = (y * width + x) * 4
    return tuple(rgba[i:i + 4])


class FakeEncoder:
    """A stand-in for ffmpeg: records its arguments and keeps its input, then exits with `code`."""

    def __init__(self, folder, body=None):
        self.folder = folder
        self.program = os.path.join(folder, "encoder")
        if body is None:
            body = 'printf "%s\\n" "$@" > "$DIR/args"\ncat > "$DIR/input"\n'
        with open(self.program, "w") as script:
            script.write("#!/bin/sh\nDIR='%s'\n%s\n" % (folder, body))
        os.chmod(self.program, stat.S_IRWXU)

    def args(self):
        with open(os.path.join(self.folder, "args")) as f:
            return f.read().split("\n")[:-1]

    def input(self):
        with open(os.path.join(self.folder, "input"), "rb") as f:
            return f.read()

    def started(self):
        return os.path.exists(os.path.join(self.folder, "args"))


@pytest.fixture
def recording_encoder(tmp_path, monkeypatch):
    def make(body=None):
        fake = FakeEncoder(str(tmp_path), body)
        monkeypatch.setenv("MORVANTA_FFMPEG", fake.program)
        return fake
    return make


def png_frame(tmp_path, scenes, durations, seconds, name="f.png", **kw):
    out = str(tmp_path / name)
    _morvanta.render_frame_png(scenes, [], [], durations, seconds, out, **kw)
    return read_png(out)
