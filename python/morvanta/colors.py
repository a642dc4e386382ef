"""Colours as authors write them: the engine's own names, the other CSS names, #rgb and #rrggbb.

The engine knows ten names (and "gray", "transparent") with its own softer values; they keep
those values here, so "blue" is the engine's blue, not CSS's. Every other CSS name and the
short #rgb form become #rrggbb before the engine sees them.
"""
from __future__ import annotations

import difflib
import re

ENGINE_COLORS = ("red", "blue", "green", "orange", "yellow", "cyan", "grey", "gray", "white",
                 "black", "none", "transparent")

_CSS = dict(entry.split(":") for entry in (
    'aliceblue:f0f8ff antiquewhite:faebd7 aqua:00ffff aquamarine:7fffd4 azure:f0ffff '
    'beige:f5f5dc bisque:ffe4c4 blanchedalmond:ffebcd blueviolet:8a2be2 brown:a52a2a '
    'burlywood:deb887 cadetblue:5f9ea0 chartreuse:7fff00 chocolate:d2691e coral:ff7f50 '
    'cornflowerblue:6495ed cornsilk:fff8dc crimson:dc143c darkblue:00008b darkcyan:008b8b '
    'darkgoldenrod:b8860b darkgray:a9a9a9 darkgreen:006400 darkgrey:a9a9a9 darkkhaki:bdb76b '
    'darkmagenta:8b008b darkolivegreen:556b2f darkorange:ff8c00 darkorchid:9932cc darkred:8b0000 '
    'darksalmon:e9967a darkseagreen:8fbc8f darkslateblue:483d8b darkslategray:2f4f4f '
    'darkslategrey:2f4f4f darkturquoise:00ced1 darkviolet:9400d3 deeppink:ff1493 '
    'deepskyblue:00bfff dimgray:696969 dimgrey:696969 dodgerblue:1e90ff firebrick:b22222 '
    'floralwhite:fffaf0 forestgreen:228b22 fuchsia:ff00ff gainsboro:dcdcdc ghostwhite:f8f8ff '
    'gold:ffd700 goldenrod:daa520 greenyellow:adff2f honeydew:f0fff0 hotpink:ff69b4 '
    'indianred:cd5c5c indigo:4b0082 ivory:fffff0 khaki:f0e68c lavender:e6e6fa '
    'lavenderblush:fff0f5 lawngreen:7cfc00 lemonchiffon:fffacd lightblue:add8e6 '
    'lightcoral:f08080 lightcyan:e0ffff lightgoldenrodyellow:fafad2 lightgray:d3d3d3 '
    'lightgreen:90ee90 lightgrey:d3d3d3 lightpink:ffb6c1 lightsalmon:ffa07a lightseagreen:20b2aa '
    'lightskyblue:87cefa lightslategray:778899 lightslategrey:778899 lightsteelblue:b0c4de '
    'lightyellow:ffffe0 lime:00ff00 limegreen:32cd32 linen:faf0e6 magenta:ff00ff maroon:800000 '
    'mediumaquamarine:66cdaa mediumblue:0000cd mediumorchid:ba55d3 mediumpurple:9370db '
    'mediumseagreen:3cb371 mediumslateblue:7b68ee mediumspringgreen:00fa9a '
    'mediumturquoise:48d1cc mediumvioletred:c71585 midnightblue:191970 mintcream:f5fffa '
    'mistyrose:ffe4e1 moccasin:ffe4b5 navajowhite:ffdead navy:000080 oldlace:fdf5e6 olive:808000 '
    'olivedrab:6b8e23 orangered:ff4500 orchid:da70d6 palegoldenrod:eee8aa palegreen:98fb98 '
    'paleturquoise:afeeee palevioletred:db7093 papayawhip:ffefd5 peachpuff:ffdab9 peru:cd853f '
    'pink:ffc0cb plum:dda0dd powderblue:b0e0e6 purple:800080 rebeccapurple:663399 '
    'rosybrown:bc8f8f royalblue:4169e1 saddlebrown:8b4513 salmon:fa8072 sandybrown:f4a460 '
    'seagreen:2e8b57 seashell:fff5ee sienna:a0522d silver:c0c0c0 skyblue:87ceeb slateblue:6a5acd '
    'slategray:708090 slategrey:708090 snow:fffafa springgreen:00ff7f steelblue:4682b4 '
    'tan:d2b48c teal:008080 thistle:d8bfd8 tomato:ff6347 turquoise:40e0d0 violet:ee82ee '
    'wheat:f5deb3 whitesmoke:f5f5f5 yellowgreen:9acd32'
).split())

_HEX6 = re.compile(r"#[0-9a-fA-F]{6}")
_HEX3 = re.compile(r"#[0-9a-fA-F]{3}")


def resolve_color(owner: str, value: object) -> str:
    """The engine's spelling of a colour, or a ValueError naming the nearest known names.

    >>> resolve_color("Rect.color", "Tomato"), resolve_color("Rect.color", "#0af")
    ('#ff6347', '#00aaff')
    """
    if not isinstance(value, str):
        raise TypeError(f"{owner} must be a colour name or '#rrggbb', not "
                        f"{type(value).__name__}")
    name = value.strip().lower()
    if name in ENGINE_COLORS:
        return name
    if name in _CSS:
        return "#" + _CSS[name]
    if _HEX6.fullmatch(name):
        return name
    if _HEX3.fullmatch(name):
        return "#" + "".join(digit * 2 for digit in name[1:])
    if name.startswith("#"):
        raise ValueError(f"{owner}: {value!r} is not a colour — write '#rgb' or '#rrggbb' with "
                         "hex digits 0-9 and a-f")
    near = difflib.get_close_matches(name, ENGINE_COLORS + tuple(_CSS), n=3, cutoff=0.6)
    hint = f"did you mean {' or '.join(repr(n) for n in near)}? Otherwise " if near else ""
    raise ValueError(f"{owner}: unknown colour {value!r} — {hint}use a CSS colour name, "
                     "'#rgb' or '#rrggbb'")


# The engine's own colours, as red, green, blue from 0 to 1.
_ENGINE_RGB = {
    "red": (1, 0, 0), "blue": (0.35, 0.6, 0.9), "green": (0.35, 0.75, 0.45), "orange": (1, 0.6, 0.2),
    "yellow": (0.95, 0.85, 0.3), "cyan": (0, 1, 1), "grey": (0.55, 0.55, 0.55),
    "gray": (0.55, 0.55, 0.55), "white": (1, 1, 1), "black": (0, 0, 0), "none": (0, 0, 0),
    "transparent": (0, 0, 0),
}


def lightness(color: str) -> float:
    """Relative luminance, 0 for black to 1 for white, of a colour in the engine's spelling."""
    if color in _ENGINE_RGB:
        red, green, blue = _ENGINE_RGB[color]
    else:
        red, green, blue = (int(color[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue
