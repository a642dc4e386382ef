#!/usr/bin/python3
"""The "boxes" workload with a plot on top: does a 2000-point curve, plain or drawing itself
on, slow the frames down?

Renders, frames only (the encoder replaced by a sink that discards them), the boxes workload
(1280 × 720, 30 fps, 10 s) five ways: as it is; with a 2000-point open curve across the frame
(a damped wave, as a plot of that many samples is drawn), plain and drawn on over the ten
seconds (its trace rising by a tenth per second); and with the same wave plotted by the
package's ax.plot (adaptive samples, thinned to 1.5 pixels apart), plain and drawn on. Runs
alternate so that a busy machine slows all alike; the figures are medians.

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


def package_plot():
    """The same wave plotted by the package: its record, and how many samples it keeps."""
    import morvanta
    ex = morvanta.Explanation()
    ax = ex.axes("ax", x_range=(0, 1, 0.1), y_range=(-1.1, 1.1, 0.5), x=640, y=360, w=1200, h=550, numbers=False,
                 x_label="", y_label="")
    plot = ax.plot("plot", lambda u: math.exp(-2 * u) * math.sin(40 * u), width=3.0)
    return dict(plot.records()[0][1], layer=5), plot.samples


def with_plot(scenes, curve, drawn_on):
    out = []
    for k, scene in enumerate(scenes):
        shown = dict(curve)
        if drawn_on and k < len(scenes) - 1:
            shown["trace"] = k / (len(scenes) - 1)
        out.append(scene + [shown])
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--peers", default=os.path.join(HERE, "..", "..", "..", "shared", "peers"))
    ap.add_argument("--repeat", type=int, default=5)
    args = ap.parse_args()

    from morvanta import _morvanta
    wl = workload_module(os.path.abspath(args.peers))
    boxes = scenes_of(wl)
    curve = shape("plot", "curve", points=wave(), color="yellow", edge_w=3.0, layer=5)
    plotted, kept = package_plot()
    variants = {"boxes": boxes, "boxes_plot": with_plot(boxes, curve, False),
                "boxes_plot_drawn_on": with_plot(boxes, curve, True),
                "boxes_package_plot": with_plot(boxes, plotted, False),
                "boxes_package_plot_drawn_on": with_plot(boxes, plotted, True)}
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
    for name in list(variants)[1:]:
        result[name + "_over_boxes"] = round(result[name + "_fps"] / result["boxes_fps"], 3)
    result["samples"] = SAMPLES
    result["package_plot_samples"] = kept
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    sys.exit(main())
