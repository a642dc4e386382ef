"""Flood fill on a bitmap: paint spreads from the seed pixel to its four neighbours, one ring
at a time, and stops at the walls. The picture is a PNG; the paint is drawn over it.

    python3 -m morvanta render examples/flood_fill.py -o out/flood_fill.mp4
"""
from pathlib import Path

import morvanta

# The bitmap in examples/media/flood_fill.png: 16 × 12 cells of 20 pixels, "#" a wall.
GRID = [
    "################",
    "#......#.......#",
    "#.####.#.#####.#",
    "#.#..#...#...#.#",
    "#.#..#####.#.#.#",
    "#.#........#...#",
    "#.######.#######",
    "#......#.#.....#",
    "######.#.#.###.#",
    "#......#...#...#",
    "#.##########.#.#",
    "################",
]
PICTURE = Path(__file__).parent / "media" / "flood_fill.png"
CELL = 48                       # drawn size of one bitmap cell
LEFT, TOP = 640 - 8 * CELL, 380 - 6 * CELL
SEED = (1, 1)


def centre(col: int, row: int) -> tuple[float, float]:
    return LEFT + (col + 0.5) * CELL, TOP + (row + 0.5) * CELL


explanation = morvanta.Explanation()
ex = explanation
ex.image("bitmap", PICTURE, x=640, y=380, w=16 * CELL, h=12 * CELL)
title = ex.text("title", "Flood fill from one pixel", x=640, y=40, size=36)
ex.opening()

# Breadth-first: every ring of newly painted pixels is one event.
ring, seen, step = [SEED], {SEED}, 0
sx, sy = centre(*SEED)
ex.rect("seed", x=sx, y=sy, w=CELL, h=CELL, color="none", edge="yellow", edge_w=4, layer=2)
title.text = "Start at the seed pixel"
ex.focus("seed", pad=2.5 * CELL, fixed=("title",))
ex.event(1.0)
while ring:
    step += 1
    if step == 4:  # the camera follows the first rings closely, then shows the whole bitmap
        ex.focus()
    for col, row in ring:
        x, y = centre(col, row)
        ex.rect(f"paint_{col}_{row}", x=x, y=y, w=CELL - 6, h=CELL - 6, color="orange",
                layer=1)
    title.text = f"Ring {step}: {len(ring)} pixel{'s' if len(ring) > 1 else ''}"
    ex.event(0.2)
    nxt = []
    for col, row in ring:
        for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            n = (col + dc, row + dr)
            if n not in seen and GRID[n[1]][n[0]] == ".":
                seen.add(n)
                nxt.append(n)
    ring = nxt
title.text = f"Filled {len(seen)} pixels in {step} rings"
ex.event(0.8)
ex.event(1.0)
