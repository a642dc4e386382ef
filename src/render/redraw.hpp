#pragma once
// Drawing again only what changed. A video frame mostly repeats the one before it: formulas
// and drawings already revealed stay put while a few glyphs trace in and an image moves. A
// canvas keeps the commands its bitmap shows; the next frame drawn into it is compared with
// them, and only the rectangles that changed commands reach are cleared and drawn again, clipped
// to each rectangle. Cairo covers every pixel inside a clip of whole pixels as it would without
// the clip, so those rectangles get the bytes a whole new frame would have there.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/command.hpp"

namespace morvanta::render {

// The device pixels [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool overlaps(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * (y1 - y0); }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The box of an outline command's points as drawing finds it (nothing when it is not
// drawable), once bounding the command has found it: drawing then need not go over the
// points again.
struct OutlineBox {
  bool found = false;
  std::optional<core::Box> box;
};

// The pixels of a width × height frame drawn at `scale` that drawing `command` may change,
// within the frame (empty when it changes none); nothing when they cannot be bounded:
// coordinates too far out for cairo's fixed point, or text the carried fonts cannot shape,
// whose fallback writes into the pixels past any clip.
// The box of an outline, when found on the way, goes to `box`.
std::optional<PixelRect> reach(const RenderCommand& command, float scale, std::uint32_t width, std::uint32_t height,
                               OutlineBox* box = nullptr);

// What a canvas's bitmap shows: these commands drawn at this scale and size, each reaching
// its rectangle. Not `valid` until a frame is drawn, nor after one with a reach unbounded.
// The outline boxes found for them, when one per command, serve the same commands again.
struct Shown {
  std::vector<RenderCommand> commands;
  std::vector<PixelRect> reaches;
  float scale = 0;
  std::uint32_t width = 0, height = 0;
  bool valid = false;
  std::vector<OutlineBox> boxes;
};

// What drawing `commands` asks of a bitmap showing `shown` at the same scale and size: the
// rectangles to draw again, apart from one another; none when nothing changed, and nothing
// at all when the whole frame is better drawn afresh. Fills `reaches`, one per command; when
// it gives up, those left empty are yet to be bounded (or cannot be). The outline boxes it
// finds, or those shown for the same commands, go to `boxes`, when given one per command.
std::optional<std::vector<PixelRect>> changed_rects(const Shown& shown, std::span<const RenderCommand> commands,
                                                    std::vector<std::optional<PixelRect>>& reaches,
                                                    std::span<OutlineBox> boxes = {});

}  // namespace morvanta::render
