#pragma once
// Front header of SVG import: the normaliser, outlines and labels.
#include "svg/colour.hpp"         // parse_css_colour
#include "svg/formula_error.hpp"  // FormulaError, describe, text_of
#include "svg/import.hpp"         // SvgPath, import_svg, extract_segments
#include "svg/labels.hpp"         // SvgText, import_svg_text, inherited_str, inherited
#include "svg/tree.hpp"           // normalise_svg and the tree it gives
