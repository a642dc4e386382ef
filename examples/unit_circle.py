"""Sine drawn from the unit circle: a point travels round the circle while its height is
traced out beside it as y = sin θ.

    python3 -m morvanta render examples/unit_circle.py -o out/unit_circle.mp4
"""
import math

import morvanta

R = 130                      # the circle's radius on screen
CX, CY = 230, 380            # its centre
STEPS = 8                    # events per turn
TAU = 2 * math.pi

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "y = sin θ: the height of a point on the unit circle", x=640, y=50, size=32)
circle = ex.circle("circle", x=CX, y=CY, r=R, color="none", edge="white", edge_w=2)
x_axis = ex.line("x_axis", x=CX - R - 30, y=CY, x2=CX + R + 30, y2=CY, width=1.5, color="grey")
ax = ex.axes("ax", x_range=(0, 6.6, math.pi / 2), y_range=(-1.3, 1.3, 1), x=820, y=CY, w=660,
             h=2 * R * 1.3, numbers=False, x_label=r"\theta", y_label="")
for k, latex in enumerate([r"\frac{\pi}{2}", r"\pi", r"\frac{3\pi}{2}", r"2\pi"], start=1):
    px, py = ax.c2p(k * math.pi / 2, 0)
    ex.formula(f"tick{k}", latex, x=px, y=py + 30, size=20, color="grey")
for value in (1, -1):
    px, py = ax.c2p(0, value)
    ex.formula(f"level{value}", str(value), x=px - 22, y=py, size=20, color="grey")
ex.opening()

ex.create(circle, x_axis, ax)
ex.event(1.5)

sine = ax.plot("sine", math.sin, x_range=(0, TAU), color="blue", draw=0.0)
dot = ex.circle("dot", x=CX + R, y=CY, r=8, color="yellow", layer=2)
tip = ax.point("tip", 0.0, on=math.sin, color="yellow")
height = ex.line("height", x=CX + R, y=CY, x2=CX + R, y2=CY, width=2, color="orange")
link = ex.line("link", x=CX + R, y=CY, x2=tip.x, y2=tip.y, width=1.5, color="grey")
ex.event(0.8)

for k in range(1, STEPS + 1):
    start, end = TAU * (k - 1) / STEPS, TAU * k / STEPS
    # Counter-clockwise on screen: y grows downwards, so the circle's y is minus the sine.
    arc = [(CX + R * math.cos(a), CY - R * math.sin(a))
           for a in (start + (end - start) * j / 16 for j in range(17))]
    dot.x, dot.y = arc[-1]
    ex.route(dot, "along", arc)
    tip.slide_to(end)
    sine.draw = sine.fraction_at(tip.x)
    height.x, height.y, height.x2, height.y2 = dot.x, CY, dot.x, dot.y
    link.x, link.y, link.x2, link.y2 = dot.x, dot.y, tip.x, tip.y
    ex.event(0.9)
ex.wait(1.0)

if __name__ == "__main__":
    morvanta.main(ex)
