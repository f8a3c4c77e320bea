// Figures drawn one over another in one colour: what is skipped, what is
// held back, and the storing at the end.
#include "gfx/figure_run.hpp"

namespace vtx {

void FigureRun::draw_line(std::int16_t colour, std::uint16_t style, LineShape shape) {
  draw_figure(take_line_figure(screen_.state, colour), style, shape);
}

void FigureRun::draw_line_between(Point16 first, Point16 second, std::int16_t colour,
                                  std::uint16_t style, LineShape shape) {
  draw_figure(take_line_figure(screen_.state, first, second, colour), style, shape);
}

void FigureRun::draw_line_to(Point16 second, std::int16_t colour, std::uint16_t style,
                             LineShape shape) {
  screen_.state.set_second_point(second.x, second.y);
  draw_figure(take_line_figure(screen_.state, colour), style, shape);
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

void FigureRun::change_colour(Colour c) {
  finish();
  colour_ = c;
  area_ = PixelArea{};
  segment_count_ = 0;
}

void FigureRun::draw_figure(LineFigure figure, std::uint16_t style, LineShape shape) {
  const Point16 p = figure.p;
  const Point16 q = figure.q;
  enter_colour(figure.colour);
  Canvas& canvas = screen_.canvas;
  const Viewport& viewport = screen_.state.viewport;
  const bool solid = style == solid_style;
  const bool inside = viewport.contains(p.x, p.y) && viewport.contains(q.x, q.y);
  // What the run holds back is stored before a figure that can still fail:
  // one of no known shape, or a segment or patterned box with an end
  // outside the viewport (its clipping may overflow).
  const bool known_shape =
      shape == LineShape::Segment || shape == LineShape::Box || shape == LineShape::FilledBox;
  const bool clipped = shape == LineShape::Segment || (shape == LineShape::Box && !solid);
  if (!known_shape || (clipped && !inside)) finish();
  const auto segment = [&] {
    if (covered(p, q)) return;
    // A solid segment with both ends visible sets the same pixels whichever
    // end it starts from, so drawing it again changes nothing.
    if (solid && inside) {
      if (drawn_before(p, q)) return;
      if (segment_count_ < segment_capacity) segments_[segment_count_++] = DrawnSegment{p, q};
    }
    draw_segment(canvas, viewport, p, q, colour_, style);
  };
  const auto box = [&] {
    if (solid) {
      hold_box(p, q);
    } else if (!covered(p, q)) {
      draw_box(canvas, viewport, p, q, colour_, style);
    }
  };
  const auto filled_box = [&] { area_ = fill_box(canvas, viewport, p, q, colour_); };
  draw_shape(shape, segment, box, filled_box);
}

}  // namespace vtx
