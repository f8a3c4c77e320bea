// Segments, outline boxes and filled boxes: the end-point clipping, the
// pixel stepping with the line style, and the box outlines and fills.
#include "gfx/line.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <utility>

#include "runtime/error.hpp"

namespace vtx {
namespace {

constexpr std::uint16_t every_pixel = 0xFFFF;

// Outcode bits of a point against the viewport.
constexpr unsigned left_of = 1;
constexpr unsigned right_of = 2;
constexpr unsigned above = 4;
constexpr unsigned below = 8;

unsigned outcode(const Viewport& viewport, Point16 p) {
  unsigned code = 0;
  if (p.x < viewport.xmin) code |= left_of;
  if (p.x > viewport.xmax) code |= right_of;
  if (p.y < viewport.ymin) code |= above;
  if (p.y > viewport.ymax) code |= below;
  return code;
}

// A division of the clipping arithmetic stops the program with error 6 when
// its dividend has more than 14 significant bits more than its divisor.
void check_division(std::int64_t dividend, std::int64_t divisor) {
  const auto magnitude = [](std::int64_t value) {
    return static_cast<std::uint64_t>(value < 0 ? -value : value);
  };
  if (std::bit_width(magnitude(dividend)) > std::bit_width(magnitude(divisor)) + 14) {
    raise_fatal_error(ErrorCode::Overflow);
  }
}

// The nearest integer to rise * run / span, halves away from zero, formed as
// q * run + n: q = rise div span, r = rise - q * span, v = 2 * r * run div
// span (both divisions truncating), n = v rounded up to the next even then
// halved. span is never 0. The arguments are the exact differences, so the
// result is exact even for ends more than 32767 apart.
std::int64_t scaled_nearest(std::int64_t rise, std::int64_t run, std::int64_t span) {
  assert(span != 0);
  check_division(rise, span);
  const std::int64_t q = rise / span;
  const std::int64_t r = rise - q * span;
  const std::int64_t dividend = 2 * r * run;
  check_division(dividend, span);
  const std::int64_t v = dividend / span;
  const std::int64_t n = v >= 0 ? (v + 1) >> 1 : v >> 1;
  return q * run + n;
}

// Moves p along the segment onto the edge coordinate `edge` of the axis
// whose values are p_major and q_major; the other coordinate of p follows
// by scaled_nearest. The result lies between p and q, so it stays in 16 bits.
void move_onto_edge(std::int16_t& p_major, std::int16_t& p_minor, std::int16_t q_major,
                    std::int16_t q_minor, std::int16_t edge) {
  const std::int64_t span = std::int64_t{q_major} - p_major;
  const std::int64_t rise = std::int64_t{q_minor} - p_minor;
  const std::int64_t run = std::int64_t{edge} - p_major;
  const std::int64_t minor = p_minor + scaled_nearest(rise, run, span);
  assert(minor >= std::min(p_minor, q_minor) && minor <= std::max(p_minor, q_minor));
  p_minor = static_cast<std::int16_t>(minor);
  p_major = edge;
}

// Clips the segment p-q to the viewport. Returns false when nothing of it is
// visible. Otherwise p and q are the visible ends; when p was the visible end
// of the two they have been exchanged, and drawing keeps that order.
bool clip_segment(const Viewport& viewport, Point16& p, Point16& q) {
  unsigned code_p = outcode(viewport, p);
  unsigned code_q = outcode(viewport, q);
  // Every pass puts one end onto an edge and never moves it out again on
  // that axis: at most two passes per end.
  for (int pass = 0;; ++pass) {
    assert(pass <= 4);
    if ((code_p | code_q) == 0) return true;
    if ((code_p & code_q) != 0) return false;
    if (code_p == 0) {
      std::swap(p, q);
      std::swap(code_p, code_q);
    }
    if ((code_p & left_of) != 0) {
      move_onto_edge(p.x, p.y, q.x, q.y, viewport.xmin);
    } else if ((code_p & right_of) != 0) {
      move_onto_edge(p.x, p.y, q.x, q.y, viewport.xmax);
    } else if ((code_p & above) != 0) {
      move_onto_edge(p.y, p.x, q.y, q.x, viewport.ymin);
    } else {
      move_onto_edge(p.y, p.x, q.y, q.x, viewport.ymax);
    }
    code_p = outcode(viewport, p);
  }
}

// Sets the pixel when the bit rotated out of the style is 1.
inline void styled_plot(Canvas& canvas, std::size_t at, Colour colour, std::uint16_t& style) {
  style = std::rotl(style, 1);
  if ((style & 1u) != 0) canvas.store_pixel(at, colour);
}

// count + 1 pixels from at, each step adding step.
template <bool Patterned>
void step_straight(Canvas& canvas, std::size_t at, std::ptrdiff_t step, int count, Colour colour,
                   std::uint16_t& style) {
  for (int k = 0;; ++k) {
    if constexpr (Patterned) {
      styled_plot(canvas, at, colour, style);
    } else {
      canvas.store_pixel(at, colour);
    }
    if (k == count) return;
    at += static_cast<std::size_t>(step);
  }
}

// major + 1 pixels from at: every step goes along the major axis, and
// along the minor axis too when the error term is not negative.
template <bool Patterned>
void step_sloped(Canvas& canvas, std::size_t at, std::ptrdiff_t major_step,
                 std::ptrdiff_t minor_step, int major, int minor, Colour colour,
                 std::uint16_t& style) {
  const int along_major = 4 * minor;
  const int along_both = 4 * (minor - major);
  int error = 4 * minor - major;
  for (int k = 0;; ++k) {
    if constexpr (Patterned) {
      styled_plot(canvas, at, colour, style);
    } else {
      canvas.store_pixel(at, colour);
    }
    if (k == major) return;
    if (error < 0) {
      error += along_major;
    } else {
      at += static_cast<std::size_t>(minor_step);
      error += along_both;
    }
    at += static_cast<std::size_t>(major_step);
  }
}

// Draws the visible segment from p to q (both inside the picture) and
// returns the style as it ends.
template <bool Patterned>
std::uint16_t trace_segment(Canvas& canvas, Point16 p, Point16 q, Colour colour,
                            std::uint16_t style) {
  assert(p.x >= 0 && p.x < screen_width_px && p.y >= 0 && p.y < screen_height_px);
  assert(q.x >= 0 && q.x < screen_width_px && q.y >= 0 && q.y < screen_height_px);
  // a: the end with the smaller x (p when both x are equal).
  const Point16 a = q.x < p.x ? q : p;
  const Point16 b = q.x < p.x ? p : q;
  const int d = b.x - a.x;
  const int e = b.y >= a.y ? b.y - a.y : a.y - b.y;
  const std::ptrdiff_t row_step = b.y < a.y ? -screen_width_px : screen_width_px;
  const std::size_t start = pixel_offset(a.x, a.y);
  if (e < d) {
    if (!Patterned && e == 0) {
      canvas.store_span(start, static_cast<std::size_t>(d) + 1, colour);
    } else {
      step_sloped<Patterned>(canvas, start, 1, row_step, d, e, colour, style);
    }
  } else if (d == 0) {
    step_straight<Patterned>(canvas, start, row_step, e, colour, style);
  } else {
    step_sloped<Patterned>(canvas, start, row_step, 1, e, d, colour, style);
  }
  return style;
}

void fill_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour) {
  int left = std::min(p.x, q.x);
  int right = std::max(p.x, q.x);
  int top = std::min(p.y, q.y);
  int bottom = std::max(p.y, q.y);
  if (right < viewport.xmin || left > viewport.xmax || bottom < viewport.ymin ||
      top > viewport.ymax) {
    return;
  }
  left = std::max<int>(left, viewport.xmin);
  right = std::min<int>(right, viewport.xmax);
  top = std::max<int>(top, viewport.ymin);
  bottom = std::min<int>(bottom, viewport.ymax);
  for (int y = top; y <= bottom; ++y) {
    canvas.fill_span(left, y, right - left + 1, colour);
  }
}

}  // namespace

