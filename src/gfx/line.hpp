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

// A rectangle of the picture (picture coordinates, edges included) that
// holds one colour in every pixel; empty when left > right.
struct SolidArea {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = -1;
  std::int16_t bottom = -1;

  bool holds(Point16 p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
};

// What every line call does before it draws: marks the screen used, takes
// both point slots (an empty first slot gives the pen; the pen ends at the
// second point) and makes the resolved colour the drawing colour.
struct LineFigure {
  Point16 p;
  Point16 q;
  Colour colour;
};
// Inline, so that the figure reaches the drawing in registers.
inline LineFigure take_line_figure(DrawingState& state, std::int16_t colour) {
  state.screen_used = true;
  const TakenPoint first = state.take_first_point();
  const TakenPoint second = state.take_second_point();
  const Colour c = resolve_colour(colour);
  state.drawing_colour = c;
  return LineFigure{Point16{first.x, first.y}, Point16{second.x, second.y}, c};
}

// The filled box with corners p and q, clamped to the viewport. Returns
// the rectangle stored, empty when none of it is visible.
SolidArea fill_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour);

// The outline box with corners p and q, its edges clipped to the viewport;
// a style other than every pixel carries over from edge to edge.
void draw_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour,
              std::uint16_t style);

// One segment from p to q in colour with the given style, clipped to the
// viewport (error 6 when the clipping arithmetic overflows); p == q sets
// that one pixel when it is inside. The style advances by one bit per
// visited pixel; the result is the style as it ends (unchanged when nothing
// is visible), for a following segment to carry on. Pen and slots are not
// touched. Pen commands draw through this.
std::uint16_t draw_segment(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q,
                           Colour colour, std::uint16_t style);

}  // namespace vtx
