#pragma once
// Front header of formula typesetting: LaTeX to Typst markup, typst runs and their disk cache.
#include "tex/document.hpp"  // typst_document, document_key
#include "tex/formula.hpp"   // formula
#include "tex/latex.hpp"     // latex_to_typst
#include "tex/typst.hpp"     // typst_compile
