#!/usr/bin/python3
"""Rendering on a Dask cluster, measured on this machine.

Measures
  (a) a 60 s explanation at 1280 × 720, 30 fps: one local render, then the same video as
      --segments 2 on a local cluster of 2 worker processes (started before the clock);
  (b) the join alone (concat demuxer, stream copy) of that video cut into 2 and 10 segments,
      per minute of video;
  (c) the per-frame cost at 1920 × 1080 (a 10 s slice of the same explanation, scale 1.5),
      the figure the README's scaling of a 10-minute 1080p video starts from;
  (d) render-many of 20 short scripts (1 s, 320 × 180, 30 fps) on the 2-process cluster,
      against rendering the same 20 one after the other in this process: the extra
      worker-seconds each task costs.

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/cluster/cluster.py [--repeat 3]

Prints one JSON object with the medians. Needs python3-distributed and ffmpeg.
"""

import argparse
import json
import logging
import os
import shutil
import statistics
import sys
import tempfile
import time
from pathlib import Path

import distributed

import morvanta
from morvanta import distributed as cluster_render
from morvanta.output import video_arguments
from morvanta.script import load_explanation

COLOURS = ["#ff8c00", "#008080", "#dc143c", "#ffd700", "#ee82ee", "#32cd32"]
SHORT_SCRIPT = """\
import morvanta
explanation = morvanta.Explanation(320, 180)
box = explanation.rect("box", x=40, y=90, w=40, h=40, color="orange")
label = explanation.text("label", "step {n}", x=160, y=30, size=20)
explanation.opening()
box.x = 280
explanation.event(1.0)
"""


def explanation(seconds):
    """`seconds` one-second events: twelve boxes trading places and a caption that changes."""
    ex = morvanta.Explanation(1280, 720)
    boxes = [ex.rect(f"box{i}", x=100 + 90 * i, y=360, w=70, h=70, color=COLOURS[i % 6],
                     edge="white", edge_w=2) for i in range(12)]
    caption = ex.text("caption", "step 0", x=640, y=100, size=40)
    ex.opening()
    for step in range(1, seconds + 1):
        a, b = step % 12, (step * 5) % 12
        boxes[a].x, boxes[b].x = boxes[b].x, boxes[a].x
        boxes[a].y = 360 + 80 * ((step % 3) - 1)
        caption.text = f"step {step}"
        ex.event(1.0)
    return ex


def timed(work, repeat):
    times = []
    for _ in range(repeat):
        started = time.perf_counter()
        work()
        times.append(time.perf_counter() - started)
    return statistics.median(times)


def frames_of(video):
    import subprocess
    out = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0",
                          "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", str(video)],
                         check=True, capture_output=True, text=True).stdout
    return int(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    work = Path(tempfile.mkdtemp(prefix="morvanta-cluster-bench-"))
    minute = explanation(60)
    slice_1080 = explanation(10)
    results = {"cpus": os.cpu_count()}

    # (a) one local render of 60 s, and the same in 2 segments on 2 worker processes.
    single = work / "single.mp4"
    results["single_60s_s"] = timed(lambda: minute.render(single), args.repeat)
    frames = frames_of(single)
    results["frames_60s"] = frames
    started = time.perf_counter()
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None, silence_logs=logging.ERROR) as cluster, \
            distributed.Client(cluster) as client:
        results["cluster_start_s"] = time.perf_counter() - started
        segmented = work / "segmented.mp4"
        results["segments2_60s_s"] = timed(
            lambda: cluster_render.render_segments(client, minute, segmented, 2), args.repeat)
        assert frames_of(segmented) == frames

        # (d) 20 short scripts: on the cluster, and one after the other here.
        scripts = []
        for n in range(20):
            path = work / f"short{n:02d}.py"
            path.write_text(SHORT_SCRIPT.format(n=n))
            scripts.append(str(path))
        results["many20_cluster_s"] = timed(
            lambda: cluster_render.render_many(client, scripts, work / "many"), args.repeat)

    def serial():
        for path in scripts:
            load_explanation(path).render(work / "serial.mp4")
    results["many20_serial_s"] = timed(serial, args.repeat)
    results["many_overhead_per_task_s"] = (
        results["many20_cluster_s"] * 2 - results["many20_serial_s"]) / 20

    # (b) the join alone: the 60 s video rendered in 2 and in 10 parts, joined again.
    for parts in (2, 10):
        chunks = []
        recorded, settings = video_arguments(minute, 30, 1)
        for part in range(parts):
            chunk = work / f"chunk{parts}-{part:04d}.mp4"
            count = morvanta._morvanta._internal._render_range(*recorded, str(chunk), part, parts,
                                                               **settings)
            chunks.append((chunk, count))
        joined = work / f"joined{parts}.mp4"
        results[f"join{parts}_per_minute_s"] = timed(
            lambda: cluster_render.join(chunks, 30, joined), args.repeat) * 60 / minute.duration

    # (c) the per-frame cost at 1080p.
    video_1080 = work / "slice1080.mp4"
    seconds = timed(lambda: slice_1080.render(video_1080, scale=1.5), args.repeat)
    results["per_frame_1080p_ms"] = seconds / frames_of(video_1080) * 1000
    results["per_frame_720p_ms"] = results["single_60s_s"] / frames * 1000
    results["segment_bytes_per_minute_1080p"] = video_1080.stat().st_size * 60 / slice_1080.duration

    shutil.rmtree(work)
    json.dump({k: round(v, 4) if isinstance(v, float) else v for k, v in results.items()},
              sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
