"""Authoring faults seen in the frames, each checked in pixels: items follow a moving camera,
changed captions stay readable, the camera holds and keeps fixed items clear, swapped items
pass over and under each other with their arrows, groups turn rigidly."""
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


@pytest.mark.parametrize("zoomed", [False, True])
def test_swapped_items_pass_one_over_the_other(tmp_path, zoomed):
    ex = morvanta.Explanation()
    a = ex.rect("a", x=400, y=360, w=80, h=80, color="#ff0000")
    b = ex.rect("b", x=880, y=360, w=80, h=80, color="#0000ff")
    if zoomed:  # the camera enlarges the boxes, and the way over must grow with them
        a.x, b.x = 560, 720
        ex.focus(a, b, pad=140)  # twice as large
    ex.opening()
    ex.swap(a, b)
    ex.event(1.5)
    whole = where(still(ex, 0, tmp_path), RED)[1]
    assert whole == (160 if zoomed else 80) ** 2
    frame = still(ex, 0.75, tmp_path)
    (_, ay), red = where(frame, RED)
    (_, by), blue = where(frame, BLUE)
    assert red == blue == whole  # whole and apart: neither covers the other
    assert ay < 360 - whole ** 0.5 and by > 360 + whole ** 0.5
    start, end = still(ex, 0, tmp_path), still(ex, 1.5, tmp_path)
    assert where(end, RED)[0][0] == pytest.approx(where(start, BLUE)[0][0], abs=1)


@pytest.mark.parametrize("start, end, fixed, moving", [
    ((200, 360), "a", (200, 360), "a"),  # into the one that goes over
    ((1080, 360), "b", (1080, 360), "b"),  # into the one that goes under
    ("a", (640, 100), (640, 100), "a"),  # out of it
])
def test_an_arrow_on_a_swapped_item_stays_at_it_throughout(tmp_path, start, end, fixed, moving):
    ex = morvanta.Explanation()
    boxes = {"a": ex.rect("a", x=400, y=360, w=80, h=80, color="#ff0000"),
             "b": ex.rect("b", x=880, y=360, w=80, h=80, color="#0000ff")}
    ex.arrow("ptr", boxes.get(start, start), boxes.get(end, end), color="#ffff00")
    ex.opening()
    ex.swap(boxes["a"], boxes["b"])
    ex.event(1.5)
    for seconds in (0.25, 0.75, 1.25):  # lifting, crossing, dropping
        frame = still(ex, seconds, tmp_path)
        box = np.abs(frame - np.array(RED if moving == "a" else BLUE)).sum(axis=2) <= 40
        ys, xs = np.nonzero(box)
        arrow = np.abs(frame - np.array((255, 255, 0))).sum(axis=2) <= 40
        ay, ax = np.nonzero(arrow)
        # The arrow's end far from its fixed one is at the box's outline, `gap` (6) away.
        far = np.argmax(np.hypot(ax - fixed[0], ay - fixed[1]))
        off_x = max(xs.min() - ax[far], ax[far] - xs.max(), 0)
        off_y = max(ys.min() - ay[far], ay[far] - ys.max(), 0)
        assert np.hypot(off_x, off_y) < 10, seconds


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


def derivation(fixed=True):
    """A title, a caption and six lines; the camera zooms on the last line, the title and
    caption fixed."""
    ex = morvanta.Explanation()
    ex.text("title", "Completing the square", x=640, y=50, size=44)
    ex.text("caption", "Step 1", x=640, y=670, size=30)
    lines = [ex.text(f"l{i}", f"line {i}: x^2 + 6x + 9 = {i} + 9", x=640, y=140 + 90 * i, size=36,
                     opacity=1.0 if fixed else 0.0) for i in range(6)]
    ex.opening()
    ex.focus(lines[-1], fixed=["title", "caption"])
    ex.event(1)
    ex.focus()
    ex.event(1)
    return ex


