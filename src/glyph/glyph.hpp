#pragma once
// Text shaping and measurement over the carried fonts.
#include "glyph/fallback.hpp"
#include "glyph/measure.hpp"
#include "glyph/outline.hpp"
#include "glyph/outline_cache.hpp"
#include "glyph/runs.hpp"
#include "glyph/shape.hpp"
