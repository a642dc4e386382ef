"""Graphs and trees laid out by graphviz: nodes become circles with their labels, edges arrows
or lines between them (with weights on plates), all live items that follow each other.

Graphviz only places the nodes: the graph goes to ``dot`` on its standard input under made-up
node names (n0, n1, …), so no name of the author's ever needs escaping in the DOT text, and
the positions come back as JSON.
"""
from __future__ import annotations

import difflib
import json
import math
import subprocess
from typing import Any, Hashable, Iterable, Mapping, Sequence

from .bounds import text_size
from .compose import Arrow, Group, Label
from .item import _number
from .kinds import Circle

LAYOUTS = ("dot", "neato", "circo", "twopi")
POINTS_PER_INCH = 72.0
# Graphviz is a local program on a small graph; a run this long has hung.
TIMEOUT = 60.0

Key = Hashable
Edge = tuple[Key, Key]


def _program_error(layout: str, detail: str) -> RuntimeError:
    return RuntimeError(f"graphviz could not lay out the graph with {layout!r}: {detail}")


def dot_text(count: int, edges: Sequence[tuple[int, int]], directed: bool, radius: float,
             hidden: frozenset[int] = frozenset(), balanced: bool = False,
             across: bool = False) -> str:
    """The graph in DOT for nodes 0 … count-1 drawn as circles of ``radius``. ``hidden``
    nodes take room (an empty child slot of a tree) but are not drawn; a node's out-edges keep
    their order. ``balanced`` puts each parent above the middle of its children, as trees are
    drawn (dot would line it up with one of them); ``across`` runs dot's ranks left to right.
    """
    arrow = "->" if directed else "--"
    lines = [f"{'digraph' if directed else 'graph'} {{",
             f"graph [ordering=out, overlap=false, rankdir={'LR' if across else 'TB'}];",
             f'node [shape=circle, fixedsize=true, width={2 * radius / POINTS_PER_INCH:.4f}, '
             'label=""];']
    lines += [f"n{i}{' [style=invis]' if i in hidden else ''};" for i in range(count)]
    children: dict[int, list[int]] = {}
    for a, b in edges:
        children.setdefault(a, []).append(b)
    for a, kids in children.items():
        middle = len(kids) // 2
        for k, b in enumerate(kids):
            if balanced and k == middle and len(kids) % 2 == 0:
                # A thin invisible node between the two middle children, held under the parent.
                lines.append(f"m{a} [style=invis, width=0.01]; n{a} {arrow} m{a} "
                             "[style=invis, weight=100];")
            heavy = balanced and k == middle and len(kids) % 2 == 1
            attrs = [*(["style=invis"] if b in hidden else []), *(["weight=100"] if heavy else [])]
            lines.append(f"n{a} {arrow} n{b}{' [' + ', '.join(attrs) + ']' if attrs else ''};")
    lines.append("}")
    return "\n".join(lines)


def positions(text: str, count: int, layout: str) -> list[tuple[float, float]]:
    """Centres of nodes n0 … n{count-1} of the DOT ``text`` laid out by graphviz with
    ``layout``, in its points with y growing down."""
    if layout not in LAYOUTS:
        raise ValueError(f"unknown layout {layout!r} — use {', '.join(map(repr, LAYOUTS))}")
    try:
        run = subprocess.run(["dot", f"-K{layout}", "-Tjson"], input=text,
                             capture_output=True, text=True, timeout=TIMEOUT, check=False)
    except FileNotFoundError:
        raise RuntimeError("graphviz's dot was not found on PATH — install graphviz "
                           "(Debian: apt install graphviz; scripts/setup does)") from None
    except subprocess.TimeoutExpired:
        raise _program_error(layout, f"dot ran past {TIMEOUT:g} s") from None
    if run.returncode != 0:
        raise _program_error(layout, run.stderr.strip() or f"dot exited with {run.returncode}")
    try:
        found = {o["name"]: o["pos"] for o in json.loads(run.stdout)["objects"] if "pos" in o}
        centres = [[float(v) for v in found[f"n{i}"].split(",")] for i in range(count)]
    except (ValueError, KeyError, TypeError) as error:
        raise _program_error(layout, f"its JSON lacks node positions ({error})") from None
    return [(x, -y) for x, y in centres]  # graphviz's y grows upwards


