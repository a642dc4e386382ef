#!/usr/bin/python3
"""The "boxes" workload with a plot on top: does a 2000-point curve, plain or drawing itself
on, slow the frames down?

Renders, frames only (the encoder replaced by a sink that discards them), the boxes workload
(1280 × 720, 30 fps, 10 s) three ways: as it is; with a 2000-point open curve across the
frame (a damped wave, as a plot of that many samples is drawn); and with the same curve drawn
on over the ten seconds (its trace rising by a tenth per second). Runs alternate so that a
busy machine slows all three alike; the figures are medians.

  PYTHONPATH=<folder with morvanta/> /usr/bin/python3 bench/boxes/plot.py [--peers ../shared/peers] [--repeat 5]

Prints one JSON object: frames per second of each, and the two ratios to the boxes alone.
"""

import argparse
import json
import math
import os
import statistics
import sys
import tempfile

from boxes import scenes_of, shape, sink, timed, workload_module

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 2000


def wave(samples=SAMPLES):
    """Flat x, y pairs of a damped wave across the frame, one every 0.6 pixels."""
    points = []
    for i in range(samples):
        u = i / (samples - 1)
        points += [40 + 1200 * u, 360 - 250 * math.exp(-2 * u) * math.sin(40 * u)]
    return points


def with_plot(scenes, drawn_on):
    out = []
    for k, scene in enumerate(scenes):
        curve = shape("plot", "curve", points=wave(), color="yellow", edge_w=3.0, layer=5)
        if drawn_on and k < len(scenes) - 1:
            curve["trace"] = k / (len(scenes) - 1)
        out.append(scene + [curve])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--peers", default=os.path.join(HERE, "..", "..", "..", "shared", "peers"))
    ap.add_argument("--repeat", type=int, default=5)
    args = ap.parse_args()

    from morvanta import _morvanta
    wl = workload_module(os.path.abspath(args.peers))
    boxes = scenes_of(wl)
    variants = {"boxes": boxes, "boxes_plot": with_plot(boxes, False),
                "boxes_plot_drawn_on": with_plot(boxes, True)}
    durations = [1.0] * wl.DURATION_S
    frames = wl.DURATION_S * 30
    runs = {name: [] for name in variants}
    with tempfile.TemporaryDirectory() as folder:
        os.environ["MORVANTA_FFMPEG"] = sink(folder, "discard", "cat > /dev/null")
        out = os.path.join(folder, "m.mp4")
        for _ in range(args.repeat):
            for name, scenes in variants.items():
                seconds = timed(lambda: _morvanta.render(scenes, [], [], durations, out))
                runs[name].append(frames / seconds)
    result = {name + "_fps": round(statistics.median(fps), 2) for name, fps in runs.items()}
    result["plot_over_boxes"] = round(result["boxes_plot_fps"] / result["boxes_fps"], 3)
    result["drawn_on_over_boxes"] = round(result["boxes_plot_drawn_on_fps"] / result["boxes_fps"], 3)
    result["samples"] = SAMPLES
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    sys.exit(main())
