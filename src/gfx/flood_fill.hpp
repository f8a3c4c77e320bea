// The span-queue flood fill shared by paint_tiled and the pen command P.
#pragma once

#include "gfx/graphics_screen.hpp"

namespace vtx {

// Fills from seed (inside the viewport) up to the border colour with one
// colour and no background row. Error 7 when the queue runs full.
void paint_solid(GraphicsScreen& screen, Point16 seed, Colour colour, Colour border);

}  // namespace vtx
