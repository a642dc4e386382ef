"""Shortest paths, traced by hand: a graph drawn by graphviz appears stroke by stroke, then
Dijkstra's algorithm settles its nodes one by one, each marked with its distance from S.

The drawing is examples/media/shortest_paths.svg, made with plain
``dot -Tsvg examples/media/shortest_paths.dot -o examples/media/shortest_paths.svg``; its
labels are drawn with Morvanta's own fonts.

    python3 -m morvanta render examples/graph_trace.py -o out/graph_trace.mp4
"""
from pathlib import Path

import morvanta

DRAWING = Path(__file__).parent / "media" / "shortest_paths.svg"
W, H = 1100, 240                  # the drawing spans 490 × 96 points (strokes included): 1100 wide
CX, CY = 640, 330
# Node centres in the drawing's points (from the .svg), and the edges with their weights.
NODES = {"S": (25.5, 47.5), "A": (203.5, 25.5), "B": (114.5, 76.5), "C": (292.5, 25.5),
         "D": (381.5, 76.5), "T": (470.5, 47.5)}
EDGES = {("S", "A"): 4, ("S", "B"): 1, ("B", "A"): 2, ("A", "C"): 1, ("B", "D"): 5,
         ("C", "D"): 3, ("C", "T"): 6, ("D", "T"): 2}


def place(node):
    px, py = NODES[node]
    k = W / 490
    return CX + (px - 248) * k, CY + (py - 51) * k


explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Dijkstra's shortest paths from S", x=640, y=60, size=40)
graph = ex.svg("graph", DRAWING, x=CX, y=CY, w=W, h=H, reveal=0, draw_width=2)
status = ex.text("status", "", x=640, y=640, size=30, color="grey")
ex.opening()

graph.reveal = 1
status.text = "the graph, drawn edge by edge"
ex.event(4.0)

dist, settled = {"S": 0}, []
while len(settled) < len(NODES):
    node = min((n for n in dist if n not in settled), key=lambda n: dist[n])
    settled.append(node)
    x, y = place(node)
    ex.circle(f"ring_{node}", x=x, y=y, r=34, color="none", edge="orange", edge_w=5, layer=2)
    ex.text(f"dist_{node}", str(dist[node]), x=x, y=y - 62, size=30, color="yellow", layer=2)
    for (a, b), weight in EDGES.items():
        if a == node and dist[node] + weight < dist.get(b, float("inf")):
            dist[b] = dist[node] + weight
    status.text = f"settle {node} at distance {dist[node]}"
    ex.event(1.2)
status.text = "every node settled: T is 8 away, along S → B → D → T"
ex.event(1.0)
ex.event(1.5)