def test_zoomed_content_never_draws_over_fixed_items(tmp_path):
    # The same frames without the lines: what the title and caption look like left alone.
    with_lines, alone = derivation(), derivation(fixed=False)
    for seconds in (0.5, 1, 1.5):
        frame, bare = still(with_lines, seconds, tmp_path), still(alone, seconds, tmp_path)
        # The title's and the caption's boxes with their margins, untouched by the lines.
        assert np.array_equal(frame[18:84, 380:900], bare[18:84, 380:900])
        assert np.array_equal(frame[645:696, 540:740], bare[645:696, 540:740])
        assert frame[150:600].max() == 255  # while the lines are shown, zoomed


def test_focus_frames_the_labels_attached_to_the_named_items(tmp_path):
    ex = morvanta.Explanation()
    png = ex.rect("png", x=200, y=360, w=200, h=150, color="#ff0000")
    jpeg = ex.rect("jpeg", x=500, y=360, w=200, h=150, color="#0000ff")
    ex.label("png_tag", "PNG", on=png, side="left", size=30)
    ex.label("jpeg_tag", "JPEG", on=jpeg, side="right", size=30)
    ex.opening()
    ex.focus(png, jpeg, pad=0)
    ex.event(1)
    frame = still(ex, 1, tmp_path)
    ink = frame.min(axis=2) > 128  # the white letters
    columns = np.nonzero(ink.any(axis=0))[0]
    # Both words whole and inside the frame, to the left and right of the boxes.
    assert columns.min() > 0 and columns.max() < 1279
    (red_x, _), _ = where(frame, RED)
    (blue_x, _), _ = where(frame, BLUE)
    assert columns.min() < red_x and columns.max() > blue_x


def test_a_span_on_changed_words_holds_the_old_words_to_it(tmp_path):
    def caption_at(words, spans):
        ex = morvanta.Explanation()
        caption = ex.text("caption", "the old words here", x=640, y=360, size=40)
        ex.opening()
        caption.text = words
        ex.event(1, spans={caption: spans} if spans else None)
        return ex

    changed = caption_at("new", (0, 0.3))
    settled = caption_at("new", None)
    # Past the span, only the new word shows, as at the end of a plain change.
    assert np.array_equal(still(changed, 0.5, tmp_path), still(settled, 1, tmp_path))


def test_stagger_reveals_items_at_opacity_0_and_counts_items_not_their_parts(tmp_path):
    ex = morvanta.Explanation()
    rings = [ex.circle(f"ring{i}", x=400 + 400 * i, y=360, r=60, color="#ff0000", opacity=0.0)
             for i in range(2)]
    for i, ring in enumerate(rings):
        ex.label(f"tag{i}", f"ring {i}", on=ring, pill="blue")
    ex.opening()
    for ring in rings:
        ring.opacity = 1.0
    with pytest.raises(ValueError, match=r"^2 items 1.95 s apart do not fit in an event of 2 s"):
        ex.event(2, stagger=1.95)
    ex.event(2, stagger=1)
    frame = still(ex, 0.5, tmp_path)
    assert frame[360, 400, 0] > 0 and frame[360, 800, 0] == 0  # the second waits its turn
    assert still(ex, 2, tmp_path)[360, 800, 0] == 255


def test_a_swap_takes_effect_in_the_next_event():
    ex = morvanta.Explanation()
    a = ex.rect("a", x=400, y=360, w=80, h=80)
    b = ex.rect("b", x=880, y=360, w=80, h=80)
    ex.opening()
    ex.swap(a, b)
    assert (a.x, b.x) == (400, 880)  # as the stage stands until the event
    follower = ex.rect("follower", x=a.x, y=200)
    ex.event(1)
    assert (a.x, b.x, follower.x) == (880, 400, 400)
    with pytest.raises(ValueError, match=r"swap\(\) got 'a' on both sides — swap two different"):
        ex.swap(a, "a")
