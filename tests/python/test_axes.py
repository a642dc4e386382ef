"""Axes, plots and the adaptive sampler behind them."""
import math

import pytest

import morvanta
from morvanta.axes import number_latex
from morvanta.sampling import sample_function
from test_render_support import pixel, read_png

# Pixels per unit: x from -3 to 3 over 600, y from -1 to 9 over 500 (y down).
def to_px(x, y):
    return 640 + 100 * x, 410 - 50 * y


def xs_of(pieces):
    return [x for piece in pieces for x, _ in piece]


@pytest.mark.parametrize("f", [lambda x: x * x, math.sin, lambda x: 1 / x, math.tan, math.sqrt,
                               lambda x: math.exp(x) - 1])
def test_sampled_points_lie_on_the_function_and_inside_the_y_range(f):
    for piece in sample_function(f, -3, 3, to_px, (-1, 9)):
        for x, y in piece:
            assert -1 <= y <= 9
            # Points where the curve leaves the range are interpolated: within half a pixel.
            assert abs(to_px(x, f(x))[1] - to_px(x, y)[1]) < 0.5 or y in (-1, 9)


@pytest.mark.parametrize("f, breaks", [
    (lambda x: 1 / x, [0.0]),
    (math.tan, [-math.pi / 2, math.pi / 2]),
    (math.floor, [0.0, 1.0, 2.0]),  # jumps, not steep rises
])
def test_undefined_points_and_jumps_leave_gaps(f, breaks):
    sampled = sample_function(f, -3, 3, to_px, (-1, 9))
    assert len(sampled) == len(breaks) + 1
    for left, at, right in zip(sampled, breaks, sampled[1:]):
        assert left[-1][0] < at <= right[0][0]


def test_the_edge_of_the_domain_is_found():
    [piece] = sample_function(math.sqrt, -3, 3, to_px, (-1, 9))
    assert 0 <= piece[0][0] < 1e-3


def test_flat_stretches_take_few_points_and_bends_many():
    [line] = sample_function(lambda x: 2 * x + 1, -3, 3, to_px, None)
    assert len(line) == 2
    [hockey] = sample_function(lambda x: 0.0 if x < 0 else x ** 3, -3, 3, to_px, None)
    flat = [x for x, _ in hockey if x < 0]
    bent = [x for x, _ in hockey if x > 0]
    assert len(flat) <= 2 and len(bent) >= 20


@pytest.mark.parametrize("x_range, y_range", [((-3, 3, 1), (-1, 9, 1)), ((0, 6.5, 0.5), (-1.3, 1.3)),
                                               ((-100, 2500, 500), (0.001, 0.002, 0.0005))])
def test_c2p_and_p2c_are_inverse_and_place_the_ranges_on_the_box(x_range, y_range):
    ex = morvanta.Explanation()
    ax = ex.axes("ax", x_range=x_range, y_range=y_range, x=600, y=300, w=800, h=400, numbers=False,
                 x_label="", y_label="")
    assert ax.c2p(x_range[0], y_range[0]) == pytest.approx((200, 500))
    assert ax.c2p(x_range[1], y_range[1]) == pytest.approx((1000, 100))
    for fx in (0.0, 0.3, 1.0):
        point = (x_range[0] + fx * (x_range[1] - x_range[0]), y_range[0] + fx * (y_range[1] - y_range[0]))
        assert ax.p2c(*ax.c2p(*point)) == pytest.approx(point, rel=1e-12, abs=1e-12)
    assert ax.c2p(*ax.p2c(123.5, 456.25)) == pytest.approx((123.5, 456.25))


def test_axes_tick_numbers_are_formulas_with_a_real_minus():
    assert [number_latex(v) for v in (-2.0, 0.5, 3.0)] == ["-2", "0.5", "3"]
    ex = morvanta.Explanation()
    ax = ex.axes("ax", x_range=(-3, 3, 1), y_range=(-1, 9, 1), numbers=False, x_label="", y_label="")
    ticks = [i.name for i in ax.items if ".x_tick" in i.name]
    assert len(ticks) == 6  # -3 … 3 without the origin's
    with pytest.raises(ValueError, match="give start < stop"):
        ex.axes("bad", x_range=(3, -3, 1))


def plain_axes(ex):
    return ex.axes("ax", x_range=(-3, 3, 1), y_range=(-1, 9, 1), x=640, y=360, w=600, h=500,
                   numbers=False, x_label="", y_label="")


def test_a_plot_draws_its_pixels_on_the_function_and_shades_the_area_below(tmp_path):
    ex = morvanta.Explanation()
    ax = plain_axes(ex)
    plot = ax.plot("parabola", lambda x: x * x, color="yellow", width=4)
    ax.area("under", lambda x: x * x, 0, 2, color="blue", opacity=1.0)
    ex.opening()
    ex.event(0.5)
    pixels = read_png(ex.still(0.5, tmp_path / "plot.png"))[3]
    for x in (-2.5, -1.0, 0.0, 1.5):
        px, py = ax.c2p(x, x * x)
        assert pixel(pixels, 1280, round(px), round(py)) == (243, 217, 76, 255), x
    inside = ax.c2p(1.5, 1.0)  # under the curve, above the axis, between 0 and 2
    assert pixel(pixels, 1280, round(inside[0]), round(inside[1])) == (89, 153, 230, 255)
    for outside in (ax.c2p(-1.0, 0.5), ax.c2p(1.0, 2.0)):
        assert pixel(pixels, 1280, round(outside[0]), round(outside[1]))[:3] == (0, 0, 0)
    assert 2 <= plot.samples < 200


def test_a_point_slides_on_the_curve_not_the_chord(tmp_path):
    ex = morvanta.Explanation()
    ax = plain_axes(ex)
    f = lambda x: x * x  # noqa: E731
    point = ax.point("p", -2, on=ax.plot("parabola", f), label="P", color="cyan")
    ex.opening()
    point.slide_to(2)
    ex.event(1.0)
    assert (point.x, point.y) == pytest.approx(ax.c2p(2, 4))
    pixels = read_png(ex.still(0.5, tmp_path / "mid.png"))[3]
    bottom = ax.c2p(0, 0)  # halfway along the arc is the vertex; the chord's middle is far above
    assert pixel(pixels, 1280, round(bottom[0]), round(bottom[1]) - 3) == (0, 255, 255, 255)
    with pytest.raises(ValueError, match="not on a plot"):
        ax.point("free", 1, 1).slide_to(2)


def test_tangent_follows_the_central_difference_slope():
    ex = morvanta.Explanation()
    ax = plain_axes(ex)
    assert ax.slope(lambda x: x ** 3, 2.0) == pytest.approx(12.0, rel=1e-6)
    line = ax.tangent("t", lambda x: x * x, 1.0, length=200)
    (x0, y0), (x1, y1) = ax.p2c(line.x, line.y), ax.p2c(line.x2, line.y2)
    assert (y1 - y0) / (x1 - x0) == pytest.approx(2.0)
    assert math.dist(*[(line.x, line.y), (line.x2, line.y2)]) == pytest.approx(200)
    assert ax.tangent("t", lambda x: x * x, -1.0) is line  # the same line, moved
    (x0, y0), (x1, y1) = ax.p2c(line.x, line.y), ax.p2c(line.x2, line.y2)
    assert (y1 - y0) / (x1 - x0) == pytest.approx(-2.0)
