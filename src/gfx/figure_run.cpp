// Figures drawn one over another in one colour: what is skipped, what is
// held back, and the storing at the end.
#include "gfx/figure_run.hpp"

#include "runtime/error.hpp"

namespace vtx {

template <typename SetPoints>
void FigureRun::draw_with(SetPoints set_points, std::int16_t colour, std::int16_t style,
                          LineShape shape) {
  set_points();
  draw_figure(take_line_figure(screen_.state, colour), static_cast<std::uint16_t>(style), shape);
}

void FigureRun::draw_line(std::int16_t colour, std::int16_t style, LineShape shape) {
  draw_with([] {}, colour, style, shape);
}

void FigureRun::draw_line_between(Point16 first, Point16 second, std::int16_t colour,
                                  std::int16_t style, LineShape shape) {
  draw_with(
      [&] {
        screen_.state.set_first_point(first.x, first.y);
        screen_.state.set_second_point(second.x, second.y);
      },
      colour, style, shape);
}

void FigureRun::draw_line_to(Point16 second, std::int16_t colour, std::int16_t style,
                             LineShape shape) {
  draw_with([&] { screen_.state.set_second_point(second.x, second.y); }, colour, style, shape);
}

void FigureRun::finish() {
  if (!edges_.empty()) edges_.store(screen_.canvas, colour_);
}

bool FigureRun::drawn_before(Point16 p, Point16 q) const {
  for (std::size_t i = 0; i < segment_count_; ++i) {
    const DrawnSegment& s = segments_[i];
    if ((s.a == p && s.b == q) || (s.a == q && s.b == p)) return true;
  }
  return false;
}

void FigureRun::enter_colour(Colour c) {
  if (c == colour_) return;
  finish();
  colour_ = c;
  area_ = SolidArea{};
  segment_count_ = 0;
}

void FigureRun::draw_boxes(std::span<const BoxCorners> boxes, std::int16_t colour) {
  if (boxes.empty()) return;
  if (screen_.state.mode == 0) {
    for (const BoxCorners& box : boxes) {
      draw_line_between(box.first, box.second, colour, -1, LineShape::Box);
    }
    return;
  }
  enter_colour(resolve_colour(colour));
  const Viewport& viewport = screen_.state.viewport;
  for (const BoxCorners& box : boxes) {
    const Point16 p = screen_.state.physical(box.first);
    const Point16 q = screen_.state.physical(box.second);
    if (area_.holds(p) && area_.holds(q)) continue;
    if (edges_.full()) edges_.store(screen_.canvas, colour_);
    edges_.add_box(viewport, p, q);
  }
  // What taking the last box's points leaves.
  screen_.state.screen_used = true;
  screen_.state.pen = screen_.state.physical(boxes.back().second);
  screen_.state.first_slot.reset();
  screen_.state.second_slot.reset();
  screen_.state.drawing_colour = colour_;
}

void FigureRun::draw_figure(LineFigure figure, std::uint16_t style, LineShape shape) {
  const Point16 p = figure.p;
  const Point16 q = figure.q;
  enter_colour(figure.colour);
  const Viewport& viewport = screen_.state.viewport;
  if (shape == LineShape::FilledBox) {
    area_ = fill_box(screen_.canvas, viewport, p, q, colour_);
    return;
  }
  if (shape != LineShape::Segment && shape != LineShape::Box) {
    raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
  // Every pixel of a segment or box lies between its ends, whatever the
  // style, so with both ends in the filled rectangle nothing changes.
  if (area_.holds(p) && area_.holds(q)) return;
  const bool solid = style == 0xFFFF;
  if (shape == LineShape::Box) {
    if (!solid) {
      draw_box(screen_.canvas, viewport, p, q, colour_, style);
      return;
    }
    if (edges_.full()) edges_.store(screen_.canvas, colour_);
    edges_.add_box(viewport, p, q);
    return;
  }
  // A solid segment with both ends visible sets the same pixels whichever
  // end it starts from, so drawing it again changes nothing.
  if (solid && viewport.contains(p.x, p.y) && viewport.contains(q.x, q.y)) {
    if (drawn_before(p, q)) return;
    if (segment_count_ < segment_capacity) segments_[segment_count_++] = DrawnSegment{p, q};
  }
  draw_segment(screen_.canvas, viewport, p, q, colour_, style);
}

}  // namespace vtx
