#pragma once
// The normalising walk over a loaded document (internal to the SVG import).
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/face.hpp"
#include "svg/document.hpp"
#include "svg/tree.hpp"

namespace morvanta::svg {

struct Size2 {
  double x = 100, y = 100;
};

// What an element inherits from where it is drawn, with its own declarations applied.
struct Context {
  Affine transform;  // the element's coordinates to the document's user space
  Size2 viewport;    // what percentages refer to
  double font_size = 16;
  double opacity = 1;  // product of `opacity` down to here
  std::string_view colour = "black";
  std::string_view fill = "black";
  std::string_view stroke = "none";
  double fill_opacity = 1, stroke_opacity = 1, stroke_width = 1;
  bool even_odd = false;
  bool visible = true;
  bool hidden_by_display = false;
  std::string_view marker_start, marker_mid, marker_end;
  bool markers = true;  // false inside a marker's content, so markers never nest
  int depth = 0;
  // Read only in the faithful mode.
  StrokeShape stroke_shape;
  bool bold = false;
  core::Face family = core::Face::Serif;  // the regular face of the carried family; serif as in viewers
  std::string_view anchor = "start";
};

class Walker {
 public:
  // With a measure, the walk is faithful: strokes keep their caps, joins and dashes, and text
  // is laid out.
  explicit Walker(const SvgDocument& document, const TextMeasure* measure = nullptr);

  // Fills `out` with the root element's children; the failure says which bound was crossed.
  std::expected<void, std::string> run(SvgGroup& out);

  const SvgDocument& document() const { return doc_; }
  bool faithful() const { return measure_ != nullptr; }
  Context style_for(const pugi::xml_node& element, const Context& parent) const;
  void children(const pugi::xml_node& element, const Context& context, SvgGroup& out);
  // Counts visited elements; false once the bound is crossed.
  bool spend(std::size_t visits);
  bool failed() const { return !failure_.empty(); }
  // What a marker's content inherits: the style of the marker's own ancestors, no transform.
  Context marker_context(const pugi::xml_node& marker) const;
  // The map from a viewBox (with preserveAspectRatio) to a viewport of that size.
  Affine viewport_transform(const pugi::xml_node& element, double width, double height) const;

 private:
  void element(const pugi::xml_node& element, const Context& parent, SvgGroup& out);
  void draw(const pugi::xml_node& element, std::string_view kind, Context& context, SvgGroup& out);
  void use(const pugi::xml_node& element, Context context, SvgGroup& out);
  void shape(const pugi::xml_node& element, std::string_view kind, const Context& context, SvgGroup& out);
  // A `text` element's runs, placed (svg/text_layout.cpp).
  void text(const pugi::xml_node& element, const Context& context, SvgGroup& out);
  // The faithful mode's own properties: stroke caps, joins and dashes, weight, anchor.
  void faithful_style(const Declared& declared, const Context& parent, Context& context) const;
  // A nested `svg` or a used `symbol`: its position, size and viewBox; `use` may give the size.
  void enter_viewport(const pugi::xml_node& element, Context& context, const pugi::xml_node& use);
  // The geometry with its holes turned for the non-zero rule (even-odd paths), once per geometry.
  std::shared_ptr<const SvgGeometry> filled_by_non_zero(const std::shared_ptr<const SvgGeometry>& geometry);
  std::shared_ptr<const SvgGeometry> geometry_of(const pugi::xml_node& element, std::string_view kind,
                                                 const Context& context);

  struct CachedGeometry {
    double viewport_x, viewport_y, font_size;
    std::shared_ptr<const SvgGeometry> geometry;
  };

  const SvgDocument& doc_;
  const TextMeasure* measure_;
  Context top_;                          // above the root element
  std::vector<pugi::xml_node> entered_;  // elements being drawn, outermost first, `use` targets included
  std::unordered_map<const void*, CachedGeometry> geometries_;
  std::unordered_map<const SvgGeometry*, std::shared_ptr<const SvgGeometry>> non_zero_;
  std::size_t visits_ = 0;
  std::size_t commands_ = 0;
  std::string failure_;
};

}  // namespace morvanta::svg
