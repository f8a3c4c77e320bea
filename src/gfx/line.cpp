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

// Sets the pixel when the bit rotated out of the style register is 1.
inline void styled_plot(std::uint8_t* pixel, Colour colour, std::uint16_t& style) {
  style = std::rotl(style, 1);
  if ((style & 1u) != 0) store_through(pixel, colour);
}

// count + 1 pixels from pixel, each step adding step.
template <bool Patterned>
void step_straight(std::uint8_t* pixel, std::ptrdiff_t step, int count, Colour colour,
                   std::uint16_t& style) {
  for (int k = 0;; ++k) {
    if constexpr (Patterned) {
      styled_plot(pixel, colour, style);
    } else {
      store_through(pixel, colour);
    }
    if (k == count) return;
    pixel += step;
  }
}

// major + 1 pixels from pixel: every step goes along the major axis, and
// along the minor axis too when the error term is not negative.
template <bool Patterned>
void step_sloped(std::uint8_t* pixel, std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                 int major, int minor, Colour colour, std::uint16_t& style) {
  const int along_major = 4 * minor;
  const int along_both = 4 * (minor - major);
  int error = 4 * minor - major;
  for (int k = 0;; ++k) {
    if constexpr (Patterned) {
      styled_plot(pixel, colour, style);
    } else {
      store_through(pixel, colour);
    }
    if (k == major) return;
    if (error < 0) {
      error += along_major;
    } else {
      pixel += minor_step;
      error += along_both;
    }
    pixel += major_step;
  }
}

// Draws the visible segment from p to q (both inside the picture).
template <bool Patterned>
void trace_segment(GraphicsScreen& screen, Point16 p, Point16 q, Colour colour) {
  assert(screen.in_viewport(p.x, p.y) && screen.in_viewport(q.x, q.y));
  assert(p.x >= 0 && p.x < screen_width_px && p.y >= 0 && p.y < screen_height_px);
  assert(q.x >= 0 && q.x < screen_width_px && q.y >= 0 && q.y < screen_height_px);
  // a: the end with the smaller x (p when both x are equal).
  const Point16 a = q.x < p.x ? q : p;
  const Point16 b = q.x < p.x ? p : q;
  const int d = b.x - a.x;
  const int e = b.y >= a.y ? b.y - a.y : a.y - b.y;
  const std::ptrdiff_t row_step = b.y < a.y ? -screen_width_px : screen_width_px;
  std::uint8_t* const start = screen.row(a.y) + a.x;
  std::uint16_t& style = screen.style_register;
  if (e < d) {
    if (!Patterned && e == 0) {
      screen.fill_span(a.x, a.y, d + 1, colour);
    } else {
      step_sloped<Patterned>(start, 1, row_step, d, e, colour, style);
    }
  } else if (d == 0) {
    step_straight<Patterned>(start, row_step, e, colour, style);
  } else {
    step_sloped<Patterned>(start, row_step, 1, e, d, colour, style);
  }
}

// Restores the style register to every-pixel when draw_line ends, however
// it ends.
class StyleScope {
 public:
  StyleScope(GraphicsScreen& screen, std::int16_t style) : screen_(screen) {
    screen_.style_register = static_cast<std::uint16_t>(style);
  }
  ~StyleScope() { screen_.style_register = every_pixel; }
  StyleScope(const StyleScope&) = delete;
  StyleScope& operator=(const StyleScope&) = delete;

 private:
  GraphicsScreen& screen_;
};

void fill_box(GraphicsScreen& screen, Point16 p, Point16 q, Colour colour) {
  const Viewport& viewport = screen.viewport;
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
    screen.fill_span(left, y, right - left + 1, colour);
  }
}

}  // namespace

void draw_segment(GraphicsScreen& screen, Point16 p, Point16 q, Colour colour) {
  if (!clip_segment(screen.viewport, p, q)) return;
  if (screen.style_register == every_pixel) {
    trace_segment<false>(screen, p, q, colour);
  } else {
    trace_segment<true>(screen, p, q, colour);
  }
}

void draw_line(GraphicsScreen& screen, std::int16_t colour, std::int16_t style,
               std::int16_t shape) {
  screen.screen_used = true;
  const TakenPoint first = screen.take_first_point();
  const TakenPoint second = screen.take_second_point();
  const StyleScope style_scope(screen, style);
  const Colour c = resolve_colour(colour);
  screen.drawing_colour = c;
  const Point16 p{first.x, first.y};
  const Point16 q{second.x, second.y};
  switch (shape) {
    case static_cast<std::int16_t>(LineShape::Segment):
      draw_segment(screen, p, q, c);
      return;
    case static_cast<std::int16_t>(LineShape::Box):
      draw_segment(screen, Point16{p.x, q.y}, q, c);
      draw_segment(screen, p, Point16{q.x, p.y}, c);
      draw_segment(screen, Point16{q.x, p.y}, q, c);
      draw_segment(screen, p, Point16{p.x, q.y}, c);
      return;
    case static_cast<std::int16_t>(LineShape::FilledBox):
      fill_box(screen, p, q, c);
      return;
    default:
      raise_fatal_error(ErrorCode::IllegalFunctionCall);
  }
}

}  // namespace vtx
