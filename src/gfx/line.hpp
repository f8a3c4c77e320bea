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

// One segment from p to q in colour with the screen's style register,
// clipped to the viewport (error 6 when the clipping arithmetic overflows);
// p == q sets that one pixel when it is inside. The style register advances
// by one bit per visited pixel and is left as it ends. The pen and the slots
// are not touched. Pen commands draw through this.
void draw_segment(GraphicsScreen& screen, Point16 p, Point16 q, Colour colour);

}  // namespace vtx