def fitted(centres: Sequence[tuple[float, float]], radius: float, x: float, y: float, w: float,
           h: float) -> tuple[list[tuple[float, float]], float]:
    """Centres scaled and moved so that every circle lies in the w × h box centred on (x, y),
    and the radius they get: never larger than asked, smaller when the box is tight."""
    xs, ys = [c[0] for c in centres], [c[1] for c in centres]
    span_x, span_y = max(xs) - min(xs), max(ys) - min(ys)
    # The layout's spacing is in units of the asked radius; scale spacing and circles alike.
    k = min((w / (span_x + 2 * radius)) if span_x else float("inf"),
            (h / (span_y + 2 * radius)) if span_y else float("inf"))
    if k == float("inf"):
        k = 1.0
    r = radius * min(k, 1.0)
    spread = k if k < 1 else min((w - 2 * r) / span_x if span_x else k,
                                 (h - 2 * r) / span_y if span_y else k)
    mx, my = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    return [(x + (cx - mx) * spread, y + (cy - my) * spread) for cx, cy in centres], r


def lying_along(centres: Sequence[tuple[float, float]], wide: bool) -> list[tuple[float, float]]:
    """The centres turned about their mean so that their longest extent (the principal axis)
    lies horizontally when ``wide``, vertically otherwise, the first node on the left or top
    side: where reading starts."""
    n = len(centres)
    mx, my = sum(c[0] for c in centres) / n, sum(c[1] for c in centres) / n
    sxx = sum((c[0] - mx) ** 2 for c in centres)
    syy = sum((c[1] - my) ** 2 for c in centres)
    sxy = sum((c[0] - mx) * (c[1] - my) for c in centres)
    turn = -0.5 * math.atan2(2 * sxy, sxx - syy) + (0 if wide else math.pi / 2)
    c, s = math.cos(turn), math.sin(turn)
    x0, y0 = centres[0][0] - mx, centres[0][1] - my
    if (x0 * c - y0 * s if wide else x0 * s + y0 * c) > 0:
        c, s = -c, -s  # half a turn more
    return [(mx + (x - mx) * c - (y - my) * s, my + (x - mx) * s + (y - my) * c)
            for x, y in centres]


