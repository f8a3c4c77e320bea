// A run of line figures drawn one over another, as a frame draws its boxes
// and its closed figure: the picture, the pen and the drawing colour end as
// if each figure had been drawn with draw_line, but the run skips figures
// that would store nothing new and stores outline box edges merged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "gfx/graphics_screen.hpp"
#include "gfx/line.hpp"
#include "gfx/outline_edges.hpp"

namespace vtx {

class FigureRun {
 public:
  // The owner ends the run with finish(). A figure that can fail stores
  // what the run holds back before it draws, so that after a failure the
  // picture is what drawing every figure at once would have left. (No
  // destructor does it: with one, every call of the run's owner would be
  // a guarded call, which the web build makes through the page's script.)
  explicit FigureRun(GraphicsScreen& screen) : screen_(screen) {}
  ~FigureRun() = default;
  FigureRun(const FigureRun&) = delete;
  FigureRun& operator=(const FigureRun&) = delete;

  // One figure, as draw_line: the same points taken, the same drawing
  // colour, the same errors (what the run held back is in the picture by
  // then, see above).
  void draw_line(std::int16_t colour, std::uint16_t style, LineShape shape);
  // The same after set_first_point(first) and set_second_point(second).
  void draw_line_between(Point16 first, Point16 second, std::int16_t colour, std::uint16_t style,
                         LineShape shape);
  // The same after set_second_point(second) alone: with the first slot
  // empty, the figure starts at the pen.
  void draw_line_to(Point16 second, std::int16_t colour, std::uint16_t style, LineShape shape);

  // The corners of an outline box, as set into the first and second slot.
  struct BoxCorners {
    Point16 first;
    Point16 second;
  };
  // Any number of outline boxes in colour with the solid style, as
  // draw_line_between for each in turn: corners_of(box) gives the corners
  // of each box of the range boxes. Inline, so that each box's corners
  // reach the run in registers.
  template <typename Boxes, typename CornersOf>
  void draw_boxes(const Boxes& boxes, CornersOf&& corners_of, std::int16_t colour) {
    for (const auto& box : boxes) {
      const BoxCorners corners = corners_of(box);
      const LineFigure figure =
          take_line_figure(screen_.state, corners.first, corners.second, colour);
      enter_colour(figure.colour);
      hold_box(figure.p, figure.q);
    }
  }
  // The same for a range of BoxCorners.
  template <typename Boxes>
  void draw_boxes(const Boxes& boxes, std::int16_t colour) {
    draw_boxes(
        boxes, [](const BoxCorners& corners) { return corners; }, colour);
  }

  // Stores what the run holds back: the picture is complete after it.
  void finish();

 private:
  // A solid segment drawn whole (both ends in the viewport), ends in any order.
  struct DrawnSegment {
    Point16 a;
    Point16 b;
  };
  static constexpr std::size_t segment_capacity = 8;

  void draw_figure(LineFigure figure, std::uint16_t style, LineShape shape);
  bool drawn_before(Point16 p, Point16 q) const;
  // Every pixel of a segment or box lies between its ends, whatever the
  // style, so with both ends in the filled rectangle nothing changes.
  bool covered(Point16 p, Point16 q) const { return area_.holds(p) && area_.holds(q); }
  // A solid outline box with corners p and q in the run's colour: its edges
  // are held back, unless it is covered.
  void hold_box(Point16 p, Point16 q) {
    if (covered(p, q)) return;
    if (edges_.full()) edges_.store(screen_.canvas, colour_);
    edges_.add_box(screen_.state.viewport, p, q);
  }
  // Makes c the run's colour; what the run knew of another colour is gone.
  void enter_colour(Colour c) {
    if (c != colour_) change_colour(c);
  }
  void change_colour(Colour c);

  GraphicsScreen& screen_;
  // Everything below is about figures in this colour; a figure in another
  // colour may draw over them, so it starts the knowledge afresh.
  Colour colour_ = 0;
  PixelArea area_;                                       // the last filled box's, one colour
  OutlineEdges edges_;                                   // solid outline boxes, not yet stored
  std::array<DrawnSegment, segment_capacity> segments_;  // up to segment_count_
  std::size_t segment_count_ = 0;
};

}  // namespace vtx
