#pragma once
// Front header of formula typesetting and SVG import.
#include "math/formula_error.hpp"  // FormulaError, describe, text_of
