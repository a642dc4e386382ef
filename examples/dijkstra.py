"""Dijkstra's shortest paths from A: the camera follows the node being settled, each edge
carries its weight on a plate, tentative distances change in place above the nodes, and the
edges of the shortest-path tree light up.

    python3 -m morvanta render examples/dijkstra.py -o out/dijkstra.mp4
"""
import heapq

import morvanta

EDGES = {("A", "B"): 4, ("A", "C"): 2, ("B", "C"): 1, ("B", "D"): 5, ("C", "E"): 8,
         ("D", "E"): 2, ("D", "F"): 6, ("E", "F"): 3, ("E", "G"): 7, ("F", "G"): 1}
FIXED = ["title", "caption"]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Dijkstra's shortest paths from A", x=640, y=50, size=40)
caption = ex.text("caption", "Every distance starts unknown, A's at 0", x=640, y=675, size=28,
                  color="silver")

# graphviz lays the graph out left to right into the frame below the title.
graph = ex.graph("g", list(EDGES), weights=EDGES, layout="neato", x=640, y=380, w=1100, h=430,
                 r=34)
nodes = {name: graph.node(name) for name in graph.nodes}
dist_labels = {name: ex.label(f"dist_{name}", "∞", on=node, side="above", size=24,
                              color="gold") for name, node in nodes.items()}
for name in nodes:
    graph.label(name).size = 30

dist_labels["A"].text = "0"
ex.opening()

neighbours = {name: [(n, EDGES.get((name, n), EDGES.get((n, name))))
                      for n in graph.neighbours(name)] for name in nodes}

dist = {name: float("inf") for name in nodes}
dist["A"], parent, settled = 0, {}, set()
queue = [(0, "A")]
while queue:
    d, current = heapq.heappop(queue)
    if current in settled:
        continue
    settled.add(current)
    nodes[current].color = "orange"
    if current in parent:
        graph.edge(parent[current], current).color = "orange"
        graph.edge(parent[current], current).width = 6
    caption.text = f"Settle {current} at distance {d}"
    # The camera follows the settled node and its neighbours.
    around = [item for n in [current] + [n for n, _ in neighbours[current]]
              for item in (nodes[n], dist_labels[n])]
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
