"""Authoring faults seen in the frames, each checked in pixels: items follow a moving camera,
changed captions stay readable, the camera holds and keeps fixed items clear, swapped items
pass over and under each other, groups turn rigidly."""
import pytest

np = pytest.importorskip("numpy")
PIL = pytest.importorskip("PIL.Image")

import morvanta  # noqa: E402


def still(ex, seconds, tmp_path):
    out = ex.still(seconds, tmp_path / f"still_{seconds}.png")
    return np.asarray(PIL.open(out).convert("RGB")).astype(int)


def where(frame, colour, tolerance=40):
    """Mean (x, y) of the pixels near `colour`, and how many there are."""
    mask = (np.abs(frame - np.array(colour)).sum(axis=2) <= tolerance)
    ys, xs = np.nonzero(mask)
    return (xs.mean() if len(xs) else None, ys.mean() if len(ys) else None), int(mask.sum())


RED, LIME, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)


def test_an_item_appearing_while_the_camera_moves_travels_with_the_rest(tmp_path):
    ex = morvanta.Explanation()
    a = ex.rect("a", x=500, y=360, w=60, h=60, color="#0000ff")
    b = ex.rect("b", x=800, y=400, w=60, h=60, color="#ff0000")
    ex.focus(a, min_size=400)
    ex.opening()
    ex.rect("mark", x=800, y=340, w=60, h=20, color="#00ff00")  # appears just above b
    ex.focus(b, min_size=400)
    ex.event(1)
    frame = still(ex, 0.5, tmp_path)
    (bx, by), _ = where(frame, RED)
    (mx, my), seen = where(frame, (0, 128, 0), tolerance=60)  # lime at half opacity
    assert seen > 50
    assert abs(mx - bx) < 3 and my < by  # above b, wherever the camera has it by now


def test_a_changed_caption_fades_out_before_the_new_one_fades_in(tmp_path):
    ex = morvanta.Explanation()
    ex.rect("box", x=300, y=300, color="#0000ff")
    caption = ex.text("caption", "'''''''", x=640, y=600, size=80)
    ex.focus("box", fixed=["caption"])
    ex.opening()
    caption.text = "_______"  # marks low in the line, where the quotes leave it dark
    ex.event(1)
    top, bottom = slice(560, 600), slice(620, 660)

    def lit(frame, rows):
        return int((frame[rows, 400:880].max(axis=2) > 60).sum())
    early, middle, late = (still(ex, t, tmp_path) for t in (0.15, 0.5, 0.9))
    assert lit(early, top) > 100 and lit(early, bottom) == 0
    assert lit(middle, top) == 0 and lit(middle, bottom) > 100
    assert lit(late, top) == 0


@pytest.mark.parametrize("anchor", ["left", "right"])
def test_an_anchored_caption_keeps_its_end_while_its_words_change(anchor, tmp_path):
    ex = morvanta.Explanation()
    caption = ex.text("caption", "short", x=640, y=360, size=40, anchor=anchor)
    ex.opening()
    caption.text = "a much longer caption"
    ex.event(1)

    def ends(frame):
        cols = np.nonzero(frame.max(axis=(0, 2)) > 40)[0]
        return cols.min(), cols.max()
    for seconds in (0.05, 0.2, 0.5, 0.8, 1.0):
        left, right = ends(still(ex, seconds, tmp_path))
        assert abs((left if anchor == "left" else right) - 640) <= 8, seconds  # ink vs advance


def test_the_camera_holds_and_frames_in_the_room_fixed_items_leave(tmp_path):
    ex = morvanta.Explanation()
    ex.text("title", "Title", x=640, y=50, size=60)
    box = ex.rect("box", x=300, y=300, w=100, h=100, color="#ff0000")
    ex.opening()
    ex.focus(box, pad=0, fixed=["title"])
    ex.event(1)
    box.color = "#0000ff"
    ex.event(1)  # no new focus: the camera stays on the box
    for seconds in (1, 1.5, 2):
        frame = still(ex, seconds, tmp_path)
        box = frame.max(axis=2) - frame.min(axis=2) > 100  # coloured, unlike the white title
        # Zoomed in throughout, not pumping back out between the events, and clear of the
        # title: the box fills the rows below it from edge to edge of its square.
        assert box.sum() > 560 * 560
        rows = np.nonzero(box[:, 640])[0]
        assert rows.min() > 90 and rows.max() >= 700


def test_swapped_items_pass_one_over_the_other(tmp_path):
    ex = morvanta.Explanation()
    a = ex.rect("a", x=400, y=360, w=80, h=80, color="#ff0000")
    b = ex.rect("b", x=880, y=360, w=80, h=80, color="#0000ff")
    ex.opening()
    ex.swap(a, b)
    ex.event(1.5)
    frame = still(ex, 0.75, tmp_path)
    (_, ay), red = where(frame, RED)
    (_, by), blue = where(frame, BLUE)
    assert red == blue == 6400  # whole and apart: neither covers the other
    assert ay < 360 - 80 and by > 360 + 80
    end = still(ex, 1.5, tmp_path)
    assert where(end, RED)[0][0] == pytest.approx(880, abs=1)


def test_a_turned_group_stays_rigid(tmp_path):
    ex = morvanta.Explanation()
    left = ex.rect("l", x=540, y=360, w=40, h=40, color="#ff0000")
    right = ex.rect("r", x=740, y=360, w=40, h=40, color="#0000ff")
    pair = ex.group("pair", left, right)
    ex.opening()
    ex.turn(pair, 180, 2)
    for seconds in (0.5, 1.0, 1.5):
        frame = still(ex, seconds, tmp_path)
        (rx, ry), _ = where(frame, RED)
        (bx, by), _ = where(frame, BLUE)
        assert np.hypot(rx - bx, ry - by) == pytest.approx(200, abs=4)
        assert ((rx + bx) / 2, (ry + by) / 2) == pytest.approx((640, 360), abs=2)
    (rx, _), _ = where(still(ex, 2, tmp_path), RED)
    assert rx == pytest.approx(740, abs=1)


def test_stagger_reveals_items_one_after_another(tmp_path):
    ex = morvanta.Explanation()
    ex.opening()
    for i in range(4):
        ex.rect(f"bar{i}", x=300 + 200 * i, y=360, w=100, h=100, color="#ff0000")
    ex.event(2, stagger=0.4)
    frame = still(ex, 0.6, tmp_path)
    shown = [frame[360, 300 + 200 * i, 0] for i in range(4)]
    assert shown[0] > shown[1] > shown[2] == shown[3] == 0
    assert [frame[360, 300 + 200 * i, 0] for i in range(4)] != [255] * 4
    assert all(still(ex, 2, tmp_path)[360, 300 + 200 * i, 0] == 255 for i in range(4))
