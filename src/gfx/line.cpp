// Segments, outline boxes and filled boxes.
// FIXME: a first version; the exact pixel choice and clipping come next.
#include "gfx/line.hpp"

#include "runtime/error.hpp"

namespace vtx {

void draw_segment(GraphicsScreen&, Point16, Point16, Colour) {}

void draw_line(GraphicsScreen& screen, std::int16_t colour, std::int16_t style,
               std::int16_t shape) {
  screen.screen_used = true;
  const TakenPoint a = screen.take_first_point();
  const TakenPoint b = screen.take_second_point();
  screen.style_register = static_cast<std::uint16_t>(style);
  const Colour c = resolve_colour(colour);
  screen.drawing_colour = c;
  const Point16 p{a.x, a.y};
  const Point16 q{b.x, b.y};
  switch (shape) {
    case 0:
      draw_segment(screen, p, q, c);
      break;
    case 1:
      draw_segment(screen, Point16{p.x, q.y}, q, c);
      draw_segment(screen, p, Point16{q.x, p.y}, c);
      draw_segment(screen, Point16{q.x, p.y}, q, c);
      draw_segment(screen, p, Point16{p.x, q.y}, c);
      break;
    case 2:
      break;
    default:
      screen.style_register = 0xFFFF;
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  screen.style_register = 0xFFFF;
}

}  // namespace vtx
