#pragma once
// Front header of rendering: render commands, the rasterizer and its Bitmap.
#include "render/bitmap.hpp"
#include "render/command.hpp"
#include "render/draw.hpp"
#include "render/raster.hpp"
