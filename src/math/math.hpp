#pragma once
// Front header of formula typesetting and SVG import.
#include "math/document.hpp"       // typst_document, document_key
#include "math/formula.hpp"        // formula
#include "math/formula_error.hpp"  // FormulaError, describe, text_of
#include "math/latex.hpp"          // latex_to_typst
#include "math/svg_colour.hpp"     // parse_css_colour
#include "math/svg_import.hpp"     // SvgPath, import_svg, extract_segments
#include "math/svg_labels.hpp"     // SvgText, import_svg_text, inherited_str, inherited
#include "math/svg_tree.hpp"       // normalise_svg and the tree it gives
#include "math/typst.hpp"          // typst_compile
