// Circle outlines around the first point slot, scaled vertically by the
// screen's circle aspect.
#pragma once

#include <cstdint>

#include "gfx/graphics_screen.hpp"

namespace vtx {

// Draws the outline of radius `radius` (horizontal half-axis; the vertical
// one is scaled by the circle aspect) around the first point slot, or around
// the pen when the slot is empty; the pen ends at the centre. Colour below -1
// and a radius with the sign bit set are error 5; a radius that rounds to
// 32768 or more is error 6. Nothing is drawn on an error. The resolved colour
// becomes the drawing colour. Only points inside the viewport are written.
void draw_circle(GraphicsScreen& screen, float radius, std::int16_t colour);

}  // namespace vtx
