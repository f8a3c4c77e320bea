// The span-queue flood fill.
// FIXME: a first version that paints nothing; the engine comes with the fill.
#include "gfx/flood_fill.hpp"

namespace vtx {

void paint_solid(GraphicsScreen&, Point16, Colour, Colour) {}

}  // namespace vtx
