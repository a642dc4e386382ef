"""Completing the square as a derivation in place: each step morphs from the last (the terms
that stay travel to their new places), x in one colour throughout, an arrow from the missing
corner of the picture to the term that completes the square.

    python3 -m morvanta render examples/completing_square.py -o out/completing_square.mp4
"""
import morvanta

STEPS = [
    r"x^2 + 6x = 16",
    r"x^2 + 6x + 9 = 16 + 9",
    r"(x + 3)^2 = 25",
    r"x + 3 = \pm 5",
    r"x = 2 \quad \text{or} \quad x = -8",
]
COLORS = {"x": "skyblue", "3": "orange", "9": "orange"}
U = 36            # drawn length of one unit
X = 5             # the picture's x (any length works; 5 keeps it readable)
LEFT, TOP = 110, 200

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Completing the square", x=640, y=60, size=40)
eq = ex.formula("eq", STEPS[0], x=900, y=330, size=44, reveal=0, draw_width=2, colors=COLORS)

# x² as a square, 6x as two 3 × x strips on its right and below.
side = X * U
square = ex.rect("x2", x=LEFT + side / 2, y=TOP + side / 2, w=side, h=side, color="blue",
                 edge="white", edge_w=2, opacity=0)
right = ex.rect("strip_r", x=LEFT + side + 1.5 * U, y=TOP + side / 2, w=3 * U, h=side,
                color="green", edge="white", edge_w=2, opacity=0)
below = ex.rect("strip_b", x=LEFT + side / 2, y=TOP + side + 1.5 * U, w=side, h=3 * U,
                color="green", edge="white", edge_w=2, opacity=0)
corner = ex.rect("corner", x=LEFT + side + 1.5 * U, y=TOP + side + 1.5 * U, w=3 * U, h=3 * U,
                 color="orange", edge="white", edge_w=2, opacity=0)
# The sides, named as in the formulas: x and 3 along the top and down the left.
sides = [ex.formula(f"side{i}", latex, x=x, y=y, size=30, reveal=0, draw_width=1.5,
                    colors=COLORS)
         for i, (latex, x, y) in enumerate([
             ("x", LEFT + side / 2, TOP - 22), ("3", LEFT + side + 1.5 * U, TOP - 22),
             ("x", LEFT - 22, TOP + side / 2), ("3", LEFT - 22, TOP + side + 1.5 * U)])]
caption = ex.text("caption", "", x=900, y=470, size=26, color="grey")
ex.opening()

# Step 1: x² + 6x, with 6x split into two strips of 3x; the equation is written by hand.
eq.reveal = 1
for item in (square, right, below):
    item.opacity = 1
for label in sides:
    label.reveal = 1
caption.text = "x² + 6x: a square and two strips of 3x"
ex.event(2.5)
# Step 2: the missing corner is 3 × 3 = 9, added to both sides.
eq.latex = STEPS[1]
corner.opacity = 1
caption.text = "the missing corner is 3 × 3 = 9"
ex.event(2.0)
arrow = ex.arrow("completes", corner, eq.part("9"), color="orange", width=3)
ex.event(1.0)
# Step 3: the completed figure is a square of side x + 3.
ex.remove(arrow)
eq.latex = STEPS[2]
for item in (square, right, below, corner):
    item.edge = "yellow"
caption.text = "a square of side x + 3, area 25"
ex.event(2.5)
eq.latex = STEPS[3]
caption.text = "so its side is 5 (or −5)"
ex.event(2.0)
eq.latex = STEPS[4]
eq.color = "yellow"
caption.text = ""
ex.event(2.5)
# Close in on the answer.
ex.focus(eq, pad=60)
ex.event(1.5)
ex.wait(1.0)
