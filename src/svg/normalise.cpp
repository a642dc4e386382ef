// The walk from XML elements to the normalised tree: styles cascade, `use` expands, shapes
// become path commands and every path leaves with its absolute transform.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "svg/colour.hpp"
#include "svg/document.hpp"
#include "svg/fill_rule.hpp"
#include "svg/geometry.hpp"
#include "svg/markers.hpp"
#include "svg/syntax.hpp"
#include "svg/walk.hpp"

namespace morvanta::svg {

namespace {

// Each style_for call adds one to a context's depth, and each use expansion adds one more. element
// refuses to enter a child once the parent's depth has reached this limit, and records the
// failure.
constexpr int max_depth = 256;                    // elements inside elements, `use` expansions included
// spend adds one for each rendered element entered and one for each symbol or svg that a use
// expands. Content reached through several use references is therefore counted once per copy.
constexpr std::size_t max_visits = 500'000;       // elements visited, counting each `use` copy
constexpr std::size_t max_commands = 10'000'000;  // path commands over all emitted paths

// pugixml gives an empty string for a missing attribute, so the parsers here see "" rather than
// null.
std::string_view attribute(const pugi::xml_node& e, const char* name) { return e.attribute(name).value(); }

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Only these kinds are walked. element and the switch selection skip any other element, such as
// defs, symbol or marker, together with everything inside it. A symbol's content is therefore
// drawn only through use.
bool rendered_kind(std::string_view kind) {
  static constexpr std::string_view kinds[] = {"g",      "svg",     "a",    "switch",   "use",     "path", "rect",
                                               "circle", "ellipse", "line", "polyline", "polygon", "text", "image"};
  return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// x, y, width and height of a usable viewBox.
std::optional<std::array<double, 4>> view_box(const pugi::xml_node& e) {
  Scanner s(e.attribute("viewBox").value());
  std::array<double, 4> box;
  for (double& v : box) {
    s.skip_separator();
    const auto n = s.number();
    if (!n) return std::nullopt;
    v = *n;
  }
  if (box[2] <= 0 || box[3] <= 0) return std::nullopt;
  return box;
}

}  // namespace

Walker::Walker(const SvgDocument& document) : doc_(document) {}

// Maps the viewBox onto a width by height viewport, or returns a default Affine when there is no
// usable viewBox. With "none" each axis scales on its own. Otherwise one factor k is used on both
// axes: the smaller ratio for meet, the larger for slice. For viewBox 0 0 100 50 into 200 by 200
// with no attribute, sx is 2, sy is 4 and k is 2; the y room of 100 splits to 50, giving {2, 0, 0,
// 2, 0, 50}.
Affine Walker::viewport_transform(const pugi::xml_node& e, double width, double height) const {
  const auto view = view_box(e);
  if (!view) return {};
  const auto& box = *view;
  std::string_view par = trim_spaces(attribute(e, "preserveAspectRatio"));
  double sx = width / box[2], sy = height / box[3];
  double tx = -box[0] * sx, ty = -box[1] * sy;
  if (!par.starts_with("none")) {
    const bool slice = par.find("slice") != std::string_view::npos;
    const double k = slice ? std::max(sx, sy) : std::min(sx, sy);
    // Returns 0 for this axis's Min, and half the room for its Mid or an empty attribute. When
    // neither appears, any "Max" in the text gives the whole room; otherwise half.
    const auto align = [&](std::string_view axis_min, std::string_view axis_mid, double room) {
      if (par.find(axis_min) != std::string_view::npos) return 0.0;
      if (par.find(axis_mid) != std::string_view::npos || par.empty()) return room / 2;
      return par.find("Max") != std::string_view::npos ? room : room / 2;
    };
    const double dx = align("xMin", "xMid", width - box[2] * k), dy = align("YMin", "YMid", height - box[3] * k);
    sx = sy = k;
    tx = -box[0] * k + dx;
    ty = -box[1] * k + dy;
  }
  return {sx, 0, 0, sy, tx, ty};
}

// The first failure recorded anywhere ends the walk and becomes the error. A root hidden by
// display:none gives an empty result with no error.
std::expected<void, std::string> Walker::run(SvgGroup& out) {
  const pugi::xml_node root = doc_.root;
  Context top;
  // Lengths in percent refer to the root's own size; the root's viewBox mapping itself is not
  // applied, so outlines stay in the same user space as labels' raw x and y.
  if (const auto box = view_box(root)) {
    top.viewport = {(*box)[2], (*box)[3]};
  } else {
    // Without a viewBox, root percentages refer to 100, and missing or unreadable sizes are 100,
    // so width="50%" gives 50.
    const LengthBasis basis{100, 16};
    top.viewport = {parse_length(attribute(root, "width"), basis).value_or(100),
                    parse_length(attribute(root, "height"), basis).value_or(100)};
  }
  // Kept for marker_context, which cascades marker styles from here rather than from the path that
  // uses the marker.
  top_ = top;
  Context root_context = style_for(root, top);
  if (root_context.hidden_by_display) return {};
  // The root is never popped from entered_, so a use that refers to the root is refused.
  entered_.push_back(root);
  children(root, root_context, out);
  if (!failure_.empty()) return std::unexpected(failure_);
  return {};
}

// Returns false once any failure is recorded, whether from this count, depth or path commands.
// Only the first message is kept.
bool Walker::spend(std::size_t visits) {
  visits_ += visits;
  if (visits_ > max_visits && failure_.empty())
    failure_ = "the drawing expands to more than " + std::to_string(max_visits) + " elements";
  return failure_.empty();
}

// failure_ is checked before each child so that one failure stops the walk at once. Text, comments
// and other non-element nodes are passed over.
void Walker::children(const pugi::xml_node& e, const Context& context, SvgGroup& out) {
  for (const pugi::xml_node& child : e.children()) {
    if (!failure_.empty()) return;
    if (child.type() == pugi::node_element) element(child, context, out);
  }
}

// Unrendered kinds return before spending a visit. The depth test uses the parent's depth, before
// style_for adds one for this element. entered_ holds the element only while its content is drawn;
// use relies on this to refuse cycles.
void Walker::element(const pugi::xml_node& e, const Context& parent, SvgGroup& out) {
  const std::string_view kind = local_name(e);
  if (!rendered_kind(kind) || !spend(1)) return;
  if (parent.depth >= max_depth) {
    failure_ = "the drawing nests elements more than " + std::to_string(max_depth) + " levels deep";
    return;
  }
  Context context = style_for(e, parent);
  if (context.hidden_by_display) return;
  entered_.push_back(e);
  draw(e, kind, context, out);
  entered_.pop_back();
}

// Text and image become default-constructed nodes that take nothing from the element here. A group
// kind always adds one group, even an empty one. A switch draws only its first rendered child that
// has neither requiredExtensions nor requiredFeatures, and nothing if none qualifies.
void Walker::draw(const pugi::xml_node& e, std::string_view kind, Context& context, SvgGroup& out) {
  if (kind == "text") {
    out.children.push_back({SvgTextNode{}});
  } else if (kind == "image") {
    out.children.push_back({SvgImageNode{}});
  } else if (kind == "use") {
    use(e, context, out);
  } else if (kind == "g" || kind == "a" || kind == "svg" || kind == "switch") {
    // The null node makes a nested svg take its sizes from its own attributes, before its children
    // see the context.
    if (kind == "svg") enter_viewport(e, context, {});
    SvgGroup group;
    if (kind == "switch") {
      for (const pugi::xml_node& child : e.children())
        if (child.type() == pugi::node_element && rendered_kind(local_name(child)) &&
            child.attribute("requiredExtensions").empty() && child.attribute("requiredFeatures").empty()) {
          element(child, context, group);
          break;
        }
    } else {
      children(e, context, group);
    }
    out.children.push_back({std::move(group)});
  } else {
    shape(e, kind, context, out);
  }
}

// When the use has width or height, those override the target's; a missing size is 100% of the
// current viewport. Only svg adds its own x and y, and it does so before the viewBox mapping, so
// they are in outer units. Inside, percentages refer to the viewBox size: a symbol with viewBox 0
// 0 10 10, used at 50 by 50, is scaled by 5 but gives its children a 10 by 10 viewport.
void Walker::enter_viewport(const pugi::xml_node& e, Context& context, const pugi::xml_node& use) {
  const LengthBasis wide{context.viewport.x, context.font_size}, high{context.viewport.y, context.font_size};
  const auto size = [&](const char* name, const LengthBasis& basis) {
    const pugi::xml_node from = use && !use.attribute(name).empty() ? use : e;
    return parse_length(attribute(from, name), basis).value_or(basis.percent_of);
  };
  const double width = size("width", wide), height = size("height", high);
  if (local_name(e) == "svg") {
    const double x = parse_length(attribute(e, "x"), wide).value_or(0),
                 y = parse_length(attribute(e, "y"), high).value_or(0);
    context.transform = context.transform * Affine{1, 0, 0, 1, x, y};
  }
  context.transform = context.transform * viewport_transform(e, width, height);
  if (const auto box = view_box(e)) {
    context.viewport = {(*box)[2], (*box)[3]};
  } else {
    context.viewport = {width, height};
  }
}

// Takes the reference from any attribute whose local name is href, so both href and xlink:href
// work and the last one wins. The context arrives already styled for the use element, so the
// target cascades from the use rather than from its own ancestors. The use's x and y translate the
// target, and depth grows by one.
void Walker::use(const pugi::xml_node& e, Context context, SvgGroup& out) {
  pugi::xml_node target;
  for (const pugi::xml_attribute& a : e.attributes())
    if (local_name(a) == "href") target = doc_.target(a.value());
  // A reference to an element being drawn (an ancestor here or in the `use` chain that led
  // here) would never end.
  if (!target || std::find(entered_.begin(), entered_.end(), target) != entered_.end()) return;
  const LengthBasis wide{context.viewport.x, context.font_size}, high{context.viewport.y, context.font_size};
  const double x = parse_length(attribute(e, "x"), wide).value_or(0),
               y = parse_length(attribute(e, "y"), high).value_or(0);
  context.transform = context.transform * Affine{1, 0, 0, 1, x, y};
  ++context.depth;

  SvgGroup group;
  const std::string_view kind = local_name(target);
  // Symbol is not a rendered kind, so symbol and svg targets are expanded here. One visit is
  // spent, the target's style and viewport are applied, and only its children pass through
  // element's depth check.
  if (kind == "symbol" || kind == "svg") {
    if (spend(1)) {
      Context inner = style_for(target, context);
      if (!inner.hidden_by_display) {
        entered_.push_back(target);
        enter_viewport(target, inner, e);
        children(target, inner, group);
        entered_.pop_back();
      }
    }
  } else {
    element(target, context, group);
  }

  // The group is added even when the target drew nothing.
  out.children.push_back({std::move(group)});
}

// A shape with no usable geometry adds nothing, and no markers. Cached geometry counts toward
// max_commands again each time it is drawn.
void Walker::shape(const pugi::xml_node& e, std::string_view kind, const Context& context, SvgGroup& out) {
  std::shared_ptr<const SvgGeometry> geometry = geometry_of(e, kind, context);
  if (!geometry) return;
  commands_ += geometry->verbs.size();
  if (commands_ > max_commands) {
    failure_ = "the drawing has more than " + std::to_string(max_commands) + " path commands";
    return;
  }
  SvgPathNode node;
  node.visible = context.visible;
  node.transform = context.transform;
  node.geometry = geometry;
  const std::string_view colour = context.colour;
  // A line encloses nothing, so it is never filled.
  if (const auto fill = kind == "line" ? std::nullopt : resolve_paint(doc_, context.fill, colour)) {
    // Fill alpha is the product of fill-opacity, the paint's alpha and the accumulated opacity:
    // 0.5, 0.8 and 0.5 give 0.2. Under evenodd the node takes a geometry that gives the same
    // result when filled by the non-zero rule.
    node.fill = SvgFill{fill->paint, static_cast<float>(clamp01(context.fill_opacity * fill->alpha * context.opacity))};
    if (context.even_odd) node.geometry = filled_by_non_zero(geometry);
  }
  // A stroke needs both a paint and a positive width; its alpha is formed the same way as the
  // fill's.
  if (const auto stroke = resolve_paint(doc_, context.stroke, colour); stroke && context.stroke_width > 0) {
    node.stroke =
        SvgStroke{stroke->paint, static_cast<float>(clamp01(context.stroke_opacity * stroke->alpha * context.opacity)),
                  static_cast<float>(context.stroke_width)};
  }
  // Painting nothing, a path shows nothing: a frame rectangle with fill="none" and no stroke
  // must not count as part of the drawing.
  node.visible = node.visible && (node.fill || node.stroke);
  out.children.push_back({std::move(node)});
  // Markers follow the path node, so they are drawn after it, and they use the geometry from
  // before any evenodd change.
  if (context.markers) add_markers(*this, e, *geometry, context, out);
}

// Caches each element's geometry by its pugixml node. An entry is reused only while viewport and
// font size match; otherwise it is rebuilt and replaces the old entry. Empty geometry is cached
// and returned as null.
std::shared_ptr<const SvgGeometry> Walker::geometry_of(const pugi::xml_node& e, std::string_view kind,
                                                       const Context& context) {
  // Percentages and em depend on the viewport and font size, which a `use` can change.
  const auto cached = geometries_.find(e.internal_object());
  if (cached != geometries_.end() && cached->second.viewport_x == context.viewport.x &&
      cached->second.viewport_y == context.viewport.y && cached->second.font_size == context.font_size)
    return cached->second.geometry;
  const LengthBasis wide{context.viewport.x, context.font_size}, high{context.viewport.y, context.font_size},
      diagonal{std::hypot(context.viewport.x, context.viewport.y) / std::sqrt(2.0), context.font_size};
  const auto len = [&](const char* name, const LengthBasis& basis) { return parse_length(attribute(e, name), basis); };
  SvgGeometry g;
  if (kind == "path") {
    g = parse_path_data(attribute(e, "d"));
  } else if (kind == "rect") {
    const double w = len("width", wide).value_or(0), h = len("height", high).value_or(0);
    // Negative radii count as missing, a missing radius copies the other, and each is capped at
    // half its side. Width 100, height 40 and rx 30 alone give rx 30 and ry 20.
    auto rx = len("rx", wide), ry = len("ry", high);
    if (rx && *rx < 0) rx.reset();
    if (ry && *ry < 0) ry.reset();
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    if (w > 0 && h > 0)
      g = rect_geometry(len("x", wide).value_or(0), len("y", high).value_or(0), w, h, std::min(rx.value_or(0), w / 2),
                        std::min(ry.value_or(0), h / 2));
  } else if (kind == "circle") {
    const double r = len("r", diagonal).value_or(0);
    if (r > 0) g = ellipse_geometry(len("cx", wide).value_or(0), len("cy", high).value_or(0), r, r);
  } else if (kind == "ellipse") {
    // Unlike in rect, negative radii are kept here; they fail the positive test and the ellipse is
    // omitted.
    auto rx = len("rx", wide), ry = len("ry", high);
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    if (rx.value_or(0) > 0 && ry.value_or(0) > 0)
      g = ellipse_geometry(len("cx", wide).value_or(0), len("cy", high).value_or(0), *rx, *ry);
  } else if (kind == "line") {
    GeometryBuilder b;
    // Because of the &&, line_to runs only when move_to returns true.
    b.move_to(len("x1", wide).value_or(0), len("y1", high).value_or(0)) &&
        b.line_to(len("x2", wide).value_or(0), len("y2", high).value_or(0));
    g = b.take();
  } else if (kind == "polyline" || kind == "polygon") {
    g = poly_geometry(attribute(e, "points"), kind == "polygon");
  }
  std::shared_ptr<const SvgGeometry> shared;
  if (!g.verbs.empty()) shared = std::make_shared<const SvgGeometry>(std::move(g));
  geometries_[e.internal_object()] = {context.viewport.x, context.viewport.y, context.font_size, shared};
  return shared;
}

// Copies the parent context, so every field inherits unless declared here. "inherit", and values
// that fail their checks, keep the parent's value. Opacity multiplies instead: 0.5 under a parent
// at 0.4 gives 0.2.
Context Walker::style_for(const pugi::xml_node& e, const Context& parent) const {
  Context c = parent;
  ++c.depth;
  c.opacity = parent.opacity;
  // With no stylesheet and no attributes there is nothing declared, so the lookup is skipped.
  const Declared d = doc_.sheet.empty() && !e.first_attribute() ? Declared{} : doc_.sheet.declared(e);
  const auto value = [&](Property p) -> std::optional<std::string_view> {
    const std::string_view* v = d.get(p);
    if (!v || *v == "inherit") return std::nullopt;
    return *v;
  };
  if (const auto v = value(Property::Display); v && *v == "none") c.hidden_by_display = true;
  if (const auto v = value(Property::FontSize)) {
    // Percent and em in font-size refer to the parent's font size; negative sizes are ignored.
    const LengthBasis basis{parent.font_size, parent.font_size};
    if (const auto size = parse_length(*v, basis); size && *size >= 0) c.font_size = *size;
  }
  if (const auto v = value(Property::Color); v && (*v == "currentColor" || *v == "currentcolor")) {
    // keeps the parent's colour
  } else if (v && parse_colour_value(*v)) {
    c.colour = *v;
  }
  if (const auto v = value(Property::Fill); v && valid_paint(*v)) c.fill = *v;
  if (const auto v = value(Property::Stroke); v && valid_paint(*v)) c.stroke = *v;
  // "50%" gives 0.5 and 1.7 gives 1; unparsable text leaves the field unchanged.
  const auto fraction = [&](Property p, double& field) {
    const auto v = value(p);
    if (!v) return;
    std::string_view text = *v;
    const bool percent = text.ends_with('%');
    if (percent) text.remove_suffix(1);
    if (const auto n = parse_number(text)) field = clamp01(*n / (percent ? 100 : 1));
  };
  fraction(Property::FillOpacity, c.fill_opacity);
  fraction(Property::StrokeOpacity, c.stroke_opacity);
  double own_opacity = 1;
  fraction(Property::Opacity, own_opacity);
  c.opacity = parent.opacity * own_opacity;
  if (const auto v = value(Property::FillRule)) c.even_odd = *v == "evenodd";
  if (const auto v = value(Property::StrokeWidth)) {
    // The viewport here is still the parent's, because a nested svg sets its own only later, in
    // draw.
    const LengthBasis basis{std::hypot(c.viewport.x, c.viewport.y) / std::sqrt(2.0), c.font_size};
    if (const auto w = parse_length(*v, basis)) c.stroke_width = *w;
  }
  if (const auto v = value(Property::Visibility)) {
    if (*v == "visible") c.visible = true;
    if (*v == "hidden" || *v == "collapse") c.visible = false;
  }
  for (auto [p, field] : {std::pair{Property::MarkerStart, &c.marker_start},
                          std::pair{Property::MarkerMid, &c.marker_mid}, std::pair{Property::MarkerEnd, &c.marker_end}})
    if (const auto v = value(p)) *field = *v;
  // An unparsable transform is ignored, and the element is still drawn.
  if (const auto t = e.attribute("transform"); !t.empty())
    if (const auto m = parse_transform(t.value())) c.transform = c.transform * *m;
  return c;
}

// Caches, by geometry address, the geometry to use for an evenodd fill. When even_odd_as_non_zero
// returns nothing, the original geometry is reused.
std::shared_ptr<const SvgGeometry> Walker::filled_by_non_zero(const std::shared_ptr<const SvgGeometry>& geometry) {
  auto& mended = non_zero_[geometry.get()];
  if (!mended) {
    auto changed = even_odd_as_non_zero(*geometry);
    mended = changed ? std::make_shared<const SvgGeometry>(std::move(*changed)) : geometry;
  }
  return mended;
}

// Cascades styles from the top context down through the marker's own ancestors to the marker
// itself. The transform is reset so that add_markers can place the content. display:none is
// cleared, and markers are turned off so marker content draws no markers of its own.
Context Walker::marker_context(const pugi::xml_node& marker) const {
  std::vector<pugi::xml_node> chain;
  for (pugi::xml_node n = marker; n && n.type() == pugi::node_element; n = n.parent()) chain.push_back(n);
  Context c = top_;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) c = style_for(*it, c);
  c.transform = {};
  c.hidden_by_display = false;
  c.markers = false;
  return c;
}

// A load error or a walk failure comes back as its message, with no tree.
std::expected<SvgTree, std::string> normalise_svg(std::string_view svg_text) {
  SvgDocument document;
  if (auto loaded = load_document(document, svg_text); !loaded) return std::unexpected(loaded.error());
  SvgTree tree;
  Walker walker(document);
  if (auto walked = walker.run(tree.root); !walked) return std::unexpected(walked.error());
  return tree;
}

}  // namespace morvanta::svg
