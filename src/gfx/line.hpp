// Segments, outline boxes and filled boxes between the two point slots.
#pragma once

#include <cstdint>

#include "gfx/graphics_screen.hpp"
#include "runtime/error.hpp"

namespace vtx {

enum class LineShape : std::int16_t { Segment = 0, Box = 1, FilledBox = 2 };

// The line style that sets every pixel: all 16 bits of the style word (a
// program passes it as -1).
inline constexpr std::uint16_t solid_style = 0xFFFF;

// Consumes both point slots (an empty first slot starts at the pen); the pen
// ends at the second point. shape is 0, 1 or 2, else error 5 after the points
// are taken. The resolved colour becomes the drawing colour.
void draw_line(GraphicsScreen& screen, std::int16_t colour, std::uint16_t style,
               std::int16_t shape);

inline void draw_line(GraphicsScreen& screen, std::int16_t colour, std::uint16_t style,
                      LineShape shape) {
  draw_line(screen, colour, style, static_cast<std::int16_t>(shape));
}

// The one choice among the shapes of a line call: calls segment, box or
// filled_box for the shape; any other shape is error 5.
template <typename Segment, typename Box, typename FilledBox>
void draw_shape(LineShape shape, Segment&& segment, Box&& box, FilledBox&& filled_box) {
  switch (shape) {
    case LineShape::Segment:
      segment();
      return;
    case LineShape::Box:
      box();
      return;
    case LineShape::FilledBox:
      filled_box();
      return;
  }
  raise_fatal_error(ErrorCode::IllegalFunctionCall);
}

// What every line call does before it draws: marks the screen used, takes
// both point slots (an empty first slot gives the pen; the pen ends at the
// second point) and makes the resolved colour the drawing colour.
struct LineFigure {
  Point16 p;
  Point16 q;
  Colour colour;
};
// Inline, so that the figure reaches the drawing in registers.
inline LineFigure line_figure_of(DrawingState& state, TakenPoints points, std::int16_t colour) {
  const Colour c = resolve_colour(colour);
  state.drawing_colour = c;
  return LineFigure{Point16{points.first.x, points.first.y},
                    Point16{points.second.x, points.second.y}, c};
}
inline LineFigure take_line_figure(DrawingState& state, std::int16_t colour) {
  state.screen_used = true;
  const TakenPoint first = state.take_first_point();
  return line_figure_of(state, TakenPoints{first, state.take_second_point()}, colour);
}
// The same after set_first_point(first) and set_second_point(second).
inline LineFigure take_line_figure(DrawingState& state, Point16 first, Point16 second,
                                   std::int16_t colour) {
  state.screen_used = true;
  return line_figure_of(state, state.take_points(first, second), colour);
}

// The filled box with corners p and q, clamped to the viewport. Returns
// the rectangle stored, empty when none of it is visible.
PixelArea fill_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour);

// The outline box with corners p and q, its edges clipped to the viewport;
// a style other than solid_style carries over from edge to edge.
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
