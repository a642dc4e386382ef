"""Captions in four scripts: Latin, Chinese, Japanese and Khmer text share one line of the
frame, each drawn with a font that covers it, and glide into place one after another.

    python3 -m morvanta render examples/multilingual.py -o out/multilingual.mp4
"""
import morvanta

GREETINGS = [
    ("latin", "Hello, world — ça va ?", "orange"),
    ("chinese", "你好，世界", "yellow"),
    ("japanese", "こんにちは、世界", "cyan"),
    ("khmer", "សួស្តី ពិភពលោក", "green"),
]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "One caption line, many scripts", x=640, y=80, size=40)
ex.opening()

for row, (name, words, colour) in enumerate(GREETINGS):
    y = 200 + row * 120
    # Each caption appears off to the left, then slides into the centre of its row.
    caption = ex.text(name, words, x=340, y=y, size=48, color=colour, opacity=0.0)
    ex.rect(f"{name}_bar", x=640, y=y + 42, w=0, h=4, color=colour)
    ex.event(0.3)
    caption.x, caption.opacity = 640, 1.0
    ex[f"{name}_bar"].w = 500
    ex.event(0.8)
ex.event(1.0)

if __name__ == "__main__":
    morvanta.main(explanation)
