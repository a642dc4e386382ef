"""Bubble sort: the camera follows the compared pair, and when the left one is larger the two
swap places, one passing over the other, while the caption says what happens.

    python3 -m morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4
"""
import morvanta

VALUES = [3, 1, 5, 2, 6, 4]
GAP, Y = 140, 380

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Bubble sort", x=640, y=70, size=44)
caption = ex.text("caption", "Compare neighbours; carry the larger one right", x=640, y=640,
                  size=30, color="grey")

boxes = {}
for value in VALUES:
    box = ex.rect(f"v{value}", w=100, h=100, r=12, color="blue")
    ex.label(f"v{value}_num", str(value), on=box, side="center", size=44, color="black")
    boxes[value] = box
morvanta.arrange([boxes[v] for v in VALUES], "row", gap=GAP - 100, x=640, y=Y)
ex.opening()

order = list(VALUES)
for end in range(len(order) - 1, 0, -1):
    swapped = False
    for i in range(end):
        left, right = boxes[order[i]], boxes[order[i + 1]]
        left.color = right.color = "yellow"
        caption.text = f"Compare {order[i]} and {order[i + 1]}"
        # The camera holds on the pair (with room above and below for a swap) until moved.
        ex.focus(left, right, pad=60, min_size=420, fixed=["title", "caption"])
        ex.event(0.5)
        if order[i] > order[i + 1]:
            ex.swap(left, right)
            caption.text = f"{order[i]} > {order[i + 1]}: swap"
            order[i], order[i + 1] = order[i + 1], order[i]
            swapped = True
        else:
            caption.text = f"{order[i]} ≤ {order[i + 1]}: keep"
        ex.event(0.7)
        left.color = right.color = "blue"
    boxes[order[end]].color = "green"
    if not swapped:
        break

for value in order:
    boxes[value].color = "green"
caption.text = "Sorted: " + " ".join(map(str, order))
ex.focus()
ex.event(1.0)
ex.wait(1.0)

if __name__ == "__main__":
    morvanta.main(explanation)
