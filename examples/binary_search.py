"""Binary search for 37 in sixteen sorted numbers: the camera closes in as the range halves,
the numbers left out dim, and the lo / hi markers slide to the new bounds. A voice explains
each step (espeak-ng), and every sentence is a subtitle cue.

    python3 -m morvanta render examples/binary_search.py -o out/binary_search.mp4
    python3 -m morvanta render examples/binary_search.py -o out/binary_search.mp4 --burn-subtitles
"""
import morvanta

VALUES = [2, 5, 8, 12, 16, 23, 29, 31, 37, 42, 48, 53, 61, 67, 74, 88]
TARGET = 37
GAP, Y = 74, 360
FIXED = ["title", "caption"]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", f"Binary search for {TARGET}", x=640, y=70, size=44)
caption = ex.text("caption", "The whole list is still in play", x=640, y=125, size=30,
                  color="grey")


def slot(index: int) -> float:
    return 640 + (index - (len(VALUES) - 1) / 2) * GAP


cells, numbers = [], []
for i, value in enumerate(VALUES):
    cells.append(ex.rect(f"cell{i:02}", x=slot(i), y=Y, w=64, h=64, r=8, color="blue"))
    numbers.append(ex.text(f"cell{i:02}_num", str(value), x=slot(i), y=Y, size=26,
                           color="black", layer=1))
lo_mark = ex.text("lo", "lo", x=slot(0), y=Y + 52, size=22, color="orange")
hi_mark = ex.text("hi", "hi", x=slot(len(VALUES) - 1), y=Y - 52, size=22, color="orange")
ex.say(f"We look for {TARGET} in sixteen sorted numbers.")
ex.opening()

lo, hi = 0, len(VALUES) - 1
while lo <= hi:
    mid = (lo + hi) // 2
    cells[mid].color = "yellow"
    caption.text = f"Look at the middle: {VALUES[mid]}"
    ex.focus(*(f"cell{i:02}" for i in range(lo, hi + 1)), pad=40, min_size=200, fixed=FIXED)
    ex.say(f"The middle of what is left holds {VALUES[mid]}.")
    ex.event(0.8)
    if VALUES[mid] == TARGET:
        cells[mid].color = "green"
        caption.text = f"Found {TARGET} at index {mid}"
        ex.say(f"That is {TARGET}: found, after looking at only a few of the numbers.")
        ex.focus(f"cell{mid:02}", pad=40, min_size=200, fixed=FIXED)
        ex.event(1.0)
        break
    if VALUES[mid] < TARGET:
        caption.text = f"{VALUES[mid]} < {TARGET}: keep the right half"
        ex.say(f"{VALUES[mid]} is smaller than {TARGET}, so {TARGET} can only be to its right.")
        dropped, lo = range(lo, mid + 1), mid + 1
    else:
        caption.text = f"{VALUES[mid]} > {TARGET}: keep the left half"
        ex.say(f"{VALUES[mid]} is larger than {TARGET}, so {TARGET} can only be to its left.")
        dropped, hi = range(mid, hi + 1), mid - 1
    for i in dropped:
        cells[i].color, cells[i].opacity = "grey", 0.3
        numbers[i].color = "grey"
    lo_mark.x, hi_mark.x = slot(lo), slot(hi)
    ex.focus(*(f"cell{i:02}" for i in range(lo, hi + 1)), pad=40, min_size=200, fixed=FIXED)
    ex.event(1.0)
ex.event(0.8)

if __name__ == "__main__":
    morvanta.main(explanation)
