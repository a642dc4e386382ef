"""A Riemann sum refining into the area under a curve: 4, 8, 16 and 32 rectangles, each sum
written beside them, then the exact area shaded in.

    python3 -m morvanta render examples/riemann_sum.py -o out/riemann_sum.mp4
"""
import morvanta


def f(x):
    return 1 + 0.5 * x * x - 0.12 * x ** 3


A, B = 0.0, 4.0
EXACT = 4 + 0.5 * 64 / 3 - 0.12 * 256 / 4   # the integral of f from 0 to 4

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Riemann sums", x=640, y=50, size=36)
ax = ex.axes("ax", x_range=(0, 4.5, 1), y_range=(0, 4, 1), x=520, y=400, w=640, h=520)
ex.opening()
ex.create(ax)
ex.event(1.2)
curve = ax.plot("curve", f, color="yellow")
ex.create(curve, ax.label(curve, "f", at=4.2))
ex.event(1.5)

total = ex.formula("sum", "", x=1060, y=330, size=32)
count = ex.text("count", "", x=1060, y=260, size=28, color="grey")
bars = []
for n in (4, 8, 16, 32):
    width = (B - A) / n
    ex.uncreate(*bars)
    bars = []
    area = 0.0
    for i in range(n):
        left = A + i * width
        height = f(left)
        area += height * width
        (x0, y0), (x1, y1) = ax.c2p(left, height), ax.c2p(left + width, 0)
        bars.append(ex.rect(f"bar{n}_{i}", x=(x0 + x1) / 2, y=(y0 + y1) / 2, w=x1 - x0, h=y1 - y0,
                            color="green", opacity=0.55, edge="white", edge_w=1.5, layer=-1))
    count.text = f"{n} rectangles"
    total.latex = rf"\sum f(x_i)\,\Delta x = {area:.3f}"
    ex.create(*bars)
    ex.event(1.8)
    ex.wait(0.6)

ex.uncreate(*bars)
shade = ax.area("area", f, A, B, color="blue", opacity=0.6)
ex.create(shade)
count.text = "the limit"
total.latex = rf"\int_0^4 f(x)\,dx = {EXACT:.3f}"
ex.event(2.0)
ex.wait(1.0)

if __name__ == "__main__":
    morvanta.main(ex)
