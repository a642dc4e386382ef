"""Breadth-first walk of a small graph: the node being visited gets a ring that sweeps round
it, visited nodes turn green, and each edge that discovers a node lights up.

    python3 -m morvanta render examples/graph_walk.py -o out/graph_walk.mp4
"""
import morvanta

NODES = {"A": (220, 360), "B": (460, 200), "C": (460, 520), "D": (720, 140),
         "E": (720, 380), "F": (980, 260), "G": (980, 560)}
EDGES = [("A", "B"), ("A", "C"), ("B", "D"), ("B", "E"), ("C", "E"), ("C", "G"),
         ("D", "F"), ("E", "F"), ("E", "G")]
R = 38

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Breadth-first search from A", x=640, y=50, size=40)
queue_text = ex.text("queue", "queue: A", x=640, y=670, size=30, color="grey")

edges = {}
for a, b in EDGES:
    (xa, ya), (xb, yb) = NODES[a], NODES[b]
    edges[a, b] = edges[b, a] = ex.line(f"edge_{a}{b}", x=xa, y=ya, x2=xb, y2=yb, width=3,
                                        color="grey")
nodes = {}
for name, (x, y) in NODES.items():
    nodes[name] = ex.circle(f"node_{name}", x=x, y=y, r=R, color="blue", edge="white",
                            edge_w=3, layer=1)
    ex.text(f"node_{name}_label", name, x=x, y=y, size=32, color="black", layer=2)
ex.opening()

neighbours = {name: [] for name in NODES}
for a, b in EDGES:
    neighbours[a].append(b)
    neighbours[b].append(a)

queue, seen = ["A"], {"A"}
while queue:
    current = queue.pop(0)
    x, y = NODES[current]
    # The ring starts as a zero sweep and grows to a full turn while the node is visited.
    ring = ex.arc(f"ring_{current}", x=x, y=y, w=2 * R + 24, h=2 * R + 24, start=0, end=0,
                  color="none", edge="orange", edge_w=6, layer=3)
    nodes[current].color = "yellow"
    queue_text.text = f"visit {current}"
    ex.event(0.4)
    ring.end = 360
    for n in neighbours[current]:
        if n not in seen:
            seen.add(n)
            queue.append(n)
            edges[current, n].color, edges[current, n].width = "orange", 6
            nodes[n].edge = "orange"
    queue_text.text = "queue: " + (" ".join(queue) if queue else "empty")
    ex.event(0.9)
    nodes[current].color = "green"
    ring.edge = "green"
queue_text.text = "every node reached"
ex.event(0.8)
ex.event(0.8)

if __name__ == "__main__":
    morvanta.main(explanation)
