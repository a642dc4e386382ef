// The faithful mode's part of the walk: the stroke and text properties the designed import
// leaves alone, and labels laid out as runs on their baselines.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "svg/document.hpp"
#include "svg/syntax.hpp"
#include "svg/walk.hpp"

namespace morvanta::svg {

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// "none", a negative length or a pattern of nothing draws the stroke solid; an odd count of
// lengths repeats once, as the pattern then alternates which of its entries are gaps.
std::vector<float> dash_pattern(std::string_view value, const LengthBasis& basis) {
  std::vector<float> dashes;
  Scanner s(value);
  double sum = 0;
  while (true) {
    s.skip_separator();
    if (s.at_end()) break;
    const std::size_t start = s.position();
    while (!s.at_end() && !is_svg_space(s.peek()) && s.peek() != ',') s.advance();
    const auto length = parse_length(value.substr(start, s.position() - start), basis);
    if (!length || *length < 0 || !std::isfinite(*length)) return {};
    dashes.push_back(static_cast<float>(*length));
    sum += *length;
  }
  if (!(sum > 0)) return {};
  if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  return dashes;
}

std::optional<bool> weight_is_bold(std::string_view value) {
  if (value == "bold" || value == "bolder") return true;
  if (value == "normal" || value == "lighter") return false;
  if (const auto n = parse_number(value)) return *n >= 600;
  return std::nullopt;
}

// The carried family closest to the first family in the list whose name says what it looks
// like (monospaced, sans-serif or serif); sans-serif, as most fonts are, when none says.
core::Face family_face(std::string_view list) {
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    std::string name;
    for (char ch : trim_spaces(list.substr(0, comma)))
      if (ch != '"' && ch != '\'') name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    list.remove_prefix(std::min(comma + 1, list.size()));
    const auto has = [&name](std::string_view part) { return name.find(part) != std::string::npos; };
    if (has("mono") || has("courier") || has("consol") || has("menlo")) return core::Face::Mono;
    if (has("sans") || has("arial") || has("helvetica") || has("verdana")) return core::Face::Sans;
    if (has("serif") || has("times") || has("georgia") || has("roman") || has("palatino") || has("garamond"))
      return core::Face::Serif;
  }
  return core::Face::Sans;
}

// The weight, size and family of the `font` shorthand:
// "[style] [variant] [weight] size[/height] family". A weight is a keyword or a bare number;
// the size is the first word that is a length, and the family list follows it.
void read_font_shorthand(std::string_view value, const LengthBasis& basis, Context& c) {
  Scanner s(value);
  while (true) {
    s.skip_spaces();
    if (s.at_end()) return;
    const std::size_t start = s.position();
    while (!s.at_end() && !is_svg_space(s.peek())) s.advance();
    const std::string_view word = value.substr(start, s.position() - start);
    if (word.find_first_not_of("0123456789") == std::string_view::npos || !std::isdigit(static_cast<unsigned char>(word.front()))) {
      if (const auto bold = weight_is_bold(word)) c.bold = *bold;
      continue;
    }
    if (const auto size = parse_length(word.substr(0, word.find('/')), basis); size && *size >= 0) c.font_size = *size;
    if (const std::string_view family = trim_spaces(value.substr(s.position())); !family.empty())
      c.family = family_face(family);
    return;
  }
}

// One number of a position list (x, y, dx, dy): the first; per-character lists are not read.
std::optional<double> first_length(const pugi::xml_node& e, const char* name, const LengthBasis& basis) {
  const std::string_view value = trim_spaces(e.attribute(name).value());
  const std::size_t end = std::min(value.find_first_of(", \t\r\n"), value.size());
  if (end == 0) return std::nullopt;
  return parse_length(value.substr(0, end), basis);
}

// Runs placed in chunks: each chunk starts at an absolute x or y and is moved as a whole by
// the anchor of the element that started it.
class Layout {
 public:
  Layout(const Walker& walker, const TextMeasure& measure) : walker_(walker), measure_(measure) {}

