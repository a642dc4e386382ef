"""Quicksort's partition step (Lomuto): the last value is the pivot, `i` marks the end of the
small side, and every value smaller than the pivot is swapped into it — one box over, the
other under, so the two never collide.

    python3 -m morvanta render examples/quicksort.py -o out/quicksort.mp4
"""
import morvanta

VALUES = [7, 2, 9, 4, 1, 8, 3, 6, 5]
GAP, Y = 120, 360

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Quicksort: partition around the last value", x=640, y=60, size=40)
caption = ex.text("caption", "The pivot is 5", x=640, y=660, size=30, color="silver")

boxes = []
for index, value in enumerate(VALUES):
    box = ex.rect(f"box{value}", w=90, h=90, r=10, color="steelblue")
    ex.label(f"num{value}", str(value), on=box, side="center", size=40, color="black")
    boxes.append(box)
morvanta.arrange(boxes, "row", gap=GAP - 90, x=640, y=Y)
pivot = boxes[-1]
pivot.color = "orange"
scan = ex.label("scan", "j", on=boxes[0], side="below", size=28, color="gold")
ex.opening()

i = 0
for j in range(len(VALUES) - 1):
    looked = boxes[j]
    scan.on = looked
    looked.edge, looked.edge_w = "gold", 4
    small = VALUES[j] < VALUES[-1]
    caption.text = f"{VALUES[j]} < 5: move it to the small side" if small else \
        f"{VALUES[j]} ≥ 5: leave it"
    ex.event(0.7)
    if small:
        if i != j:
            ex.swap(boxes[i], boxes[j])
            boxes[i], boxes[j] = boxes[j], boxes[i]
            VALUES[i], VALUES[j] = VALUES[j], VALUES[i]
        boxes[i].color = "seagreen"
        ex.event(1.0)
        i += 1
    looked.edge_w = 0
    if not small:
        looked.color = "slategray"
caption.text = "Last, the pivot swaps into its place"
ex.swap(boxes[i], boxes[-1])
boxes[i], boxes[-1] = boxes[-1], boxes[i]
ex.event(1.2)
caption.text = "Smaller values left of 5, larger ones right: recurse on each side"
ex.event(1.0)
ex.wait(1.2)

if __name__ == "__main__":
    morvanta.main(explanation)
