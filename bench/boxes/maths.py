#!/usr/bin/python3
"""The "maths" workload: 1280 × 720, 30 fps, 10 s of media revealed by hand.

12 formulas of the public corpus revealed in draw mode (draw width 2), one SVG drawing of
240 outlines and 24 labels revealed in draw mode, and one 2000 × 1500 JPEG moving across.

Measures, in one run:
  (a) render(): the whole explanation to an H.264 MP4 through ffmpeg;
  (b) ffmpeg alone encoding the same raw frames from a file;
  (c) the pipe floor: ffmpeg with the engine's own arguments, the same frames spliced into its
      stdin through a 1 MiB pipe by a writer that copies nothing: what any renderer feeding
      ffmpeg through a pipe pays before drawing a pixel;
  (d) frames only: the same render with the encoder replaced by a sink that discards the
      frames, on 2 threads (TBB_NUM_THREADS-free: the process is pinned to two processors);
and the peak memory of a process rendering 10 s and 20 s of the workload (encoder a sink).

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/boxes/maths.py [--repeat 3]

Needs typst on PATH and Pillow (python3-pil) to make the JPEG. Prints one JSON object.
"""

import argparse
import fcntl
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from boxes import shape, sink, timed

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "..", "..", "shared", "corpus", "latex-public.txt")


def formulas(corpus, count):
    """The first `count` corpus formulas that typeset."""
    from morvanta import _morvanta
    found = []
    with open(corpus, encoding="utf-8") as lines:
        for line in lines:
            latex = line.rstrip("\n")
            try:
                _morvanta.measure_formula(latex, 1.0)
            except ValueError:
                continue
            found.append(latex)
            if len(found) == count:
                break
    return found


