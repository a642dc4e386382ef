// Measures the SVG import against an independent renderer: each drawing's imported outlines,
// centred and scaled as drawings are on stage, against rsvg-convert's picture of the same file.
// Both pictures are cropped to their ink (what differs from a white page) and drawn at the
// same pixel size.
//
// The designed import draws outlines only (labels are redrawn by our own text rendering), so
// its reference has the text removed, and the two are compared as ink masks on a common grid.
// Crops can differ by a pixel in phase, so a cell counts as matched when the other mask has
// ink in it or next to it; the overlap is the smaller of the two matched shares (ink of ours
// found in the reference, and back).
//
// --faithful measures the faithful import (labels drawn as outlines, each shape in its own
// paint) against the whole reference, colours included: the share of pixels with ink in
// either picture whose colour is within 80 per channel of the reference's there or a pixel
// away.
//
//   svg_yardstick [--faithful] [--min-overlap 0.95] [--cell 2] [--keep DIR] FILE...
//
// --keep writes DIR/<file name>.png per file: black where both have ink, red where only the
// import has (unmatched), blue where only the reference has; with --faithful, the reference's
// colours where they agree and red where they do not.
//
// Prints the overlap per file and the share that agrees; exits 1 when any file is below the
// bound, so a short list can run as a test.
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "reconcile/svg_art.hpp"
#include "svg/svg.hpp"

extern char** environ;

namespace {

// Outlines in paint order, each in its colour (none: black, the item's colour on stage).
using Shapes = std::vector<std::pair<morvanta::core::Path, std::optional<morvanta::core::Color>>>;

constexpr int canvas = 1024;  // pixels of the larger side of the reference picture

struct Mask {
  int width = 0, height = 0;
  std::vector<float> ink;               // coverage 0..1 per pixel
  std::vector<std::uint32_t> over_white;  // 0xRRGGBB per pixel, laid on white
};

// How far each pixel of a cairo ARGB32 surface, laid on white, is from white.
Mask mask_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Mask m{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}, {}};
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  m.ink.resize(static_cast<std::size_t>(m.width) * m.height);
  m.over_white.resize(m.ink.size());
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + y * stride + x * 4, 4);
      // Premultiplied: over white a channel c with alpha a shows 1 - a + c.
      const unsigned white = 255 - (px >> 24);
      const unsigned r = std::min(((px >> 16) & 255u) + white, 255u), g = std::min(((px >> 8) & 255u) + white, 255u),
                     b = std::min((px & 255u) + white, 255u);
      m.over_white[y * m.width + x] = r << 16 | g << 8 | b;
      m.ink[y * m.width + x] = 1.0f - static_cast<float>(std::min({r, g, b})) / 255.0f;
    }
  return m;
}

struct Box {
  int x0, y0, x1, y1;  // inclusive pixel bounds
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

// Where a mask's pixels are at least `level` dark.
std::optional<Box> ink_box(const Mask& m, float level = 0.1f) {
  Box b{m.width, m.height, -1, -1};
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x)
      if (m.ink[y * m.width + x] >= level)
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  if (b.x1 < 0) return std::nullopt;
  return b;
}

// The outlines centred on a square canvas of `size` pixels, `pixels_per_unit` apart, in their
// own colours (black for those without one, which take the item's colour on stage).
Mask ours(const Shapes& paths, const morvanta::core::Box& box, double pixels_per_unit, int size) {
  const double k = pixels_per_unit;
  const int canvas = size;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas, canvas);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const auto& [path, colour] : paths) {
    const auto at = [&](morvanta::core::Vec2 v) {
      return std::pair{(v.x - (box.min_x + box.max_x) / 2) * k + canvas / 2.0,
                       (v.y - (box.min_y + box.max_y) / 2) * k + canvas / 2.0};
    };
    for (const auto& s : path.segments) {
      if (const auto* m = std::get_if<morvanta::core::Move>(&s)) {
        const auto [x, y] = at(m->to);
        cairo_move_to(cr, x, y);
      } else if (const auto* l = std::get_if<morvanta::core::Line>(&s)) {
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, at(l->from).first, at(l->from).second);
        const auto [x, y] = at(l->to);
        cairo_line_to(cr, x, y);
      } else if (const auto* q = std::get_if<morvanta::core::Quad>(&s)) {
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, at(q->from).first, at(q->from).second);
        const auto c = morvanta::core::cubic_form(s);
        cairo_curve_to(cr, at(c[1]).first, at(c[1]).second, at(c[2]).first, at(c[2]).second, at(c[3]).first,
                       at(c[3]).second);
      } else if (const auto* c = std::get_if<morvanta::core::Cubic>(&s)) {
        if (!cairo_has_current_point(cr)) cairo_move_to(cr, at(c->from).first, at(c->from).second);
        cairo_curve_to(cr, at(c->ctrl1).first, at(c->ctrl1).second, at(c->ctrl2).first, at(c->ctrl2).second,
                       at(c->to).first, at(c->to).second);
      } else {
        cairo_close_path(cr);
      }
    }
    if (colour) {
      cairo_set_source_rgba(cr, colour->r, colour->g, colour->b, colour->a);
    } else {
      cairo_set_source_rgba(cr, 0, 0, 0, 1);
    }
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  Mask m = mask_of(surface);
  cairo_surface_destroy(surface);
  return m;
}

