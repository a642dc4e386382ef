// Measures the SVG import against an independent renderer: each drawing's imported outlines,
// centred and scaled as drawings are on stage, against rsvg-convert's picture of the same file
// with its text removed (labels are redrawn by our own text rendering, not imported). Ink is
// what differs from a white page; both pictures are cropped to their ink, drawn at the same
// pixel size, and compared as ink masks on a common grid. Crops can differ by a pixel in phase,
// so a cell counts as matched when the other mask has ink in it or next to it; the overlap is
// the smaller of the two matched shares (ink of ours found in the reference, and back).
//
//   svg_yardstick [--min-overlap 0.95] [--cell 2] [--keep DIR] FILE...
//
// --keep writes DIR/<file name>.png per file: black where both have ink, red where only the
// import has (unmatched), blue where only the reference has.
//
// Prints the overlap (intersection over union) per file and the share that agrees; exits 1
// when any file is below the bound, so a short list can run as a test.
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
#include <vector>

#include "svg/svg.hpp"

extern char** environ;

namespace {

using morvanta::svg::SvgPath;

constexpr int canvas = 1024;  // pixels of the larger side of the reference picture

struct Mask {
  int width = 0, height = 0;
  std::vector<float> ink;  // coverage 0..1 per pixel
};

// How far each pixel of a cairo ARGB32 surface, laid on white, is from white.
Mask mask_of(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Mask m{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  m.ink.resize(static_cast<std::size_t>(m.width) * m.height);
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      std::uint32_t px;
      std::memcpy(&px, data + y * stride + x * 4, 4);
      // Premultiplied: over white a channel c with alpha a shows 1 - a + c.
      const int a = px >> 24;
      const int darkest = std::min({(px >> 16) & 255u, (px >> 8) & 255u, px & 255u}) + (255 - a);
      m.ink[y * m.width + x] = 1.0f - static_cast<float>(std::min(darkest, 255)) / 255.0f;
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
Mask ours(const std::vector<SvgPath>& paths, const morvanta::core::Box& box, double pixels_per_unit, int size) {
  const double k = pixels_per_unit;
  const int canvas = size;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas, canvas);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  for (const SvgPath& p : paths) {
    const auto at = [&](morvanta::core::Vec2 v) {
      return std::pair{(v.x - (box.min_x + box.max_x) / 2) * k + canvas / 2.0,
                       (v.y - (box.min_y + box.max_y) / 2) * k + canvas / 2.0};
    };
    for (const auto& s : p.path.segments) {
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
    if (p.colour) {
      cairo_set_source_rgba(cr, p.colour->r, p.colour->g, p.colour->b, p.colour->a);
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

// rsvg-convert's picture of the file without its text elements.
std::optional<Mask> reference(const std::string& svg_text, const std::filesystem::path& scratch) {
  pugi::xml_document doc;
  if (!doc.load_buffer(svg_text.data(), svg_text.size())) return std::nullopt;
  std::vector<pugi::xml_node> texts;
  for (pugi::xpath_node n : doc.select_nodes("//*[local-name()='text']")) texts.push_back(n.node());
  for (pugi::xml_node& t : texts) t.parent().remove_child(t);
  const auto input = scratch / "input.svg", output = scratch / "output.png";
  doc.save_file(input.c_str());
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

// Intersection over union of the two ink masks, each cropped to its own ink; ours is first
// drawn once to find its ink, then again at the scale that gives it the reference's size.
std::optional<double> overlap(const std::vector<SvgPath>& paths, const Mask& reference, int cell,
                              const std::string& keep) {
  morvanta::core::Path all;
  for (const SvgPath& p : paths)
    all.segments.insert(all.segments.end(), p.path.segments.begin(), p.path.segments.end());
  const auto box = morvanta::core::bounding_box(all);
  const auto ref_box = ink_box(reference);
  if (!box || !ref_box) return std::nullopt;
  const double extent = std::max({box->max_x - box->min_x, box->max_y - box->min_y, 1e-6f});
  const int size = std::max(ref_box->width(), ref_box->height()) * 2 + 16;
  const auto first = ink_box(ours(paths, *box, size / 2 / extent, size));
  if (!first) return std::nullopt;
  const double k =
      size / 2 / extent * std::max(ref_box->width(), ref_box->height()) / std::max(first->width(), first->height());
  const Mask mine = ours(paths, *box, k, size);
  const auto my_box = ink_box(mine);
  if (!my_box) return std::nullopt;
  const int columns = (std::max(my_box->width(), ref_box->width()) + cell - 1) / cell;
  const int rows = (std::max(my_box->height(), ref_box->height()) + cell - 1) / cell;
  const auto a = cells(mine, *my_box, cell, columns, rows), b = cells(reference, *ref_box, cell, columns, rows);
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
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns, rows);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(picture));
    const int stride = cairo_image_surface_get_stride(picture) / 4;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        const int i = r * columns + c;
        data[r * stride + c] = missed_a[i] ? 0xff0000 : missed_b[i] ? 0x0000ff : a[i] || b[i] ? 0x000000 : 0xffffff;
      }
    cairo_surface_mark_dirty(picture);
    cairo_surface_write_to_png(picture, keep.c_str());
    cairo_surface_destroy(picture);
  }
  return std::min(ink_a ? static_cast<double>(found_a) / ink_a : 1.0,
                  ink_b ? static_cast<double>(found_b) / ink_b : 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  double min_overlap = 0.95;
  int cell = 2;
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
    const auto paths = morvanta::svg::import_svg(text.str());
    std::string verdict;
    double overlap_share = 0;
    if (!paths) {
      verdict = "import failed: " + morvanta::svg::describe(paths.error());
    } else {
      const auto reference_mask = reference(text.str(), scratch);
      const auto measured =
          reference_mask
              ? overlap(*paths, *reference_mask, cell,
                        keep.empty() ? "" : keep + "/" + std::filesystem::path(file).filename().string() + ".png")
              : std::nullopt;
      if (!reference_mask) {
        verdict = "reference failed";
      } else if (!measured) {
        verdict = "no ink in one of the two";
      } else {
        overlap_share = *measured;
      }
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
