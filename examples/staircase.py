"""Why 1 + 2 + … + n = n(n + 1) / 2: a staircase of squares, a copy of it turned half a turn
as one piece, and the two together fill an n × (n + 1) rectangle.

    python3 -m morvanta render examples/staircase.py -o out/staircase.mp4
"""
import morvanta

N, SIDE = 5, 56

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "1 + 2 + 3 + 4 + 5 = ?", x=640, y=60, size=44)
caption = ex.text("caption", "Column k holds k squares", x=640, y=665, size=30,
                  color="silver")

left, top = 300, 200


def square(name, column, row, colour):
    return ex.rect(name, x=left + (column + 0.5) * SIDE, y=top + (N - row - 0.5) * SIDE,
                   w=SIDE - 4, h=SIDE - 4, r=4, color=colour)


ex.opening()
steps = [square(f"a{c}_{r}", c, r, "steelblue") for c in range(N) for r in range(c + 1)]
ex.event(2.0, stagger=0.06)

caption.text = "Copy the staircase"
copies = [square(f"b{c}_{r}", c, r, "orange") for c in range(N) for r in range(c + 1)]
copy = ex.group("copy", *copies)
ex.event(0.8)
copy.x += (N + 1) * SIDE
ex.event(1.2)

caption.text = "Turn the copy half a turn, as one piece"
ex.turn(copy, 180, 2.0)

caption.text = "Slide it onto the staircase: every column now holds 6"
# Turned, the copy hangs from the top; one square higher it completes each column.
copy.x, copy.y = left + N * SIDE / 2, top + (N - 2) * SIDE / 2
ex.event(1.4)

ex["title"].text = "1 + 2 + 3 + 4 + 5 = 5 × 6 / 2 = 15"
caption.text = "Two staircases make a 5 × 6 rectangle: one is half of it"
# Written out by hand once the picture has made the point.
general = ex.formula("general", r"1 + 2 + \dots + n = \frac{n(n + 1)}{2}", x=950, y=340,
                     size=46, color="gold", reveal=0, draw_width=2)
ex.event(1.2)

general.reveal = 1
caption.text = "The same for any n: n columns of n + 1 squares, halved"
ex.event(3.0)
ex.wait(1.5)

if __name__ == "__main__":
    morvanta.main(explanation)