// rsvg-convert's picture of the file, without its text elements unless `with_text`.
std::optional<Mask> reference(const std::string& file, const std::string& svg_text, bool with_text,
                              const std::filesystem::path& scratch) {
  auto input = std::filesystem::path(file);
  if (!with_text) {
    pugi::xml_document doc;
    if (!doc.load_buffer(svg_text.data(), svg_text.size())) return std::nullopt;
    std::vector<pugi::xml_node> texts;
    for (pugi::xpath_node n : doc.select_nodes("//*[local-name()='text']")) texts.push_back(n.node());
    for (pugi::xml_node& t : texts) t.parent().remove_child(t);
    input = scratch / "input.svg";
    doc.save_file(input.c_str());
  }
  const auto output = scratch / "output.png";
  std::filesystem::remove(output);
  const std::string size = std::to_string(canvas);
  std::vector<std::string> args = {"rsvg-convert", "--keep-aspect-ratio", "-w",          size, "-h", size,
                                   "-o",           output.string(),       input.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(output.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  Mask m = mask_of(surface);
  cairo_surface_destroy(surface);
  return m;
}

// The mask inside `box`, averaged over cell × cell squares: a square is ink when at least half
// of it is dark.
std::vector<bool> cells(const Mask& m, const Box& box, int cell, int columns, int rows) {
  std::vector<bool> out(static_cast<std::size_t>(columns) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      double sum = 0;
      for (int y = box.y0 + r * cell; y < box.y0 + (r + 1) * cell; ++y)
        for (int x = box.x0 + c * cell; x < box.x0 + (c + 1) * cell; ++x)
          if (x < m.width && y < m.height) sum += m.ink[y * m.width + x] >= 0.1f;
      out[r * columns + c] = sum >= cell * cell / 2.0;
    }
  return out;
}

// Ours drawn at the scale that gives its ink the reference's size (drawn once first to find
// its ink), with the box of that ink; none when either picture has no ink.
struct Drawn {
  Mask mine;
  Box my_box, ref_box;
};
std::optional<Drawn> draw_alike(const Shapes& paths, const Mask& reference) {
  morvanta::core::Path all;
  for (const auto& entry : paths)
    all.segments.insert(all.segments.end(), entry.first.segments.begin(), entry.first.segments.end());
  const auto box = morvanta::core::bounding_box(all);
  const auto ref_box = ink_box(reference);
  if (!box || !ref_box) return std::nullopt;
  const double extent = std::max({box->max_x - box->min_x, box->max_y - box->min_y, 1e-6f});
  const int size = std::max(ref_box->width(), ref_box->height()) * 2 + 16;
  const auto first = ink_box(ours(paths, *box, size / 2 / extent, size));
  if (!first) return std::nullopt;
  const double k =
      size / 2 / extent * std::max(ref_box->width(), ref_box->height()) / std::max(first->width(), first->height());
  Mask mine = ours(paths, *box, k, size);
  const auto my_box = ink_box(mine);
  if (!my_box) return std::nullopt;
  return Drawn{std::move(mine), *my_box, *ref_box};
}

// Writes a picture of `columns` × `rows` pixels, each 0xRRGGBB from `colour_at(row, column)`.
template <class ColourAt>
void keep_picture(const std::string& file, int columns, int rows, ColourAt colour_at) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns, rows);
  auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) data[r * stride + c] = colour_at(r, c);
  cairo_surface_mark_dirty(picture);
  cairo_surface_write_to_png(picture, file.c_str());
  cairo_surface_destroy(picture);
}

// Intersection over union of the two ink masks, each cropped to its own ink.
double mask_overlap(const Drawn& d, const Mask& reference, int cell, const std::string& keep) {
  const int columns = (std::max(d.my_box.width(), d.ref_box.width()) + cell - 1) / cell;
  const int rows = (std::max(d.my_box.height(), d.ref_box.height()) + cell - 1) / cell;
  const auto a = cells(d.mine, d.my_box, cell, columns, rows), b = cells(reference, d.ref_box, cell, columns, rows);
  const auto near = [&](const std::vector<bool>& m, int r, int c) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int rr = r + dr, cc = c + dc;
        if (rr >= 0 && rr < rows && cc >= 0 && cc < columns && m[rr * columns + cc]) return true;
      }
    return false;
  };
  int ink_a = 0, ink_b = 0, found_a = 0, found_b = 0;
  std::vector<bool> missed_a(a.size()), missed_b(b.size());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int i = r * columns + c;
      if (a[i]) ++ink_a, near(b, r, c) ? ++found_a : (missed_a[i] = true, 0);
      if (b[i]) ++ink_b, near(a, r, c) ? ++found_b : (missed_b[i] = true, 0);
    }
  if (!keep.empty()) {
    keep_picture(keep, columns, rows, [&](int r, int c) -> std::uint32_t {
      const int i = r * columns + c;
      return missed_a[i] ? 0xff0000 : missed_b[i] ? 0x0000ff : a[i] || b[i] ? 0x000000 : 0xffffff;
    });
  }
  return std::min(ink_a ? static_cast<double>(found_a) / ink_a : 1.0,
                  ink_b ? static_cast<double>(found_b) / ink_b : 1.0);
}

