"""Bubble sort: each compared box is picked up and, when it is the larger, carried over its
neighbour; the camera follows the compared pair while the caption says what happens.

    python3 -m morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4
"""
import morvanta

VALUES = [3, 1, 5, 2, 6, 4]
GAP, Y, LIFT = 140, 380, 120

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Bubble sort", x=640, y=70, size=44)
caption = ex.text("caption", "Compare neighbours; carry the larger one right", x=640, y=640,
                  size=30, color="grey")
# Every box and its number travel together: up, across and down.
ex.motion("v*", "lift_carry_drop", clearance=40)


def slot(index: int) -> float:
    return 640 + (index - (len(VALUES) - 1) / 2) * GAP


boxes = {}
for i, value in enumerate(VALUES):
    box = ex.rect(f"v{value}", x=slot(i), y=Y, w=100, h=100, r=12, color="blue")
    label = ex.text(f"v{value}_num", str(value), x=slot(i), y=Y, size=44, color="black",
                    layer=1)
    boxes[value] = (box, label)


# An invisible mark over the compared pair: framing it with the pair keeps the camera still
# while a box is lifted and dropped, so the two boxes never cross paths on screen.
sky = ex.rect("sky", y=Y - LIFT, w=100, h=100, opacity=0)


def place(value: int, x: float, y: float) -> None:
    for item in boxes[value]:
        item.x, item.y = x, y


ex.opening()
order = list(VALUES)
for end in range(len(order) - 1, 0, -1):
    swapped = False
    for i in range(end):
        left, right = order[i], order[i + 1]
        boxes[left][0].color = boxes[right][0].color = "yellow"
        place(left, slot(i), Y - LIFT)
        caption.text = f"Compare {left} and {right}"
        sky.x = slot(i)
        ex.focus(f"v{left}", f"v{right}", sky, pad=60, min_size=420, fixed=["title", "caption"])
        ex.event(0.4)

        if left > right:
            place(left, slot(i + 1), Y)
            place(right, slot(i), Y)
            order[i], order[i + 1] = right, left
            caption.text = f"{left} > {right}: swap"
            swapped = True
        else:
            place(left, slot(i), Y)
            caption.text = f"{left} ≤ {right}: keep"
        ex.focus(f"v{left}", f"v{right}", sky, pad=60, min_size=420, fixed=["title", "caption"])
        ex.event(0.6)
        boxes[left][0].color = boxes[right][0].color = "blue"
    boxes[order[end]][0].color = "green"
    if not swapped:
        break

for value in order:
    boxes[value][0].color = "green"
caption.text = "Sorted: " + " ".join(map(str, order))
ex.event(1.0)
ex.event(1.0)

if __name__ == "__main__":
    morvanta.main(explanation)
