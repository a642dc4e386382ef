#pragma once
// Front header of the scene model.
#include "core/animated.hpp"
#include "core/glyph_block.hpp"
#include "core/path.hpp"
#include "core/quoted.hpp"  // quoted, decode_utf8
#include "core/records.hpp"
#include "core/scene.hpp"
#include "core/value.hpp"
