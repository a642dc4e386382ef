"""Arrays, read from the recorded scenes: cells with values and indices, swaps that pass over
and under, values changed in place, and pointers moving between indices."""
import pytest

import morvanta


def scene(ex, index=-1):
    return {shape["item"]: shape for shape in ex.scenes[index]}


def test_cells_values_and_indices_are_laid_out_in_a_row():
    ex = morvanta.Explanation()
    arr = ex.array("a", [5, "ab", 2.5], x=400, y=300, cell=50)
    ex.opening()
    shapes = scene(ex)
    assert [arr[i].x for i in range(3)] == [337.5, 400, 462.5] and arr[-1] is arr[2]
    assert [shapes[f"a.value{k}~text"]["text"] for k in range(3)] == ["5", "ab", "2.5"]
    assert [(shapes[f"a.index{k}"]["text"], shapes[f"a.index{k}"]["x"]) for k in range(3)] == \
        [("0", 337.5), ("1", 400), ("2", 462.5)]
    assert shapes["a.cell0"]["w"] == 50 and shapes["a.index0"]["y"] > 325


def test_swaps_exchange_cells_over_and_under_and_values_follow():
    ex = morvanta.Explanation()
    arr = ex.array("a", [3, 1, 2], x=400, y=300, cell=50)
    first, second = arr[0], arr[1]
    ex.opening()
    arr.swap(0, 1)
    ex.event(1)
    assert arr.values == [1, 3, 2] and arr[0] is second and arr[1] is first
    shapes = scene(ex)
    assert (shapes["a.cell0"]["x"], shapes["a.cell1"]["x"]) == (400, 337.5)
    over, under = shapes["a.cell0"]["motion"], shapes["a.cell1"]["motion"]
    assert over[0] == under[0] == "lift_carry_drop"
    assert over[1]["clearance"] > 0 > under[1]["clearance"]  # one above, one below
    assert shapes["a.value0~text"]["motion"] == over  # the value travels with its cell
    arr.set(1, 9)
    ex.event(1)
    assert arr.values == [1, 9, 2] and scene(ex)["a.value0~text~1"]["text"] == "9"


def test_pointers_move_between_indices_and_share_an_index_side_by_side():
    ex = morvanta.Explanation()
    arr = ex.array("a", [4, 8, 15, 16], x=400, y=300, cell=50)
    i = arr.pointer("i", 0, label="i")
    j = arr.pointer("j", 0, label="j", side="above", color="orange")
    ex.opening()
    shapes = scene(ex)
    assert shapes["i"]["x"] == shapes["i"]["x2"] == arr.slot(0)[0]
    assert shapes["i"]["y"] > shapes["i~head"]["y"] > 325  # below, pointing up at the cell
    assert shapes["j"]["y"] < shapes["j~head"]["y"] < 275 and shapes["j~text"]["color"] == "orange"
    i.to(4)  # one past the end, as a loop leaves it
    j.to(3)
    ex.event(1)
    shapes = scene(ex)
    assert shapes["i"]["x"] == pytest.approx(400 + 2.5 * 62.5)
    assert shapes["j"]["x"] == arr.slot(3)[0]
    i.to(3)
    arr.pointer("k", 3, label="k")
    ex.event(1)
    shapes = scene(ex)
    assert shapes["i"]["x"] == shapes["k"]["x"] and shapes["i~text"]["x"] < shapes["k~text"]["x"]
    arr.x += 100  # the whole array moves, pointers with it
    ex.event(1)
    assert scene(ex)["j"]["x"] == arr.slot(3)[0] == 400 + 1.5 * 62.5 + 100
    ex.remove(arr)
    assert not [n for n in ("i", "k", "a.cell0", "a.value0", "a.index0") if n in ex]


@pytest.mark.parametrize("call, error, text", [
    (lambda arr: arr[3], IndexError,
     r"a\[3\]: index 3 is outside the array, which has indices 0 to 2"),
    (lambda arr: arr.swap(0, 5), IndexError, "a.swap: index 5"),
    (lambda arr: arr.pointer("p", 4), IndexError, r"p.to\(4\): .* may also stand at -1 or 3"),
    (lambda arr: arr.pointer("p", 0, side="left"), ValueError, "unknown side 'left'"),
    (lambda arr: arr.set(0, [1]), TypeError, "numbers or short strings, not list"),
])
def test_array_mistakes(call, error, text):
    arr = morvanta.Explanation().array("a", [1, 2, 3])
    with pytest.raises(error, match=text):
        call(arr)
