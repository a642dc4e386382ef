"""A function plotted by matplotlib and saved with its defaults, drawn on stage stroke by stroke.

matplotlib writes a white figure with its text as text (and a <!DOCTYPE> line); Morvanta draws
it as any viewer would, the turned axis label included, and traces it from the left.

    python3 -m morvanta render examples/plot_reveal.py -o out/plot_reveal.mp4
"""
import tempfile
from pathlib import Path

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import morvanta  # noqa: E402

PLOT = Path(tempfile.mkdtemp(prefix="morvanta-plot-")) / "parabola.svg"

x = np.linspace(-3, 3, 200)
fig, ax = plt.subplots(figsize=(6, 4))
ax.plot(x, x ** 2 - 2, label="f(x) = x² − 2")
ax.axhline(0, color="grey", linewidth=0.8)
ax.set_xlabel("x")
ax.set_ylabel("f(x)")
ax.set_title("Where does f cross zero?")
ax.legend()
fig.savefig(PLOT)
plt.close(fig)

explanation = morvanta.Explanation()
ex = explanation
plot = ex.svg("plot", PLOT, x=640, y=380, w=900, h=600, reveal=0, draw_width=1.5)
caption = ex.text("caption", "", x=640, y=40, size=30, color="grey")
ex.opening()

plot.reveal = 1
caption.text = "matplotlib's plot, traced from the left"
ex.event(5.0)
caption.text = "f(x) = 0 at x = ±√2 ≈ ±1.41"
caption.color = "yellow"
ex.event(1.5)
ex.event(1.5)
