#pragma once
// Markers (arrowheads and the like) drawn at the vertices of paths, lines and polylines.
#include <pugixml.hpp>

#include "svg/walk.hpp"

namespace morvanta::svg {

// Appends the content of the element's start, mid and end markers, each placed at its vertex,
// turned as its `orient` says and scaled by the stroke width unless its units are the user's.
void add_markers(Walker& walker, const pugi::xml_node& element, const SvgGeometry& geometry, const Context& context,
                 SvgGroup& out);

}  // namespace morvanta::svg
