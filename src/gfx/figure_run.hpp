// A run of line figures drawn one over another, as a frame draws its boxes
// and its closed figure: the picture, the pen and the drawing colour end as
// if each figure had been drawn with draw_line, but the run skips figures
// that would store nothing new and stores outline box edges merged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/graphics_screen.hpp"
#include "gfx/line.hpp"
#include "gfx/outline_edges.hpp"

namespace vtx {

class FigureRun {
 public:
  explicit FigureRun(GraphicsScreen& screen) : screen_(screen) {}
  // Stores what the run still holds back, also when a failure unwinds
  // through the run's owner: the picture is then what drawing every figure
  // at once would have left, before the failure is reported.
  ~FigureRun() { finish(); }
  FigureRun(const FigureRun&) = delete;
  FigureRun& operator=(const FigureRun&) = delete;

  // One figure, as draw_line: the same points taken, the same drawing
  // colour, the same errors (what the run held back is stored when it
  // ends, see above).
  void draw_line(std::int16_t colour, std::int16_t style, LineShape shape);
  // The same after set_first_point(first) and set_second_point(second).
  void draw_line_between(Point16 first, Point16 second, std::int16_t colour, std::int16_t style,
                         LineShape shape);
  // The same after set_second_point(second) alone: with the first slot
  // empty, the figure starts at the pen.
  void draw_line_to(Point16 second, std::int16_t colour, std::int16_t style, LineShape shape);

  // The corners of an outline box, as set into the first and second slot.
  struct BoxCorners {
    Point16 first;
    Point16 second;
  };
  // Outline boxes in colour with style -1, as draw_line_between for each in
  // turn. Only taking the first box's points can fail (error 5 in text
  // mode), so in the picture mode the boxes are taken together, and the
  // pen, the slots and the drawing colour are set once, as the last leaves
  // them.
  void draw_boxes(std::span<const BoxCorners> boxes, std::int16_t colour);

  // Stores what the run holds back: the picture is complete after it.
  void finish();

 private:
  // A solid segment drawn whole (both ends in the viewport), ends in any order.
  struct DrawnSegment {
    Point16 a;
    Point16 b;
  };
  static constexpr std::size_t segment_capacity = 8;

  // Sets the slots (set_points), takes them and draws, as draw_line.
  // Inline in each entry, so that the points reach the drawing in registers.
  template <typename SetPoints>
  void draw_with(SetPoints set_points, std::int16_t colour, std::int16_t style, LineShape shape);
  void draw_figure(LineFigure figure, std::uint16_t style, LineShape shape);
  bool drawn_before(Point16 p, Point16 q) const;
  // Makes c the run's colour; what the run knew of another colour is gone.
  void enter_colour(Colour c);

  GraphicsScreen& screen_;
  // Everything below is about figures in this colour; a figure in another
  // colour may draw over them, so it starts the knowledge afresh.
  Colour colour_ = 0;
  SolidArea area_;                                       // the last filled box's visible rectangle
  OutlineEdges edges_;                                   // solid outline boxes, not yet stored
  std::array<DrawnSegment, segment_capacity> segments_;  // up to segment_count_
  std::size_t segment_count_ = 0;
};

}  // namespace vtx
