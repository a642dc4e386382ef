"""Insertion sort, played from a recorded run: the function below runs once under
`morvanta.trace`, and every step it took moves the bar in the code, the values in the array,
the pointers i and j and the caption. Nothing here re-enacts the algorithm by hand.

    python3 -m morvanta render examples/insertion_sort.py -o out/insertion_sort.mp4
"""
import morvanta


def insertion_sort(a):
    for i in range(1, len(a)):
        key = a[i]
        j = i - 1
        while j >= 0 and a[j] > key:
            a[j + 1] = a[j]
            j -= 1
        a[j + 1] = key
    return a


VALUES = [5, 2, 4, 6, 1, 3]
run = morvanta.trace(insertion_sort, list(VALUES))

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Insertion sort, step by step", x=640, y=50, size=40)
code = ex.code("code", insertion_sort, x=70, y=150, size=24)
arr = ex.array("a", VALUES, x=900, y=300, cell=70)
i_ptr = arr.pointer("i", 1, label="i")
j_ptr = arr.pointer("j", 0, label="j", side="above", color="orange")
i_ptr.opacity = j_ptr.opacity = 0
key = ex.text("key", "", x=900, y=540, size=32, color="gold")
caption = ex.text("caption", "the function runs once; the animation replays its steps",
                  x=640, y=660, size=28, color="silver")
ex.opening()

# What each line does, told with the values it finds.
SAYS = {
    2: lambda v: f"i = {v['i']}: insert a[{v['i']}] into the sorted part before it"
    if "i" in v else "start with a[0] alone: it is sorted",
    3: lambda v: f"take key = a[{v['i']}] = {v['a'][v['i']]}",
    4: lambda v: f"j starts just left of i, at {v['i'] - 1}",
    5: lambda v: f"is a[{v['j']}] = {v['a'][v['j']]} larger than {v['key']}?"
    if v["j"] >= 0 else "j ran off the left end",
    6: lambda v: f"yes: shift {v['a'][v['j']]} one cell right",
    7: lambda v: "and look one further left",
    8: lambda v: f"no: {v['key']} goes into a[{v['j'] + 1}]",
    9: lambda v: "every value is in place",
}

for step in run:
    seen = step.locals
    code.highlight(step.line)
    for index, (shown, now) in enumerate(zip(arr.values, seen["a"])):
        if shown != now:
            arr.set(index, now)
    for ptr, name in ((i_ptr, "i"), (j_ptr, "j")):
        if name in seen:
            ptr.to(seen[name])
            ptr.opacity = 1
    key.text = f"key = {seen['key']}" if "key" in seen else ""
    for index in range(len(arr)):
        arr[index].color = "seagreen" if index < seen.get("i", 1) else "blue"
    if step.line == 5 and seen["j"] >= 0:
        arr[seen["j"]].color = "gold"
    caption.text = SAYS[step.line](seen) if step.event == "line" else \
        f"sorted: {' '.join(map(str, step.result))}"
    ex.event(0.45 if step.line in (6, 7) else 0.7)

i_ptr.opacity = j_ptr.opacity = 0
code.highlight(None)
for index in range(len(arr)):
    arr[index].color = "seagreen"
ex.event(0.8)
ex.wait(1.2)

if __name__ == "__main__":
    morvanta.main(explanation)
