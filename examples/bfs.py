"""Breadth-first search with its queue in view: graphviz places the graph, and the queue is an
array whose head and tail pointers move as nodes are taken out and put in.

    python3 -m morvanta render examples/bfs.py -o out/bfs.mp4
"""
import morvanta

EDGES = [("A", "B"), ("A", "C"), ("B", "D"), ("B", "E"), ("C", "F"), ("E", "F"),
         ("D", "G"), ("E", "G"), ("F", "H")]

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Breadth-first search from A", x=640, y=45, size=40)
g = ex.graph("g", EDGES, layout="neato", x=640, y=285, w=1000, h=370, r=30)
queue = ex.array("queue", [""] * len(g.nodes), x=640, y=545, cell=58)
ex.text("queue_name", "queue", x=queue.slot(0)[0] - 110, y=545, size=28, color="grey")
head = queue.pointer("head", 0, label="head", side="above", color="orange")
tail = queue.pointer("tail", 0, label="tail")
caption = ex.text("caption", "", x=640, y=695, size=28, color="silver")
ex.opening()


def enqueue(node):
    queue.set(tail.index, node)
    queue[tail.index].color = "gold"
    tail.to(tail.index + 1)


enqueue("A")
g.node("A").edge = "orange"
caption.text = "put A in the queue"
ex.event(1.0)

seen = {"A"}
while head.index < tail.index:
    current = queue.values[head.index]
    queue[head.index].color = "grey"
    head.to(head.index + 1)
    g.node(current).color = "gold"
    caption.text = f"take {current} from the head of the queue"
    ex.event(0.9)
    found = [n for n in g.neighbours(current) if n not in seen]
    for n in found:
        seen.add(n)
        enqueue(n)
        g.node(n).edge = "orange"
        g.edge(current, n).color = "orange"
        g.edge(current, n).width = 6
    caption.text = (f"its new neighbours {', '.join(found)} join the tail" if found else
                    f"{current} has no neighbours left to discover")
    ex.event(1.1)
    g.node(current).color = "seagreen"

caption.text = "the queue is empty: orange edges form the breadth-first tree"
ex.event(1.0)
ex.wait(1.5)

if __name__ == "__main__":
    morvanta.main(explanation)