class Graph(Group):
    """Nodes and edges laid out by graphviz: ``g.node(k)`` is the circle of node ``k`` (its
    label follows it), ``g.edge(a, b)`` the arrow or line between two nodes (its weight label
    follows it). Move a node and its edges follow; recolour either; ``ex.remove`` a node and
    its edges go with it.
    """

    def __init__(self, stage: Any, name: str, keys: Sequence[Key], edges: Sequence[Edge],
                 directed: bool, heads: bool, weights: Mapping[Edge, object],
                 centres: Sequence[tuple[float, float]], r: float,
                 style: Mapping[str, Any]) -> None:
        self._stage = stage
        self._directed = directed
        self._nodes: dict[Key, Circle] = {}
        self._labels: dict[Key, Label] = {}
        self._edges: dict[Edge, Arrow] = {}
        self._weights: dict[Edge, Label] = {}
        size = r * 0.85
        for index, (key, (cx, cy)) in enumerate(zip(keys, centres)):
            circle = stage.circle(f"{name}.n{index}", x=cx, y=cy, r=r, color=style["color"],
                                  edge=style["edge"], edge_w=3, layer=1)
            text = str(key)
            width = text_size(text, size)[0]
            fit = size * min(1.0, 1.5 * r / width) if width else size  # long names shrink
            self._labels[key] = stage.label(f"{name}.n{index}.label", text, on=circle,
                                            side="center", color=style["text"], size=fit)
            self._nodes[key] = circle
        for index, (a, b) in enumerate(edges):
            arrow = stage.arrow(f"{name}.e{index}", self._nodes[a], self._nodes[b],
                                head=14 if heads else 0, gap=2 if heads else 0, width=3,
                                color=style["line"])
            self._edges[a, b] = arrow
            if (a, b) in weights:
                self._weights[a, b] = stage.label(f"{name}.e{index}.weight", shown(weights[a, b]),
                                                  on=arrow, pill=style["plate"], size=r * 0.7)
        super().__init__(name, [*self._nodes.values(), *self._edges.values()])

    def __repr__(self) -> str:
        return f"Graph({self.name!r}, {len(self._nodes)} nodes, {len(self._edges)} edges)"

    @property
    def nodes(self) -> tuple[Key, ...]:
        return tuple(self._nodes)

    @property
    def edges(self) -> tuple[Edge, ...]:
        return tuple(self._edges)

    def _key(self, key: Key) -> Key:
        if key not in self._nodes:
            near = difflib.get_close_matches(str(key), [str(k) for k in self._nodes], n=3)
            hint = f" — did you mean {' or '.join(near)}?" if near else ""
            raise KeyError(f"graph {self.name!r} has no node {key!r}{hint}")
        return key

    def node(self, key: Key) -> Circle:
        """The circle of node ``key``."""
        return self._nodes[self._key(key)]

    def label(self, key: Key) -> Label:
        """The label written on node ``key``; set its ``text`` to rename the node on screen."""
        return self._labels[self._key(key)]

    def _edge_key(self, a: Key, b: Key) -> Edge:
        self._key(a), self._key(b)
        if (a, b) in self._edges:
            return a, b
        if not self._directed and (b, a) in self._edges:
            return b, a
        raise KeyError(f"graph {self.name!r} has no edge {a!r} → {b!r}" +
                       (f" (it has {b!r} → {a!r})" if (b, a) in self._edges else ""))

    def edge(self, a: Key, b: Key) -> Arrow:
        """The edge between ``a`` and ``b`` (either order in an undirected graph)."""
        return self._edges[self._edge_key(a, b)]

    def weight(self, a: Key, b: Key) -> Label | None:
        """The weight label of the edge ``a``–``b``, or None when it has no weight."""
        return self._weights.get(self._edge_key(a, b))

    def neighbours(self, key: Key) -> list[Key]:
        """The nodes an edge leads to from ``key``, in the order the edges were given."""
        self._key(key)
        out = [b for a, b in self._edges if a == key]
        if not self._directed:
            out += [a for a, b in self._edges if b == key]
            out.sort(key=list(self._nodes).index)
        return out


def shown(value: object) -> str:
    return f"{value:g}" if isinstance(value, float) else str(value)


def graph_parts(name: str, edges: Iterable[object], nodes: Iterable[Key] | None,
                directed: bool, weights: Mapping[Edge, object] | None
                ) -> tuple[list[Key], list[Edge], dict[Edge, object]]:
    """The checked node keys, edges and weights of a graph."""
    keys: list[Key] = []
    seen: set[Key] = set()

    def note(key: object, what: str) -> Key:
        try:
            hash(key)
        except TypeError:
            raise TypeError(f"graph {name!r}: {what} {key!r} cannot name a node — use numbers, "
                            "strings or tuples") from None
        if key not in seen:
            seen.add(key)
            keys.append(key)
        return key

    for key in nodes or ():
        note(key, "node")
    pairs: list[Edge] = []
    for edge in edges:
        if isinstance(edge, (str, bytes)) or not isinstance(edge, Sequence) or len(edge) != 2:
            raise TypeError(f"graph {name!r}: an edge is a pair (a, b), not {edge!r}")
        a, b = note(edge[0], "edge end"), note(edge[1], "edge end")
        if a == b:
            raise ValueError(f"graph {name!r}: the edge {a!r} → {b!r} is a loop — edges join "
                             "two different nodes")
        if (a, b) in pairs or (not directed and (b, a) in pairs):
            raise ValueError(f"graph {name!r}: the edge {a!r} → {b!r} is given twice")
        pairs.append((a, b))
    if not keys:
        raise ValueError(f"graph {name!r} has no nodes — give edges, nodes or both")
    table: dict[Edge, object] = {}
    for (a, b), value in (weights or {}).items():
        edge = (a, b) if (a, b) in pairs else (b, a)
        if edge not in pairs or (directed and edge != (a, b)):
            raise KeyError(f"graph {name!r}: a weight for {a!r} → {b!r}, which is not an edge")
        _number(f"graph {name!r} weight of {a!r} → {b!r}", value)
        table[edge] = value
    return keys, pairs, table


