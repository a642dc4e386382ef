"""The quadratic formula derived in place: divide by a, move c/a across, complete the square,
take the root. Each step morphs from the last, so the terms that stay travel; x keeps one
colour, and an arrow points at the term that completes the square.

    python3 -m morvanta render examples/quadratic_formula.py -o out/quadratic_formula.mp4
"""
import morvanta

STEPS = [
    (r"ax^2 + bx + c = 0", "a quadratic equation, a ≠ 0"),
    (r"x^2 + \frac{b}{a}x + \frac{c}{a} = 0", "divide by a"),
    (r"x^2 + \frac{b}{a}x = -\frac{c}{a}", "move c/a to the right"),
    (r"x^2 + \frac{b}{a}x + \frac{b^2}{4a^2} = \frac{b^2}{4a^2} - \frac{c}{a}",
     "add half of b/a, squared, to both sides"),
    (r"\left(x + \frac{b}{2a}\right)^2 = \frac{b^2 - 4ac}{4a^2}", "the left side is a square"),
    (r"x + \frac{b}{2a} = \pm\frac{\sqrt{b^2 - 4ac}}{2a}", "take the square root"),
    (r"x = \frac{-b \pm \sqrt{b^2 - 4ac}}{2a}", "the quadratic formula"),
]
COLORS = {"x": "skyblue"}

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Deriving the quadratic formula", x=640, y=70, size=40)
eq = ex.formula("eq", STEPS[0][0], x=640, y=340, size=48, reveal=0, draw_width=2, colors=COLORS)
caption = ex.text("caption", "", x=640, y=560, size=28, color="grey")
ex.opening()

eq.reveal = 1
caption.text = STEPS[0][1]
ex.event(2.5)
for latex, words in STEPS[1:]:
    eq.latex = latex
    caption.text = words
    ex.event(2.2)
    if latex == STEPS[3][0]:
        # Point at the term that completes the square while it is new.
        arrow = ex.arrow("completes", (400, 520), eq.part(r"\frac{b^2}{4a^2}"), color="orange")
        ex.event(1.2)
        ex.remove(arrow)
eq.colors = {"x": "skyblue", r"\sqrt{b^2 - 4ac}": "gold"}
ex.event(1.5)
box = ex.rect("answer", around=eq, pad=18, color="none", edge="gold", edge_w=3, r=10, opacity=0)
box.opacity = 1
ex.event(1.0)
ex.wait(1.5)
