"""The camera, framed in the package: it zooms onto the focused items, with what is attached
to them (labels, arrows between them), and fits them into the part of the frame that fixed
items (titles, captions, legends) leave free. What else it enlarges stays in that free part
too: while the camera zooms, the rest of the frame is covered in the stage's colour, with the
fixed items drawn on top, so zoomed content never draws over them.
"""
from __future__ import annotations

from dataclasses import dataclass
from typing import Iterable

from .bounds import Box, union_of
from .item import Shape, blank_shape
from .kinds import KIND_TABLE, box_of
from .parts import camera_boxes

# Room kept between the framed items and a fixed item, covered by its backdrop while zoomed.
FIXED_MARGIN = 12.0
# The start of the names of the bands that keep zoomed content off fixed items (names with
# "~" are the package's own).
BACKDROP = "~clear"


@dataclass(frozen=True)
class Camera:
    """What the author asked for: the items to frame and the name prefixes to leave alone."""

    names: tuple[str, ...]
    pad: float
    min_size: float
    fixed: tuple[str, ...]
    where: str  # file:line of the focus() call, for errors found later
    parts: tuple[tuple[str, str, int], ...] = ()  # (formula, LaTeX part, occurrence) to frame

    def is_fixed(self, stage_name: str, anchors: tuple[str, ...] = ()) -> bool:
        """Whether the camera leaves the item alone: its name is fixed, or it is placed from
        fixed items only (a title's label)."""
        if any(stage_name.startswith(prefix) for prefix in self.fixed):
            return True
        return bool(anchors) and all(self.is_fixed(a) for a in anchors)

    def frames(self, stage_name: str, anchors: tuple[str, ...] = ()) -> bool:
        """Whether the item is framed: it is named, or placed from named items only (their
        labels, the arrows between them)."""
        return stage_name in self.names or bool(anchors) and all(a in self.names for a in anchors)


@dataclass(frozen=True)
class View:
    """p ↦ p × zoom + (dx, dy) for every item the camera moves."""

    zoom: float = 1.0
    dx: float = 0.0
    dy: float = 0.0

    def point(self, x: float, y: float) -> tuple[float, float]:
        return x * self.zoom + self.dx, y * self.zoom + self.dy


IDENTITY = View()


def map_shape(shape: Shape, view: View, outlines: bool = False) -> Shape:
    """The shape with its points and lengths carried through the view; outline widths only
    when `outlines` (the camera keeps them, drawing smaller shrinks them)."""
    k, fields = view.zoom, KIND_TABLE[shape["kind"]]
    out = dict(shape)
    out["x"], out["y"] = view.point(shape["x"], shape["y"])
    for key in fields.lengths | ({"edge_w"} if outlines else set()):
        out[key] = shape[key] * k
    if not fields.angles:
        out["x2"], out["y2"] = view.point(shape["x2"], shape["y2"])
    out["points"] = map_flat(shape["points"], view)
    if shape.get("along") is not None:
        out["along"] = map_flat(shape["along"], view)
    for key in ("motion", "end_motion"):
        if shape.get(key) is not None:
            out[key] = map_motion(shape[key], view)
    return out


# Motion path parameters measured in scene units.
LENGTH_PARAMS = frozenset({"clearance"})


def map_motion(motion: tuple[str, dict[str, float]], view: View) -> tuple[str, dict[str, float]]:
    """A motion path with its lengths carried through the view, so a swap clears as far in
    the frame as the items it lifts have grown."""
    path, params = motion
    return path, {name: value * view.zoom if name in LENGTH_PARAMS else value
                  for name, value in params.items()}


def map_flat(values: list[float], view: View) -> list[float]:
    """Flat x0, y0, x1, y1, … coordinates carried through the view."""
    return [value * view.zoom + (view.dx if i % 2 == 0 else view.dy)
            for i, value in enumerate(values)]


