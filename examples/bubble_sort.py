"""Bubble sort: the camera follows the compared pair, and when the left one is larger the two
swap places, one passing over the other, while the caption says what happens.

    python3 -m morvanta render examples/bubble_sort.py -o out/bubble_sort.mp4
"""
import morvanta

VALUES = [3, 1, 5, 2, 6, 4]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Bubble sort", x=640, y=70, size=44)
caption = ex.text("caption", "Compare neighbours; carry the larger one right", x=640, y=640,
                  size=30, color="grey")
arr = ex.array("a", VALUES, x=640, y=380, cell=100)
ex.opening()

for end in range(len(arr) - 1, 0, -1):
    swapped = False
    for i in range(end):
        left, right = arr.values[i], arr.values[i + 1]
        arr[i].color = arr[i + 1].color = "yellow"
        caption.text = f"Compare {left} and {right}"
        # The camera holds on the pair (with room above and below for a swap) until moved.
        ex.focus(arr[i], arr[i + 1], pad=60, min_size=420, fixed=["title", "caption"])
        ex.event(0.5)
        if left > right:
            arr.swap(i, i + 1)
            caption.text = f"{left} > {right}: swap"
            swapped = True
        else:
            caption.text = f"{left} ≤ {right}: keep"
        ex.event(0.7)
        arr[i].color = arr[i + 1].color = "blue"
    arr[end].color = "green"
    if not swapped:
        break

for i in range(len(arr)):
    arr[i].color = "green"
caption.text = "Sorted: " + " ".join(map(str, arr.values))
ex.focus()
ex.event(1.0)
ex.wait(1.0)

if __name__ == "__main__":
    morvanta.main(explanation)
