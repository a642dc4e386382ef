"""`ease` from Python: the curve's fixed points, clamping, NaN and single-precision arithmetic."""
import math
import struct

import pytest

from morvanta import _morvanta


def f32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def single_precision_ease(t):
    """The curve with every step rounded to single precision (each step is exact in double)."""
    t = min(max(f32(t), 0.0), 1.0)
    u = t + t
    if t < 0.5:
        return f32(t * u)
    v = f32(2.0 - u)
    return f32(f32(f32(v * v) * -0.5) + 1.0)


@pytest.mark.parametrize("t, eased", [
    (0, 0.0), (1, 1.0), (0.5, 0.5), (0.25, 0.125), (0.75, 0.875), (2, 1.0), (7, 1.0), (-3, 0.0),
    (True, 1.0), (float("inf"), 1.0), (float("-inf"), 0.0), (1e300, 1.0), (-0.0, 0.0),
])
def test_values(t, eased):
    result = _morvanta.ease(t)
    assert type(result) is float and result == eased


def test_nan_passes_through():
    assert math.isnan(_morvanta.ease(float("nan")))


def test_single_precision_arithmetic_across_the_range():
    grid = [i / 997 for i in range(998)] + [0.1, 0.3, 0.49999997, 0.5000001, 0.9999999]
    assert [_morvanta.ease(t) for t in grid] == [single_precision_ease(t) for t in grid]
    assert _morvanta.ease(0.1) != 2 * 0.1 * 0.1


def test_symmetric_about_the_middle():
    for i in range(101):
        t = f32(i / 100)
        assert _morvanta.ease(f32(1 - t)) == pytest.approx(1 - _morvanta.ease(t), abs=2e-7)
