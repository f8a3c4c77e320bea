// What the drawing operations share besides the picture: the mode, the
// palette, the viewport, the pen, the two point slots, the colours, the
// circle aspect and the pen-command state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "gfx/canvas.hpp"
#include "gfx/palette.hpp"
#include "gfx/pen_command_state.hpp"
#include "runtime/error.hpp"

namespace vtx {

inline constexpr Colour foreground_colour = 15;
inline constexpr Colour background_colour = 0;
// The circle aspect of the 640 x 350 mode, in 1/256.
inline constexpr std::uint16_t circle_aspect_256 = 187;

struct Point16 {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const Point16&, const Point16&) = default;
};

// A point consumed by a drawing operation: physical coordinates, and whether
// it lies inside the viewport.
struct TakenPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool inside = false;
};

// Both points of a two-point figure, as taken: the first slot's, then the
// second's.
struct TakenPoints {
  TakenPoint first;
  TakenPoint second;
};

// A rectangle of the picture (edges included); empty when left > right or
// top > bottom.
struct PixelArea {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = -1;
  std::int16_t bottom = -1;

  bool empty() const { return left > right || top > bottom; }
  bool holds(Point16 p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
};

struct Viewport {
  std::int16_t xmin = 0;
  std::int16_t xmax = screen_width_px - 1;
  std::int16_t ymin = 0;
  std::int16_t ymax = screen_height_px - 1;
  std::int16_t origin_x = 0;
  std::int16_t origin_y = 0;

  bool contains(std::int16_t x, std::int16_t y) const {
    return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
  }
  bool contains_column(std::int16_t x) const { return xmin <= x && x <= xmax; }
  bool contains_row(std::int16_t y) const { return ymin <= y && y <= ymax; }
  // The part of the rectangle with corners p and q (any two opposite ones)
  // that lies inside the viewport; empty when none of it does.
  PixelArea clamp(Point16 p, Point16 q) const {
    return PixelArea{std::max(std::min(p.x, q.x), xmin), std::max(std::min(p.y, q.y), ymin),
                     std::min(std::max(p.x, q.x), xmax), std::min(std::max(p.y, q.y), ymax)};
  }
};

class DrawingState {
 public:
  // --- state (plain fields; the operations keep them consistent) ---
  std::uint16_t mode = 0;  // 0 text mode, 9 the picture
  Palette palette{};
  Viewport viewport{};
  Point16 pen{};
  std::optional<Point16> first_slot;
  std::optional<Point16> second_slot;
  std::uint16_t circle_aspect = circle_aspect_256;
  Colour drawing_colour = 0;
  PenCommandState pen_commands{};
  // Set by the first operation that touches the screen.
  bool screen_used = false;

  // --- point entries ---
  void set_first_point(std::int16_t x, std::int16_t y) { first_slot = Point16{x, y}; }
  void set_second_point(std::int16_t x, std::int16_t y) { second_slot = Point16{x, y}; }
  // Consume a slot (or give the pen when it is empty); error 5 in text mode.
  // Inline, so that the point reaches the drawing in registers.
  TakenPoint take_first_point() { return take_point(first_slot); }
  TakenPoint take_second_point() { return take_point(second_slot); }
  // A figure between two given points, such as a box's corners: sets both
  // slots and takes them, first then second (so text mode fails at the
  // first, the second slot still set).
  TakenPoints take_points(Point16 first, Point16 second) {
    set_first_point(first.x, first.y);
    set_second_point(second.x, second.y);
    const TakenPoint taken_first = take_first_point();
    return TakenPoints{taken_first, take_second_point()};
  }

  bool in_viewport(std::int16_t x, std::int16_t y) const { return viewport.contains(x, y); }
  // Where a point set into a slot lands on the screen: moved by the
  // viewport's origin, in 16 bits.
  Point16 physical(Point16 point) const {
    return Point16{static_cast<std::int16_t>(static_cast<std::uint16_t>(point.x) +
                                             static_cast<std::uint16_t>(viewport.origin_x)),
                   static_cast<std::int16_t>(static_cast<std::uint16_t>(point.y) +
                                             static_cast<std::uint16_t>(viewport.origin_y))};
  }
  // The centre of the viewport, where the pen goes after a mode switch or clear.
  Point16 viewport_centre() const;

 private:
  TakenPoint take_point(std::optional<Point16>& slot) {
    if (!slot) {
      return TakenPoint{pen.x, pen.y, false};
    }
    const Point16 point = physical(*slot);
    pen = point;
    slot.reset();
    if (mode == 0) {
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
    }
    return TakenPoint{point.x, point.y, in_viewport(point.x, point.y)};
  }
};

}  // namespace vtx
