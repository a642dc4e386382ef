#!/usr/bin/python3
"""The "boxes" workload: Morvanta side by side with the pycairo peer, in one run.

Measures
  (a) render(): the whole explanation to an H.264 MP4 through ffmpeg;
  (b) ffmpeg alone encoding the same raw frames from a file (the limit of this route), and
      the same frames fed to it through a pipe by cat (the route without any drawing);
  (c) the pycairo peer's full render;
  (d) frames only: sampling and rasterizing all 300 frames without encoding, for Morvanta
      (boxes_frames, the export's own batch renderer) and for the peer;
and the peak memory of a Python process rendering 1920 × 1080 videos of 10 s and 20 s (the
encoder replaced by a sink, so only this process is measured).

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/boxes/boxes.py \
      --frames-bin <build>/bench/boxes/boxes_frames [--peers ../shared/peers] [--repeat 3]

Prints one JSON object with the medians.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def workload_module(peers):
    sys.path.insert(0, peers)
    import workload  # noqa: E402  (the peer's own definition of the scene)
    return workload


def shape(item, kind, **fields):
    record = dict(item=item, kind=kind, x=0.0, y=0.0, x2=0.0, y2=0.0, w=0.0, h=0.0, r=0.0, color="white", edge="",
                  edge_w=0.0, points=[], text="", size=0.0, layer=0, opacity=1.0, scale_x=1.0, scale_y=1.0,
                  rotate=0.0, pivot="")
    record.update(fields)
    return record


def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(int(c * 255 + 0.5) for c in rgb)


def scenes_of(wl):
    """11 scenes, one per keyframe: the same items, places and opacities as the peer."""
    scenes = []
    for k in range(wl.DURATION_S + 1):
        scene = []
        for j, (it, row) in enumerate(zip(wl.ITEMS, wl.KEYS)):
            x, y, alpha = row[k]
            name = "%s%d" % (it["kind"], j)
            if it["kind"] == "rect":
                scene.append(shape(name, "rect", x=x, y=y, w=wl.RECT_W, h=wl.RECT_H, r=wl.RECT_RADIUS,
                                   color=hex_colour(it["color"]), edge="white", edge_w=wl.OUTLINE_PX, opacity=alpha))
            elif it["kind"] == "circle":
                scene.append(shape(name, "circle", x=x, y=y, r=wl.CIRCLE_R, color=hex_colour(it["color"]),
                                   opacity=alpha))
            else:
                scene.append(shape(name, "text", x=x, y=y, text=it["label"], size=wl.TEXT_PX, color="white",
                                   opacity=alpha))
        scenes.append(scene)
    return scenes


def timed(fn):
    start = time.perf_counter()
    fn()
    return time.perf_counter() - start


def sink(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as script:
        script.write("#!/bin/sh\n%s\n" % body)
    os.chmod(path, 0o755)
    return path


MEMORY_PROBE = """
import json, resource, sys
sys.path.insert(0, %(here)r)
import boxes
from morvanta import _morvanta
wl = boxes.workload_module(%(peers)r)
scenes = boxes.scenes_of(wl)
# Stretch the timeline to the requested length with the same events.
events = %(seconds)d
scenes = (scenes * (events // 10 + 1))[:events + 1]
_morvanta.render(scenes, [], [], [1.0] * events, "/dev/null", scale=1.5)
print(json.dumps(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024))
"""


def peak_memory_mib(peers, seconds, folder):
    env = dict(os.environ, MORVANTA_FFMPEG=sink(folder, "discard", "cat > /dev/null"))
    code = MEMORY_PROBE % dict(here=HERE, peers=peers, seconds=seconds)
    out = subprocess.run([sys.executable, "-c", code], env=env, check=True, capture_output=True, text=True)
    return int(out.stdout.strip())


def peer_json(args):
    out = subprocess.run(args, check=True, capture_output=True, text=True)
    return json.loads(out.stderr.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--frames-bin", required=True, help="path of the built boxes_frames")
    ap.add_argument("--peers", default=os.path.join(HERE, "..", "..", "..", "shared", "peers"))
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    peers = os.path.abspath(args.peers)

    from morvanta import _morvanta
    wl = workload_module(peers)
    scenes = scenes_of(wl)
    durations = [1.0] * wl.DURATION_S
    py = sys.executable
    runs = {key: [] for key in ["a_render_s", "b_ffmpeg_alone_s", "b_ffmpeg_piped_s", "c_peer_full_s",
                                "d_frames_fps", "d_frames_1thread_fps", "d_peer_frames_fps"]}
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "m.mp4")
        raw = os.path.join(folder, "frames.rgba")
        keys = os.path.join(folder, "keys.txt")
        with open(keys, "w") as f:
            for row in wl.KEYS:
                for x, y, alpha in row:
                    f.write("%r %r %r\n" % (x, y, alpha))
        # Morvanta's own frames, as the encoder receives them, for (b).
        os.environ["MORVANTA_FFMPEG"] = sink(folder, "capture", 'cat > "%s"' % raw)
        _morvanta.render(scenes, [], [], durations, out)
        del os.environ["MORVANTA_FFMPEG"]
        frames = os.path.getsize(raw) // (wl.W * wl.H * 4)
        encode = ["ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba", "-s",
                  "%dx%d" % (wl.W, wl.H), "-r", "30", "-i", raw, "-c:v", "libx264", "-crf", "23", "-pix_fmt",
                  "yuv420p", os.path.join(folder, "b.mp4")]
        piped = encode[:encode.index("-i") + 1] + ["-"] + encode[encode.index("-i") + 2:]

        def fed_through_pipe():
            with open(raw, "rb") as frames_file:
                feeder = subprocess.Popen(["cat"], stdin=frames_file, stdout=subprocess.PIPE)
                subprocess.run(piped, stdin=feeder.stdout, check=True)
                feeder.stdout.close()
                feeder.wait()

        for _ in range(args.repeat):
            runs["a_render_s"].append(timed(lambda: _morvanta.render(scenes, [], [], durations, out)))
            runs["b_ffmpeg_alone_s"].append(timed(lambda: subprocess.run(encode, check=True)))
            runs["b_ffmpeg_piped_s"].append(timed(fed_through_pipe))
            runs["c_peer_full_s"].append(
                peer_json([py, os.path.join(peers, "bench_cairo.py"), os.path.join(folder, "c.mp4")])["seconds"])
            runs["d_frames_fps"].append(
                json.loads(subprocess.run([args.frames_bin, keys], check=True, capture_output=True,
                                          text=True).stdout)["fps"])
            runs["d_frames_1thread_fps"].append(
                json.loads(subprocess.run([args.frames_bin, keys, "1280", "720", "1"], check=True,
                                          capture_output=True, text=True).stdout)["fps"])
            runs["d_peer_frames_fps"].append(
                peer_json([py, os.path.join(peers, "bench_cairo.py"), os.path.join(folder, "c.mp4"),
                           "--frames-only"])["fps"])
        result = {key: round(statistics.median(values), 3) for key, values in runs.items()}
        result["frames_in_video"] = frames
        result["a_over_b"] = round(result["a_render_s"] / result["b_ffmpeg_alone_s"], 3)
        result["piped_over_b"] = round(result["b_ffmpeg_piped_s"] / result["b_ffmpeg_alone_s"], 3)
        result["a_over_c"] = round(result["a_render_s"] / result["c_peer_full_s"], 3)
        result["peak_rss_mib_1080p_10s"] = peak_memory_mib(peers, 10, folder)
        result["peak_rss_mib_1080p_20s"] = peak_memory_mib(peers, 20, folder)
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
