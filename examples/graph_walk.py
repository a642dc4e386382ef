"""Breadth-first walk of a small graph laid out by graphviz: the node being visited gets a ring
that sweeps round it, visited nodes turn green, and each edge that discovers a node lights up.

    python3 -m morvanta render examples/graph_walk.py -o out/graph_walk.mp4
"""
import morvanta

EDGES = [("A", "B"), ("A", "C"), ("B", "D"), ("B", "E"), ("C", "E"), ("C", "G"),
         ("D", "F"), ("E", "F"), ("E", "G")]
R = 38

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Breadth-first search from A", x=640, y=50, size=40)
queue_text = ex.text("queue", "queue: A", x=640, y=670, size=30, color="grey")
graph = ex.graph("g", EDGES, layout="circo", x=640, y=360, w=900, h=480, r=R)
ex.opening()

queue, seen = ["A"], {"A"}
while queue:
    current = queue.pop(0)
    node = graph.node(current)
    # The ring starts as a zero sweep and grows to a full turn while the node is visited.
    ring = ex.arc(f"ring_{current}", x=node.x, y=node.y, w=2 * R + 24, h=2 * R + 24, start=0,
                  end=0, color="none", edge="orange", edge_w=6, layer=3)
    node.color = "yellow"
    queue_text.text = f"visit {current}"
    ex.event(0.4)
    ring.end = 360
    for n in graph.neighbours(current):
        if n not in seen:
            seen.add(n)
            queue.append(n)
            edge = graph.edge(current, n)
            edge.color, edge.width = "orange", 6
            graph.node(n).edge = "orange"
    queue_text.text = "queue: " + (" ".join(queue) if queue else "empty")
    ex.event(0.9)
    node.color = "green"
    ring.edge = "green"
queue_text.text = "every node reached"
ex.event(0.8)
ex.event(0.8)

if __name__ == "__main__":
    morvanta.main(explanation)
