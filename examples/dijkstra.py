"""Dijkstra's shortest paths from A: the camera follows the node being settled, each edge
carries its weight on a plate, tentative distances change in place above the nodes, and the
edges of the shortest-path tree light up.

    python3 -m morvanta render examples/dijkstra.py -o out/dijkstra.mp4
"""
import heapq

import morvanta

NODES = {"A": (180, 380), "B": (420, 200), "C": (420, 540), "D": (700, 170),
         "E": (720, 420), "F": (980, 260), "G": (1040, 540)}
EDGES = {("A", "B"): 4, ("A", "C"): 2, ("B", "C"): 1, ("B", "D"): 5, ("C", "E"): 8,
         ("D", "E"): 2, ("D", "F"): 6, ("E", "F"): 3, ("E", "G"): 7, ("F", "G"): 1}
FIXED = ["title", "caption"]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Dijkstra's shortest paths from A", x=640, y=50, size=40)
caption = ex.text("caption", "Every distance starts unknown, A's at 0", x=640, y=675, size=28,
                  color="silver")

nodes, dist_labels = {}, {}
for name, (x, y) in NODES.items():
    nodes[name] = ex.circle(f"node_{name}", x=x, y=y, r=34, color="steelblue", edge="white",
                            edge_w=3, layer=1)
    ex.label(f"name_{name}", name, on=nodes[name], side="center", size=30, color="black")
    dist_labels[name] = ex.label(f"dist_{name}", "∞", on=nodes[name], side="above", size=24,
                                 color="gold")

edges = {}
for (a, b), weight in EDGES.items():
    line = ex.line(f"edge_{a}{b}", x=NODES[a][0], y=NODES[a][1], x2=NODES[b][0],
                   y2=NODES[b][1], width=3, color="dimgray")
    edges[a, b] = edges[b, a] = line
    ex.label(f"weight_{a}{b}", str(weight), on=line, pill="#202020", size=22, color="white")

dist_labels["A"].text = "0"
ex.opening()

neighbours = {name: [] for name in NODES}
for (a, b), weight in EDGES.items():
    neighbours[a].append((b, weight))
    neighbours[b].append((a, weight))

dist = {name: float("inf") for name in NODES}
dist["A"], parent, settled = 0, {}, set()
queue = [(0, "A")]
while queue:
    d, current = heapq.heappop(queue)
    if current in settled:
        continue
    settled.add(current)
    nodes[current].color = "orange"
    if current in parent:
        edges[parent[current], current].color = "orange"
        edges[parent[current], current].width = 6
    caption.text = f"Settle {current} at distance {d}"
    # The camera follows the settled node and its neighbours.
    around = [nodes[current]] + [nodes[n] for n, _ in neighbours[current]]
    ex.focus(*around, pad=70, min_size=420, fixed=FIXED)
    ex.event(1.0)
    improved = []
    for n, weight in neighbours[current]:
        if n not in settled and d + weight < dist[n]:
            dist[n], parent[n] = d + weight, current
            heapq.heappush(queue, (dist[n], n))
            dist_labels[n].text = str(dist[n])
            nodes[n].edge = "orange"
            improved.append(n)
    caption.text = (f"Shorter through {current}: " + ", ".join(improved)) if improved else \
        f"No shorter paths through {current}"
    ex.event(1.2)
    nodes[current].color = "seagreen"
    nodes[current].edge = "white"

caption.text = "Orange edges: the shortest-path tree from A"
ex.focus()
ex.event(1.2)
ex.wait(1.5)

if __name__ == "__main__":
    morvanta.main(explanation)
