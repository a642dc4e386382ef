"""Binary search tree insertion: each new key enters at the root and walks down, left when it
is smaller, right when it is larger, until it finds the empty slot that is its place. The tree
is laid out once by graphviz, empty slots kept, so every node appears where it belongs.

    python3 -m morvanta render examples/bst_insert.py -o out/bst_insert.mp4
"""
import morvanta

KEYS = [8, 3, 10, 1, 6, 14, 4, 7, 13]
INSERT = """insert(node, k):
    if node is empty: put k here
    else if k < node.key: insert(node.left, k)
    else: insert(node.right, k)"""


def shape_of(keys):
    """The finished tree as nested (key, left, right) tuples, None for an empty side."""
    children = {}
    for k in keys[1:]:
        node = keys[0]
        while (node, k > node) in children:
            node = children[node, k > node]
        children[node, k > node] = k

    def nested(node):
        left, right = children.get((node, False)), children.get((node, True))
        if left is None and right is None:
            return node
        return (node, None if left is None else nested(left),
                None if right is None else nested(right))
    return nested(keys[0]), children


tree_shape, children = shape_of(KEYS)

explanation = morvanta.Explanation()
ex = explanation
ex.text("title", "Inserting into a binary search tree", x=640, y=45, size=40)
tree = ex.tree("bst", tree_shape, x=820, y=370, w=760, h=470, r=30)
for key in KEYS:
    tree.node(key).opacity = 0
code = ex.code("code", INSERT, language="pseudo", x=30, y=140, size=22)
caption = ex.text("caption", "", x=640, y=680, size=28, color="silver")
ex.opening()

for key in KEYS:
    token = ex.circle(f"new{key}", x=tree.node(KEYS[0]).x - 90, y=95, r=26, color="orange",
                      layer=3)
    ex.label(f"new{key}_text", str(key), on=token, side="center", size=24, color="black")
    caption.text = f"insert {key}"
    code.highlight(1)
    ex.event(0.8)
    node = KEYS[0] if key != KEYS[0] else None
    while node is not None and node != key:
        beside = tree.node(node)
        token.x, token.y = beside.x - 62, beside.y - 30
        larger = key > node
        code.highlight(4 if larger else 3)
        caption.text = f"{key} {'>' if larger else '<'} {node}: go {'right' if larger else 'left'}"
        beside.edge = "orange"
        ex.event(0.9)
        beside.edge = "white"
        node = children.get((node, larger))
    place = tree.node(key)
    token.x, token.y = place.x, place.y
    code.highlight(2)
    caption.text = f"an empty slot: {key} goes here"
    ex.event(0.8)
    ex.remove(token)
    place.opacity = 1
    ex.event(0.3)

code.highlight(None)
caption.text = "in order, left to right: " + " ".join(map(str, sorted(KEYS)))
ex.event(1.0)
ex.wait(1.5)

if __name__ == "__main__":
    morvanta.main(explanation)
