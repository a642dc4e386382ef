"""The tangent to y = x² sliding along the curve, its slope written out as it changes: the
derivative 2x read off the picture.

    python3 -m morvanta render examples/tangent_slope.py -o out/tangent_slope.mp4
"""
import morvanta


def f(x):
    return x * x


explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "The slope of y = x² at x is 2x", x=640, y=50, size=36)
ax = ex.axes("ax", x_range=(-3, 3, 1), y_range=(-1, 9, 1), x=560, y=410, w=620, h=520)
ex.opening()

ex.create(ax)
ex.event(1.5)
parabola = ax.plot("parabola", f, color="blue")
ex.create(parabola, ax.label(parabola, "y = x^2", at=2.4))
ex.event(2.0)

x = -2.0
point = ax.point("p", x, on=parabola, label="P", color="yellow")
tangent = ax.tangent("tangent", f, x, length=300)
slope = ex.formula("slope", rf"\text{{slope}} = 2 \cdot ({x:g}) = {ax.slope(f, x):.1f}",
                   x=1090, y=360, size=34, color="orange")
ex.create(point, tangent)
ex.event(1.5)

# Half a unit at a time: the point slides on the curve, the tangent turns with it.
while x < 2:
    x += 0.5
    point.slide_to(x)
    ax.tangent("tangent", f, x)
    slope.latex = rf"\text{{slope}} = 2 \cdot ({x:g}) = {ax.slope(f, x):.1f}"
    ex.event(0.8)
ex.wait(1.0)

if __name__ == "__main__":
    morvanta.main(ex)
