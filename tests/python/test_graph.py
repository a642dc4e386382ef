"""Graphs and trees laid out by graphviz: nodes inside their box, edges that follow moved
nodes, recolouring, removal, tree slots, and the mistakes an author can make."""
import pytest

import morvanta
from morvanta.compose import item_box

EDGES = [("A", "B"), ("A", "C"), ("B", "D"), ("C", "D"), ("D", "E"), ("B", "E")]


def scene(ex, index=-1):
    return {shape["item"]: shape for shape in ex.scenes[index]}


@pytest.mark.parametrize("layout", ["dot", "neato", "circo", "twopi"])
def test_every_layout_puts_the_nodes_inside_the_box(layout):
    ex = morvanta.Explanation()
    g = ex.graph("g", EDGES, layout=layout, x=400, y=300, w=500, h=300, r=25)
    boxes = [item_box(g.node(k)) for k in g.nodes]
    assert min(b.x0 for b in boxes) >= 150 - 1e-6 and max(b.x1 for b in boxes) <= 650 + 1e-6
    assert min(b.y0 for b in boxes) >= 150 - 1e-6 and max(b.y1 for b in boxes) <= 450 + 1e-6
    # The layout fills the box along one side at least, with no two nodes on one spot.
    assert max(max(b.x1 for b in boxes) - min(b.x0 for b in boxes),
               max(b.y1 for b in boxes) - min(b.y0 for b in boxes)) > 290
    centres = {(round(b.center[0]), round(b.center[1])) for b in boxes}
    assert len(centres) == len(boxes)


def test_tight_boxes_shrink_the_circles_and_dot_ranks_a_directed_graph():
    ex = morvanta.Explanation()
    g = ex.graph("g", EDGES, directed=True, x=300, y=300, w=120, h=120, r=30)
    assert g.node("A").r < 30 and g.node("A").y < g.node("B").y < g.node("D").y < g.node("E").y
    assert scene_heads(ex) == 6  # directed edges carry heads


def scene_heads(ex):
    ex.opening()
    return sum(1 for name in scene(ex, 0) if name.endswith("~head"))


def test_edges_follow_moved_nodes_and_take_new_colours():
    ex = morvanta.Explanation()
    g = ex.graph("g", [("A", "B"), ("B", "C")], weights={("B", "A"): 7}, x=400, y=300)
    ex.opening()
    edge = g.edge("B", "A")  # undirected: either order
    assert edge is g.edge("A", "B") and g.weight("A", "B").text == "7"
    assert g.weight("B", "C") is None and g.neighbours("B") == ["A", "C"]
    g.node("A").x, g.node("A").y = 100, 100
    g.node("A").color = edge.color = "orange"
    ex.event(1)
    shapes = scene(ex)
    a, b = g.node("A"), g.node("B")
    start = (shapes["g.e0"]["x"], shapes["g.e0"]["y"])
    # The edge now starts on A's outline, on the way to B.
    assert abs(((start[0] - 100) ** 2 + (start[1] - 100) ** 2) ** 0.5 - a.r) < 1e-3
    assert shapes["g.n0"]["color"] == shapes["g.e0"]["color"] == "orange"
    assert shapes["g.e0.weight~text"]["x"] == pytest.approx((start[0] + shapes["g.e0"]["x2"]) / 2)
    ex.remove(b)  # its edges and their weights go with it
    assert [n for n in ("g.n1", "g.n1.label", "g.e0", "g.e1", "g.e0.weight") if n in ex] == []
    assert "g.n0" in ex


def test_trees_keep_children_in_order_and_empty_slots_empty():
    ex = morvanta.Explanation()
    t = ex.tree("t", (8, (3, 1, 6), (10, None, 14)))
    x = {k: t.node(k).x for k in t.nodes}
    assert x[1] < x[3] < x[6] and x[8] < x[10] < x[14]  # 14 stays a right child
    assert t.node(8).y < t.node(3).y == t.node(10).y < t.node(14).y
    assert set(t.edges) == {(8, 3), (3, 1), (3, 6), (8, 10), (10, 14)}
    same = morvanta.Explanation().tree("t", {8: {3: [1, 6], 10: [None, 14]}})
    assert {k: (n.x, n.y) for k in same.nodes for n in [same.node(k)]} == \
        {k: (t.node(k).x, t.node(k).y) for k in t.nodes}


@pytest.mark.parametrize("call, error, text", [
    (lambda ex: ex.graph("g", [("A", "A")]), ValueError, "'A' → 'A' is a loop"),
    (lambda ex: ex.graph("g", [("A", "B"), ("B", "A")]), ValueError, "given twice"),
    (lambda ex: ex.graph("g", [("A", "B")], layout="fdp"), ValueError,
     "unknown layout 'fdp' — use 'dot', 'neato', 'circo', 'twopi'"),
    (lambda ex: ex.graph("g", [("A", "B")], weights={("A", "C"): 1}), KeyError, "not an edge"),
    (lambda ex: ex.graph("g", [("A", "B")], directed=True, weights={("B", "A"): 1}), KeyError,
     "not an edge"),
    (lambda ex: ex.graph("g", [("A", "B", 3)]), TypeError, r"an edge is a pair \(a, b\)"),
    (lambda ex: ex.graph("g", []), ValueError, "has no nodes"),
    (lambda ex: ex.graph("g", [("Alpha", "B")]).node("Alhpa"), KeyError, "did you mean Alpha"),
    (lambda ex: ex.graph("g", [("A", "B")], directed=True).edge("B", "A"), KeyError,
     "no edge 'B' → 'A' \\(it has 'A' → 'B'\\)"),
    (lambda ex: ex.tree("t", (1, 2, (3, 2))), ValueError, "node 2 appears twice"),
    (lambda ex: ex.tree("t", {1: [2], 3: [4]}), ValueError, "one node {key: children}, not 2"),
])
def test_graph_mistakes(call, error, text):
    with pytest.raises(error, match=text):
        call(morvanta.Explanation())


def test_a_missing_graphviz_is_named_with_its_package(monkeypatch, tmp_path):
    monkeypatch.setenv("PATH", str(tmp_path))
    ex = morvanta.Explanation()
    with pytest.raises(RuntimeError, match="graphviz's dot was not found on PATH — install"):
        ex.graph("g", [("A", "B")])
    assert "g.n0" not in ex  # nothing half-built is left on the stage
