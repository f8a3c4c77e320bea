// Segments, outline boxes and filled boxes between the two point slots.
#pragma once

#include <cstdint>

#include "gfx/graphics_screen.hpp"

namespace vtx {

enum class LineShape : std::int16_t { Segment = 0, Box = 1, FilledBox = 2 };

// Consumes both point slots (an empty first slot starts at the pen); the pen
// ends at the second point. shape is 0, 1 or 2, else error 5 after the points
// are taken. The resolved colour becomes the drawing colour.
void draw_line(GraphicsScreen& screen, std::int16_t colour, std::int16_t style, std::int16_t shape);

inline void draw_line(GraphicsScreen& screen, std::int16_t colour, std::int16_t style,
                      LineShape shape) {
  draw_line(screen, colour, style, static_cast<std::int16_t>(shape));
}

// One segment from p to q in colour with the given style, clipped to the
// viewport (error 6 when the clipping arithmetic overflows); p == q sets
// that one pixel when it is inside. The style advances by one bit per
// visited pixel; the result is the style as it ends (unchanged when nothing
// is visible), for a following segment to carry on. Pen and slots are not
// touched. Pen commands draw through this.
std::uint16_t draw_segment(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q,
                           Colour colour, std::uint16_t style);

}  // namespace vtx