def drawing(path, cells=(16, 15), labels=24):
    """A grid of 240 small shapes (circles and rounded squares) and 24 labels, no transforms."""
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">']
    cols, rows = cells
    for i in range(cols * rows):
        x, y = 30 + (i % cols) * 48, 40 + (i // cols) * 36
        colour = "#%02x%02x%02x" % (80 + (i * 37) % 170, 90 + (i * 53) % 160, 200 - (i * 29) % 150)
        if i % 2:
            parts.append('<circle cx="%d" cy="%d" r="13" fill="%s"/>' % (x + 14, y + 12, colour))
        else:
            parts.append('<rect x="%d" y="%d" width="28" height="24" rx="5" fill="%s"/>' % (x, y, colour))
    for i in range(labels):
        parts.append('<text x="%d" y="%d" font-size="14" fill="#f0f0f0" text-anchor="middle">n%d</text>'
                     % (44 + (i % 8) * 96, 30 + (i // 8) * 200, i))
    parts.append("</svg>")
    with open(path, "w") as out:
        out.write("\n".join(parts))


def photo(path):
    from PIL import Image
    image = Image.linear_gradient("L").resize((2000, 1500)).convert("RGB")
    image.save(path, quality=90)


def scenes_of(latexes, svg, jpeg, seconds=10):
    """One scene per second: every formula and the drawing reveal once over the first 8 s."""
    scenes = []
    for k in range(seconds + 1):
        scene = []
        for i, latex in enumerate(latexes):
            # Each formula reveals over two seconds, a new one starting every 2/3 s.
            start = i * 2 / 3
            r = min(max((k - start) / 2, 0.0), 1.0)
            scene.append(shape("f%d" % i, "formula", x=170 + (i % 3) * 330, y=80 + (i // 3) * 110, text=latex,
                               size=28 / 11, r=r, w=2.0))  # text size 28: typst sets 11 pt
        scene.append(shape("drawing", "svg", x=1000, y=520, w=480, h=360, color="", text=svg, r=min(k / 8, 1.0),
                           size=2.0))
        scene.append(shape("photo", "image", x=200 + 880 * k / seconds, y=560, w=400, h=300, text=jpeg, layer=-1))
        scenes.append(scene)
    return scenes


MEMORY_PROBE = """
import json, resource, sys
sys.path.insert(0, %(here)r)
import maths
from morvanta import _morvanta
scenes = maths.scenes_of(%(latexes)r, %(svg)r, %(jpeg)r, %(seconds)d)
_morvanta.render(scenes, [], [], [1.0] * %(seconds)d, "/dev/null")
print(json.dumps(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024))
"""


def peak_memory_mib(folder, latexes, svg, jpeg, seconds):
    env = dict(os.environ, MORVANTA_FFMPEG=sink(folder, "discard", "cat > /dev/null"))
    code = MEMORY_PROBE % dict(here=HERE, latexes=latexes, svg=svg, jpeg=jpeg, seconds=seconds)
    out = subprocess.run([sys.executable, "-c", code], env=env, check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def piped(raw, args):
    """ffmpeg reading raw frames from its stdin, moved there from the page cache by splice."""
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, 1 << 20)
    with subprocess.Popen(["ffmpeg"] + args, stdin=read_end, stderr=subprocess.DEVNULL) as encoder:
        os.close(read_end)
        with open(raw, "rb") as frames:
            left = os.fstat(frames.fileno()).st_size
            while left > 0:
                left -= os.splice(frames.fileno(), write_end, left)
        os.close(write_end)
    if encoder.returncode != 0:
        raise SystemExit("ffmpeg failed on the piped frames")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--corpus", default=CORPUS)
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()

    from morvanta import _morvanta
    runs = {key: [] for key in ["a_render_s", "b_ffmpeg_alone_s", "c_pipe_floor_s", "d_frames_2threads_fps"]}
    with tempfile.TemporaryDirectory() as folder:
        svg, jpeg = os.path.join(folder, "drawing.svg"), os.path.join(folder, "photo.jpg")
        drawing(svg)
        photo(jpeg)
        latexes = formulas(args.corpus, 12)
        scenes = scenes_of(latexes, svg, jpeg)
        durations = [1.0] * 10
        out = os.path.join(folder, "m.mp4")
        raw = os.path.join(folder, "frames.rgba")
        os.environ["MORVANTA_FFMPEG"] = sink(folder, "capture", 'cat > "%s"' % raw)
        _morvanta.render(scenes, [], [], durations, out)
        frames = os.path.getsize(raw) // (1280 * 720 * 4)
        encode = ["ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "1280x720",
                  "-r", "30", "-i", raw, "-c:v", "libx264", "-crf", "23", "-pix_fmt", "yuv420p",
                  os.path.join(folder, "b.mp4")]
        # The engine's arguments, as `render` passes them.
        stdin_args = ["-y", "-loglevel", "error", "-stats", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", "1280x720",
                      "-r", "30", "-i", "-", "-c:v", "libx264", "-crf", "23", "-pix_fmt", "yuv420p",
                      os.path.join(folder, "c.mp4")]
        discard = sink(folder, "discard", "cat > /dev/null")
        frames_only = [sys.executable, "-c", "import sys; from morvanta import _morvanta; import maths; "
                       "s = maths.scenes_of(%r, %r, %r); import time; t = time.perf_counter(); "
                       "_morvanta.render(s, [], [], [1.0] * 10, '/dev/null'); print(time.perf_counter() - t)"
                       % (latexes, svg, jpeg)]
        env2 = dict(os.environ, MORVANTA_FFMPEG=discard, PYTHONPATH=os.pathsep.join([HERE] + sys.path))
        for _ in range(args.repeat):
            os.environ.pop("MORVANTA_FFMPEG", None)
            runs["a_render_s"].append(timed(lambda: _morvanta.render(scenes, [], [], durations, out)))
            runs["b_ffmpeg_alone_s"].append(timed(lambda: subprocess.run(encode, check=True)))
            runs["c_pipe_floor_s"].append(timed(lambda: piped(raw, stdin_args)))
            seconds = float(subprocess.run(["taskset", "-c", "0,1"] + frames_only, env=env2, check=True,
                                           capture_output=True, text=True).stdout)
            runs["d_frames_2threads_fps"].append(frames / seconds)
        result = {key: round(statistics.median(values), 3) for key, values in runs.items()}
        result["frames_in_video"] = frames
        result["formulas"] = len(latexes)
        result["a_over_b"] = round(result["a_render_s"] / result["b_ffmpeg_alone_s"], 3)
        result["c_over_b"] = round(result["c_pipe_floor_s"] / result["b_ffmpeg_alone_s"], 3)
        # Each repeat times a, b and c back to back: the median of their ratios within a repeat
        # is steadier than the ratio of medians while the machine's speed drifts between repeats.
        for key, runs_of in (("a_over_b_per_repeat", "a_render_s"), ("c_over_b_per_repeat", "c_pipe_floor_s")):
            result[key] = round(statistics.median(
                x / y for x, y in zip(runs[runs_of], runs["b_ffmpeg_alone_s"])), 3)
        result["peak_rss_mib_10s"] = peak_memory_mib(folder, latexes, svg, jpeg, 10)
        result["peak_rss_mib_20s"] = peak_memory_mib(folder, latexes, svg, jpeg, 20)
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