  void element(const pugi::xml_node& e, const Context& context) {
    const LengthBasis wide{context.viewport.x, context.font_size}, high{context.viewport.y, context.font_size};
    const auto x = first_length(e, "x", wide), y = first_length(e, "y", high);
    if (x || y || runs_.empty()) start_chunk(context.anchor);
    if (x) pen_x_ = *x;
    if (y) pen_y_ = *y;
    pen_x_ += first_length(e, "dx", wide).value_or(0);
    pen_y_ += first_length(e, "dy", high).value_or(0);
    for (const pugi::xml_node& child : e.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        characters(child.value(), context);
      } else if (child.type() == pugi::node_element) {
        const std::string_view kind = local_name(child);
        if (kind != "tspan" && kind != "textPath" && kind != "a") continue;
        const Context inner = walker_.style_for(child, context);
        if (!inner.hidden_by_display) element(child, inner);
      }
    }
  }

  std::vector<SvgTextRun> finish() {
    // Spaces at the end of the text take no room.
    while (!runs_.empty() && runs_.back().run.text.ends_with(' ')) {
      Placed& last = runs_.back();
      last.run.text.pop_back();
      pen_x_ -= last.width;
      last.width = advance(last.run);
      pen_x_ += last.width;
      if (last.run.text.empty()) runs_.pop_back();
    }
    end_chunk();
    std::vector<SvgTextRun> out;
    out.reserve(runs_.size());
    for (Placed& p : runs_)
      if (!p.run.text.empty() && std::isfinite(p.run.origin.x) && std::isfinite(p.run.origin.y))
        out.push_back(std::move(p.run));
    return out;
  }

 private:
  struct Placed {
    SvgTextRun run;
    float width = 0;
  };

  float advance(const SvgTextRun& run) const {
    const float w = measure_(run.text, run.font_size, run.face);
    return std::isfinite(w) ? w : 0.0f;
  }

  // XML's default white space handling: line breaks go, tabs become spaces, runs of spaces
  // fold into one and the text starts without one.
  void characters(std::string_view text, const Context& context) {
    std::string kept;
    for (char c : text) {
      if (c == '\n' || c == '\r') continue;
      if (c == '\t') c = ' ';
      if (c == ' ' && space_before_) continue;
      space_before_ = c == ' ';
      kept += c;
    }
    if (kept.empty()) return;
    SvgTextRun run;
    run.text = std::move(kept);
    run.origin = {static_cast<float>(pen_x_), static_cast<float>(pen_y_)};
    run.font_size = static_cast<float>(context.font_size);
    run.face = context.bold ? static_cast<core::Face>(static_cast<int>(context.family) + 1) : context.family;
    if (const auto paint = resolve_paint(walker_.document(), context.fill, context.colour))
      run.fill = SvgFill{paint->paint, static_cast<float>(clamp01(context.fill_opacity * paint->alpha * context.opacity))};
    const float width = advance(run);
    pen_x_ += width;
    runs_.push_back({std::move(run), width});
  }

  void start_chunk(std::string_view anchor) {
    end_chunk();
    chunk_start_ = runs_.size();
    anchor_ = anchor;
  }

  void end_chunk() {
    if (chunk_start_ >= runs_.size()) return;
    const double start = runs_[chunk_start_].run.origin.x;
    const double width = pen_x_ - start;
    const double shift = anchor_ == "middle" ? -width / 2 : anchor_ == "end" ? -width : 0;
    if (shift != 0)
      for (std::size_t i = chunk_start_; i < runs_.size(); ++i)
        runs_[i].run.origin.x = static_cast<float>(runs_[i].run.origin.x + shift);
    chunk_start_ = runs_.size();
  }

  const Walker& walker_;
  const TextMeasure& measure_;
  std::vector<Placed> runs_;
  double pen_x_ = 0, pen_y_ = 0;
  std::size_t chunk_start_ = 0;
  std::string_view anchor_ = "start";
  bool space_before_ = true;
};

}  // namespace

void Walker::faithful_style(const Declared& d, const Context& parent, Context& c) const {
  const auto value = [&](Property p) -> std::optional<std::string_view> {
    const std::string_view* v = d.get(p);
    if (!v || *v == "inherit") return std::nullopt;
    return *v;
  };
  const LengthBasis font_basis{parent.font_size, parent.font_size};
  if (const auto v = value(Property::Font); v && !d.get(Property::FontSize)) read_font_shorthand(*v, font_basis, c);
  if (const auto v = value(Property::FontWeight))
    if (const auto bold = weight_is_bold(*v)) c.bold = *bold;
  if (const auto v = value(Property::FontFamily)) c.family = family_face(*v);
  if (const auto v = value(Property::TextAnchor); v && (*v == "start" || *v == "middle" || *v == "end")) c.anchor = *v;
  const LengthBasis diagonal{std::hypot(c.viewport.x, c.viewport.y) / std::sqrt(2.0), c.font_size};
  if (const auto v = value(Property::StrokeDasharray)) c.stroke_shape.dashes = dash_pattern(*v, diagonal);
  if (const auto v = value(Property::StrokeDashoffset))
    if (const auto n = parse_length(*v, diagonal); n && std::isfinite(*n)) c.stroke_shape.dash_offset = static_cast<float>(*n);
  if (const auto v = value(Property::StrokeLinecap)) {
    if (*v == "butt") c.stroke_shape.cap = LineCap::Butt;
    if (*v == "round") c.stroke_shape.cap = LineCap::Round;
    if (*v == "square") c.stroke_shape.cap = LineCap::Square;
  }
  if (const auto v = value(Property::StrokeLinejoin)) {
    if (*v == "miter" || *v == "miter-clip" || *v == "arcs") c.stroke_shape.join = LineJoin::Miter;
    if (*v == "round") c.stroke_shape.join = LineJoin::Round;
    if (*v == "bevel") c.stroke_shape.join = LineJoin::Bevel;
  }
  if (const auto v = value(Property::StrokeMiterlimit))
    if (const auto n = parse_number(*v); n && *n >= 1 && std::isfinite(*n)) c.stroke_shape.miter_limit = static_cast<float>(*n);
}

void Walker::text(const pugi::xml_node& e, const Context& context, SvgGroup& out) {
  SvgTextNode node;
  if (measure_) {
    Layout layout(*this, *measure_);
    layout.element(e, context);
    node.runs = layout.finish();
    node.visible = context.visible;
    node.transform = context.transform;
  }
  out.children.push_back({std::move(node)});
}

}  // namespace morvanta::svg