// The share of pixels with ink in either crop whose colour is within 80 per channel of the
// reference's at the same place or a pixel away.
double colour_agreement(const Drawn& d, const Mask& reference, const std::string& keep) {
  const int columns = std::max(d.my_box.width(), d.ref_box.width());
  const int rows = std::max(d.my_box.height(), d.ref_box.height());
  const auto pixel = [](const Mask& m, const Box& box, int r, int c) -> std::optional<std::uint32_t> {
    const int x = box.x0 + c, y = box.y0 + r;
    if (r < 0 || c < 0 || x >= m.width || y >= m.height) return std::nullopt;
    return m.over_white[y * m.width + x];
  };
  const auto ink = [](std::uint32_t rgb) {
    return std::min({rgb >> 16 & 255u, rgb >> 8 & 255u, rgb & 255u}) <= 229;  // at least 0.1 dark
  };
  const auto close = [](std::uint32_t p, std::uint32_t q) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>(p >> shift & 255u) - static_cast<int>(q >> shift & 255u)) > 80) return false;
    return true;
  };
  int inked = 0, agreeing = 0;
  std::vector<std::uint32_t> picture(keep.empty() ? 0 : static_cast<std::size_t>(columns) * rows, 0xffffff);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const std::uint32_t mine = pixel(d.mine, d.my_box, r, c).value_or(0xffffff);
      const std::uint32_t theirs = pixel(reference, d.ref_box, r, c).value_or(0xffffff);
      if (!ink(mine) && !ink(theirs)) continue;
      ++inked;
      bool agrees = false;
      for (int dr = -1; dr <= 1 && !agrees; ++dr)
        for (int dc = -1; dc <= 1 && !agrees; ++dc)
          agrees = close(mine, pixel(reference, d.ref_box, r + dr, c + dc).value_or(0xffffff));
      agreeing += agrees;
      if (!keep.empty()) picture[r * columns + c] = agrees ? theirs : 0xff0000;
    }
  if (!keep.empty()) keep_picture(keep, columns, rows, [&](int r, int c) { return picture[r * columns + c]; });
  return inked ? static_cast<double>(agreeing) / inked : 1.0;
}

// The drawing in `file` through the chosen import, or why it was refused.
std::variant<Shapes, std::string> imported(const std::string& file, const std::string& text, bool faithful) {
  if (faithful) {
    const auto art = morvanta::reconcile::faithful_svg_art(file);
    if (!art) return art.error();
    return (*art)->paths;
  }
  auto paths = morvanta::svg::import_svg(text);
  if (!paths) return morvanta::svg::describe(paths.error());
  Shapes shapes;
  for (auto& p : *paths) shapes.emplace_back(std::move(p.path), p.colour);
  return shapes;
}

}  // namespace

int main(int argc, char** argv) {
  double min_overlap = 0.95;
  int cell = 2;
  bool faithful = false;
  std::string keep;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--min-overlap" && i + 1 < argc) {
      min_overlap = std::atof(argv[++i]);
    } else if (arg == "--keep" && i + 1 < argc) {
      keep = argv[++i];
      std::filesystem::create_directories(keep);
    } else if (arg == "--cell" && i + 1 < argc) {
      cell = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--faithful") {
      faithful = true;
    } else {
      files.push_back(arg);
    }
  }
  const auto scratch = std::filesystem::temp_directory_path() / ("svg_yardstick." + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  int agree = 0;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const auto shapes = imported(file, text.str(), faithful);
    std::string verdict;
    double overlap_share = 0;
    if (const auto* refusal = std::get_if<std::string>(&shapes)) {
      verdict = "import failed: " + *refusal;
    } else if (const auto reference_mask = reference(file, text.str(), faithful, scratch); !reference_mask) {
      verdict = "reference failed";
    } else if (const auto drawn = draw_alike(std::get<Shapes>(shapes), *reference_mask); !drawn) {
      verdict = "no ink in one of the two";
    } else {
      const std::string kept =
          keep.empty() ? "" : keep + "/" + std::filesystem::path(file).filename().string() + ".png";
      overlap_share = faithful ? colour_agreement(*drawn, *reference_mask, kept)
                               : mask_overlap(*drawn, *reference_mask, cell, kept);
    }
    const bool ok = verdict.empty() && overlap_share >= min_overlap;
    agree += ok;
    std::printf("%s %.3f %s%s%s\n", ok ? "agree   " : "DISAGREE", overlap_share, file.c_str(),
                verdict.empty() ? "" : "  ", verdict.c_str());
  }
  std::filesystem::remove_all(scratch);
  std::printf("%d of %zu files agree (%.1f%%) at overlap >= %.2f\n", agree, files.size(),
              files.empty() ? 100.0 : 100.0 * agree / files.size(), min_overlap);
  return agree == static_cast<int>(files.size()) ? 0 : 1;
}
