"""Quicksort's partition step (Lomuto): the last value is the pivot, `i` marks the end of the
small side, and every value smaller than the pivot is swapped into it — one box over, the
other under, so the two never collide.

    python3 -m morvanta render examples/quicksort.py -o out/quicksort.mp4
"""
import morvanta

VALUES = [7, 2, 9, 4, 1, 8, 3, 6, 5]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Quicksort: partition around the last value", x=640, y=60, size=40)
caption = ex.text("caption", "The pivot is 5", x=640, y=660, size=30, color="silver")
arr = ex.array("a", VALUES, x=640, y=340, cell=90, color="steelblue")
pivot = VALUES[-1]
arr[-1].color = "orange"
scan = arr.pointer("scan", 0, label="j", color="gold")
small = arr.pointer("small", 0, label="i", side="above", color="seagreen")
ex.opening()

i = 0
for j in range(len(arr) - 1):
    scan.to(j)
    looked = arr[j]
    looked.edge, looked.edge_w = "gold", 4
    value = arr.values[j]
    caption.text = f"{value} < {pivot}: move it to the small side" if value < pivot else \
        f"{value} ≥ {pivot}: leave it"
    ex.event(0.7)
    if value < pivot:
        arr.swap(i, j)
        arr[i].color = "seagreen"
        i += 1
        small.to(i)
        ex.event(1.0)
    looked.edge_w = 0
    if value >= pivot:
        looked.color = "slategray"
caption.text = "Last, the pivot swaps into its place"
arr.swap(i, len(arr) - 1)
ex.event(1.2)
caption.text = f"Smaller values left of {pivot}, larger ones right: recurse on each side"
ex.event(1.0)
ex.wait(1.2)

if __name__ == "__main__":
    morvanta.main(explanation)