def free_area(width: float, height: float, fixed: Iterable[Box]) -> Box:
    """The frame minus the fixed items' boxes: each box cuts away the side strip that leaves
    the most room."""
    area = Box(0.0, 0.0, width, height)
    for box in sorted(fixed, key=lambda b: -(b.width * b.height)):
        box = box.grown(FIXED_MARGIN)
        if box.x1 <= area.x0 or box.x0 >= area.x1 or box.y1 <= area.y0 or box.y0 >= area.y1:
            continue
        cuts = [Box(area.x0, max(area.y0, box.y1), area.x1, area.y1),  # below the box
                Box(area.x0, area.y0, area.x1, min(area.y1, box.y0)),  # above it
                Box(max(area.x0, box.x1), area.y0, area.x1, area.y1),  # right of it
                Box(area.x0, area.y0, min(area.x1, box.x0), area.y1)]  # left of it
        best = max(cuts, key=lambda b: max(b.width, 0) * max(b.height, 0))
        if best.width > 0 and best.height > 0:
            area = best
    return area


def view_of(camera: Camera | None, shapes: dict[str, Shape], stage_names: dict[str, str],
            anchors: dict[str, tuple[str, ...]], width: float, height: float) -> View:
    """Where the camera puts one scene. `shapes` maps recorded names to shapes, `stage_names`
    recorded names to the item names the camera was given, and `anchors` recorded names to
    the items each is placed from."""
    if camera is None or not (camera.names or camera.parts):
        return IDENTITY
    boxes = [box_of(s) for n, s in shapes.items() if camera.frames(stage_names[n], anchors[n])]
    boxes += camera_boxes(camera.parts, shapes, stage_names)
    if not boxes:
        names = ", ".join([repr(n) for n in camera.names] + [repr(p[1]) for p in camera.parts])
        raise ValueError(f"{camera.where}: the camera follows {names}, and none of them is on "
                         "the stage any more — point it elsewhere with focus(...) or back at the "
                         "whole frame with focus()")
    target = union_of(boxes)
    area = free_area(width, height, (box_of(s) for n, s in shapes.items()
                                     if camera.is_fixed(stage_names[n], anchors[n])))
    side_w = max(target.width + 2 * camera.pad, camera.min_size)
    side_h = max(target.height + 2 * camera.pad, camera.min_size)
    fits = [a / s for a, s in ((area.width, side_w), (area.height, side_h)) if s > 0]
    zoom = max(min(fits, default=1.0), 1.0)  # a lone point with no pad: recentre only
    (cx, cy), (ax, ay) = target.center, area.center
    return View(zoom, ax - cx * zoom, ay - cy * zoom)


def clear_of_zoom(camera: Camera | None, scene: dict[str, Shape], fixed: set[str], width: float,
                  height: float, background: str) -> dict[str, Shape]:
    """While `camera` zooms, confines what it enlarges to the part of the frame that the `fixed`
    shapes of `scene` (recorded names) leave free: the rest of the frame is covered by bands of
    the stage colour, and the fixed shapes are lifted above them, in place. The bands, by name."""
    if camera is None or not (camera.names or camera.parts) or not fixed:
        return {}
    area = free_area(width, height, (box_of(scene[n]) for n in fixed))
    top = max((s["layer"] for n, s in scene.items() if n not in fixed), default=0)
    lift = max(top + 2 - min(scene[n]["layer"] for n in fixed), 0)
    for name in fixed:
        scene[name]["layer"] += lift
    # Each band reaches a pixel past the frame, so no edge of it is drawn soft.
    bands = {"top": Box(-1, -1, width + 1, area.y0), "bottom": Box(-1, area.y1, width + 1, height + 1),
             "left": Box(-1, area.y0, area.x0, area.y1), "right": Box(area.x1, area.y0, width + 1, area.y1)}
    out = {}
    for side, band in bands.items():
        if band.x1 - band.x0 <= 1 or band.y1 - band.y0 <= 1:
            continue
        backdrop = blank_shape(f"{BACKDROP}-{side}", "rect")
        backdrop.update(x=band.center[0], y=band.center[1], w=band.width, h=band.height,
                        color=background, edge=background, layer=top + 1)
        out[backdrop["item"]] = backdrop
    return out