std::uint16_t draw_segment(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q,
                           Colour colour, std::uint16_t style) {
  if (!clip_segment(viewport, p, q)) return style;
  assert(viewport.contains(p.x, p.y) && viewport.contains(q.x, q.y));
  if (style == every_pixel) {
    return trace_segment<false>(canvas, p, q, colour, style);
  }
  return trace_segment<true>(canvas, p, q, colour, style);
}

void draw_line(GraphicsScreen& screen, std::int16_t colour, std::int16_t style,
               std::int16_t shape) {
  screen.screen_used = true;
  const TakenPoint first = screen.take_first_point();
  const TakenPoint second = screen.take_second_point();
  // The style of this one call: it starts as the argument and does not
  // outlive the call.
  auto working_style = static_cast<std::uint16_t>(style);
  const Colour c = resolve_colour(colour);
  screen.drawing_colour = c;
  const Point16 p{first.x, first.y};
  const Point16 q{second.x, second.y};
  const Viewport& viewport = screen.viewport;
  switch (shape) {
    case static_cast<std::int16_t>(LineShape::Segment):
      draw_segment(screen, viewport, p, q, c, working_style);
      return;
    case static_cast<std::int16_t>(LineShape::Box):
      // The style carries over from edge to edge.
      working_style = draw_segment(screen, viewport, Point16{p.x, q.y}, q, c, working_style);
      working_style = draw_segment(screen, viewport, p, Point16{q.x, p.y}, c, working_style);
      working_style = draw_segment(screen, viewport, Point16{q.x, p.y}, q, c, working_style);
      draw_segment(screen, viewport, p, Point16{p.x, q.y}, c, working_style);
      return;
    case static_cast<std::int16_t>(LineShape::FilledBox):
      fill_box(screen, viewport, p, q, c);
      return;
    default:
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
}

}  // namespace vtx