class Slot:
    """An empty child slot of a tree: room in the layout, nothing drawn."""


def tree_parts(name: str, nested: object) -> tuple[list[Key], list[Edge]]:
    """Node keys and parent → child edges of a tree given as nested tuples ``(key, child, …)``
    or dicts ``{key: children}``; a child None is an empty slot, kept as a `Slot` key."""
    keys: list[Key] = []
    edges: list[Edge] = []

    def node(key: object) -> Key:
        try:
            hash(key)
        except TypeError:
            raise TypeError(f"tree {name!r}: {key!r} cannot name a node — use numbers, strings "
                            "or tuples") from None
        if key in keys:
            raise ValueError(f"tree {name!r}: node {key!r} appears twice — each key names one "
                             "node")
        keys.append(key)
        return key

    def walk(tree: object) -> Key:
        if isinstance(tree, tuple):
            if not tree:
                raise ValueError(f"tree {name!r}: an empty tuple is no node — write (key, "
                                 "child, …)")
            key, children = tree[0], list(tree[1:])
        elif isinstance(tree, dict):
            if len(tree) != 1:
                raise ValueError(f"tree {name!r}: a dict holds one node {{key: children}}, not "
                                 f"{len(tree)}")
            key, children = next(iter(tree.items()))
            if isinstance(children, dict):
                children = [{k: v} for k, v in children.items()]
            elif children is None:
                children = []
            elif not isinstance(children, (list, tuple)):
                children = [children]
        else:
            key, children = tree, []
        parent = node(key)
        for child in children:
            edges.append((parent, node(Slot()) if child is None else walk(child)))
        return parent

    walk(nested)
    return keys, edges


def palette(light: bool) -> dict[str, str]:
    """Node fill and outline, label, edge and weight-plate colours for a light or dark stage."""
    if light:
        return dict(color="lightsteelblue", edge="#303030", text="black", line="#707070",
                    plate="white")
    return dict(color="blue", edge="white", text="black", line="grey", plate="#202020")


def build_graph(stage: Any, name: str, edges: Iterable[object], nodes: Iterable[Key] | None,
                directed: bool, weights: Mapping[Edge, object] | None, layout: str,
                box: tuple[float, float, float, float], r: float, light: bool) -> Graph:
    """A graph laid out by graphviz into ``box`` (x, y, w, h: centre and size)."""
    keys, pairs, table = graph_parts(name, edges, nodes, directed, weights)
    index = {key: i for i, key in enumerate(keys)}
    # Ranks run along the box's longer side; other layouts turn to lie along it.
    wide = box[2] > box[3]
    text = dot_text(len(keys), [(index[a], index[b]) for a, b in pairs], directed, r,
                    across=wide)
    centres = positions(text, len(keys), layout)
    if layout != "dot":
        centres = lying_along(centres, wide)
    placed, radius = fitted(centres, r, *box)
    return Graph(stage, name, keys, pairs, directed, directed, table, placed, radius,
                 palette(light))


def build_tree(stage: Any, name: str, nested: object, box: tuple[float, float, float, float],
               r: float, light: bool) -> Graph:
    """A tree, root on top, children in the order given, empty slots left empty."""
    keys, pairs = tree_parts(name, nested)
    index = {key: i for i, key in enumerate(keys)}  # a slot is a key of its own identity
    hidden = frozenset(i for i, key in enumerate(keys) if isinstance(key, Slot))
    text = dot_text(len(keys), [(index[a], index[b]) for a, b in pairs], True, r, hidden, True)
    centres = positions(text, len(keys), "dot")
    drawn = [i for i in range(len(keys)) if i not in hidden]
    placed, radius = fitted([centres[i] for i in drawn], r, *box)
    return Graph(stage, name, [keys[i] for i in drawn],
                 [(a, b) for a, b in pairs if not isinstance(b, Slot)], False, False, {}, placed,
                 radius, palette(light))
