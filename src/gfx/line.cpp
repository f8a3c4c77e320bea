// Segments, outline boxes and filled boxes: the end-point clipping, the
// pixel stepping with a line style, the faster paths of the solid style (a
// run a row for shallow segments, box outlines as clamped axis-parallel
// runs) and the box fills.
#include "gfx/line.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <utility>

#include "runtime/error.hpp"

namespace vtx {
namespace {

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
inline void styled_plot(RowBand& canvas, std::size_t at, Colour colour, std::uint16_t& style) {
  style = std::rotl(style, 1);
  if ((style & 1u) != 0) canvas.store_pixel(at, colour);
}

// count + 1 pixels from at, each step adding step, with the style.
void styled_straight(RowBand& canvas, std::size_t at, std::ptrdiff_t step, int count, Colour colour,
                     std::uint16_t& style) {
  for (int k = 0;; ++k) {
    styled_plot(canvas, at, colour, style);
    if (k == count) return;
    at += static_cast<std::size_t>(step);
  }
}

// major + 1 pixels from at, with the style: every step goes along the major
// axis, and along the minor axis too when the error term is not negative.
void styled_sloped(RowBand& canvas, std::size_t at, std::ptrdiff_t major_step,
                   std::ptrdiff_t minor_step, int major, int minor, Colour colour,
                   std::uint16_t& style) {
  // error = 4 minor (i + 1) - major (4 j + 1) at pixel i of minor step j:
  // not negative when pixel i + 1 is a minor step further (solid_steep's rule).
  const int along_major = 4 * minor;
  const int along_both = 4 * (minor - major);
  int error = 4 * minor - major;
  for (int k = 0;; ++k) {
    styled_plot(canvas, at, colour, style);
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

// Exact division by a small constant without a division instruction:
// n / d is (n * reciprocal_of(d)) >> reciprocal_shift for every n below
// 2^21 and d below 2^12, since the reciprocal's error, at most d / 2^40
// for each unit of n, stays below one unit of the quotient's fraction.
// The steps of a segment use it so that each row's place is worked out
// on its own, with no row waiting for the one before.
constexpr unsigned reciprocal_shift = 40;
constexpr std::uint64_t reciprocal_of(std::uint32_t d) {
  return (std::uint64_t{1} << reciprocal_shift) / d + 1;
}
inline int divided(std::uint64_t n, std::uint64_t reciprocal) {
  assert(n < (std::uint64_t{1} << 21));
  return static_cast<int>((n * reciprocal) >> reciprocal_shift);
}

// Rows 1 to minor - 1 of a shallow segment (see solid_shallow), whose runs
// are per_row or per_row + 1 long with Width <= per_row < 2 Width: each run
// is two overlapping stores of Width bytes, whatever its length, so no row
// takes a branch of its own (Width 0: runs of 32 pixels and more, each one
// memset). at is row 0's first pixel, start_1 = s(1); returns s(minor).
template <std::size_t Width>
int shallow_rows(RowBand& canvas, std::size_t at, std::ptrdiff_t row_step, int major, int minor,
                 int start_1, Colour colour) {
  std::array<std::uint8_t, 16> word{};
  word.fill(colour);
  const std::uint64_t reciprocal = reciprocal_of(static_cast<std::uint32_t>(4 * minor));
  // The dividend of s(j + 1): 4 major (j + 1) - 3 major + 4 minor - 1.
  const auto major_64 = static_cast<std::uint64_t>(major);
  auto dividend = 5 * major_64 + 4 * static_cast<std::uint64_t>(minor) - 1;
  const std::uint64_t dividend_step = 4 * major_64;
  int start = start_1;
  std::size_t row = at;
  for (int j = 1; j < minor; ++j) {
    row += static_cast<std::size_t>(row_step);
    const int next = divided(dividend, reciprocal);
    dividend += dividend_step;
    const auto length = static_cast<std::size_t>(next - start);
    if constexpr (Width == 0) {
      canvas.store_span(row + static_cast<std::size_t>(start), length, colour);
    } else {
      canvas.store_short_span<Width>(row + static_cast<std::size_t>(start), length, word);
    }
    start = next;
  }
  return start;
}

// ceil(major / (4 minor)), the length of a segment's first run, from
// per = major div minor without a second division: major - 1 = (per div 4)
// 4 minor + ((per mod 4) minor + r - 1) with r = major - per minor, and that
// remainder is below 0 only when per mod 4 and r are both 0.
int first_run_length(int major, int minor, int per) {
  return (per >> 2) + (((per & 3) | (major - per * minor)) != 0 ? 1 : 0);
}

// A shallow segment with the solid style (0 < minor < major), as one run a row.
// Row j (from a) holds the pixels i with floor((4 minor i + 3 major) / (4
// major)) = j, that is from s(j) to s(j + 1) - 1, where s(0) = 0 and
// s(j) = ceil((4 major j - 3 major) / (4 minor)) for j >= 1; the last row
// ends at i = major. The same pixels as the incremental rule, without its
// test at every pixel. Between rows s grows by q or q + 1 (q = major div
// minor), which picks the width of the stores.
void solid_shallow(RowBand& canvas, std::size_t at, std::ptrdiff_t row_step, int major, int minor,
                   Colour colour) {
  assert(minor > 0 && minor < major);
  const int per_row = major / minor;                            // q
  const int start_1 = first_run_length(major, minor, per_row);  // s(1)
  // The first row is as short as it likes; it and the last one are spans.
  canvas.store_span(at, static_cast<std::size_t>(start_1), colour);
  int last_start = start_1;
  if (minor >= 2) {
    if (per_row < 2) {
      last_start = shallow_rows<1>(canvas, at, row_step, major, minor, start_1, colour);
    } else if (per_row < 4) {
      last_start = shallow_rows<2>(canvas, at, row_step, major, minor, start_1, colour);
    } else if (per_row < 8) {
      last_start = shallow_rows<4>(canvas, at, row_step, major, minor, start_1, colour);
    } else if (per_row < 16) {
      last_start = shallow_rows<8>(canvas, at, row_step, major, minor, start_1, colour);
    } else if (per_row < 32) {
      last_start = shallow_rows<16>(canvas, at, row_step, major, minor, start_1, colour);
    } else {
      last_start = shallow_rows<0>(canvas, at, row_step, major, minor, start_1, colour);
    }
  }
  // The last row, to the end.
  const std::size_t last_row = at + static_cast<std::size_t>(minor * row_step);
  canvas.store_span(last_row + static_cast<std::size_t>(last_start),
                    static_cast<std::size_t>(major + 1 - last_start), colour);
}

// A steep segment with the solid style (0 < minor <= major): one pixel a row,
// row k in column floor((4 minor k + 3 major) / (4 major)) from a, the
// column the incremental rule reaches there.
void solid_steep(RowBand& canvas, std::size_t at, std::ptrdiff_t row_step, int major, int minor,
                 Colour colour) {
  const std::uint64_t reciprocal = reciprocal_of(static_cast<std::uint32_t>(4 * major));
  auto dividend = 3 * static_cast<std::uint64_t>(major);
  const std::uint64_t dividend_step = 4 * static_cast<std::uint64_t>(minor);
  std::size_t row = at;
  for (int k = 0; k <= major; ++k) {
    canvas.store_pixel(row + static_cast<std::size_t>(divided(dividend, reciprocal)), colour);
    dividend += dividend_step;
    row += static_cast<std::size_t>(row_step);
  }
}

// count pixels of one column from at, each row_step further (up or down).
void column_run(RowBand& canvas, std::size_t at, std::ptrdiff_t row_step, int count,
                Colour colour) {
  for (; count > 0; --count, at += static_cast<std::size_t>(row_step)) {
    canvas.store_pixel(at, colour);
  }
}

// A steep segment with the solid style whose columns hold two pixels or more
// (0 < 2 minor <= major), as one run a column: solid_shallow with rows and
// columns exchanged, since the steep rule is the shallow one on the other
// axis. Every column but the first and the last is per_column or
// per_column + 1 long and is stored as per_column pixels from its top and
// one at its end (the same pixel again when it is the shorter), so the
// inner loop always runs per_column times.
void solid_steep_columns(RowBand& canvas, std::size_t at, std::ptrdiff_t row_step, int major,
                         int minor, Colour colour) {
  assert(minor > 0 && 2 * minor <= major);
  const int per_column = major / minor;
  const int carry = 4 * (major - per_column * minor);
  const int four_minor = 4 * minor;
  const auto next_column = [row_step](int length) {
    return static_cast<std::size_t>(length * row_step + 1);
  };
  int length = first_run_length(major, minor, per_column);
  // rest = 4 minor s(j) - 4 major j + 3 major, s(j) being the first row of
  // column j: 0 <= rest < 4 minor, and as 4 major = 4 minor per_column +
  // carry, column j is one longer than per_column when carry > rest.
  int rest = length * four_minor - major;
  column_run(canvas, at, row_step, length, colour);
  int done = length;
  at += next_column(length);
  for (int j = 1; j < minor; ++j) {
    const int longer = carry > rest ? 1 : 0;
    length = per_column + longer;
    rest += (longer != 0 ? four_minor : 0) - carry;
    std::size_t pixel = at;
    for (int i = 0; i < per_column; ++i, pixel += static_cast<std::size_t>(row_step)) {
      canvas.store_pixel(pixel, colour);
    }
    canvas.store_pixel(at + static_cast<std::size_t>((length - 1) * row_step), colour);
    done += length;
    at += next_column(length);
  }
  column_run(canvas, at, row_step, major + 1 - done, colour);
}

// The visible segment from p to q (both inside the picture), in the order
// of drawing: a is the end with the smaller x (p when both x are equal).
struct Trace {
  Point16 a;
  Point16 b;
  int d = 0;  // b.x - a.x, never negative
  int e = 0;  // |b.y - a.y|
  std::ptrdiff_t row_step = 0;
  std::size_t start = 0;  // the offset of a
};

Trace trace_of(Point16 p, Point16 q) {
  assert(p.x >= 0 && p.x < screen_width_px && p.y >= 0 && p.y < screen_height_px);
  assert(q.x >= 0 && q.x < screen_width_px && q.y >= 0 && q.y < screen_height_px);
  Trace t;
  t.a = q.x < p.x ? q : p;
  t.b = q.x < p.x ? p : q;
  t.d = t.b.x - t.a.x;
  t.e = t.b.y >= t.a.y ? t.b.y - t.a.y : t.a.y - t.b.y;
  t.row_step = t.b.y < t.a.y ? -screen_width_px : screen_width_px;
  t.start = pixel_offset(t.a.x, t.a.y);
  return t;
}

// The solid style: every pixel is set and all have one colour, so the
// pixels can be stored in any order: rows as runs, columns from the top.
void trace_solid(Canvas& canvas, Point16 p, Point16 q, Colour colour) {
  const Trace t = trace_of(p, q);
  if (t.e == 0) {
    canvas.store_span(t.start, static_cast<std::size_t>(t.d) + 1, colour);
  } else if (t.d == 0) {
    canvas.store_column(pixel_offset(t.a.x, std::min(t.a.y, t.b.y)),
                        static_cast<std::size_t>(t.e) + 1, colour);
  } else {
    RowBand rows = canvas.band(std::min(t.a.y, t.b.y), std::max(t.a.y, t.b.y));
    if (t.e < t.d) {
      solid_shallow(rows, t.start, t.row_step, t.d, t.e, colour);
    } else if (2 * t.d <= t.e) {
      solid_steep_columns(rows, t.start, t.row_step, t.e, t.d, colour);
    } else {
      solid_steep(rows, t.start, t.row_step, t.e, t.d, colour);
    }
  }
}

// Any other style: pixel by pixel from a, the style rotating at each;
// returns the style as it ends.
std::uint16_t trace_patterned(Canvas& canvas, Point16 p, Point16 q, Colour colour,
                              std::uint16_t style) {
  const Trace t = trace_of(p, q);
  RowBand rows = canvas.band(std::min(t.a.y, t.b.y), std::max(t.a.y, t.b.y));
  if (t.e < t.d) {
    styled_sloped(rows, t.start, 1, t.row_step, t.d, t.e, colour, style);
  } else if (t.d == 0) {
    styled_straight(rows, t.start, t.row_step, t.e, colour, style);
  } else {
    styled_sloped(rows, t.start, t.row_step, 1, t.e, t.d, colour, style);
  }
  return style;
}

// The outline box with the solid style, its edges as axis-parallel runs
// clamped to the viewport: the same pixels as the four clipped segments,
// since clipping an axis-parallel segment moves its ends along its own line.
void solid_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour) {
  const PixelArea box = viewport.clamp(p, q);
  if (box.empty()) return;
  // The horizontal edges, where their rows are visible.
  const auto width = static_cast<std::size_t>(box.right - box.left) + 1;
  for (const std::int16_t y : {q.y, p.y}) {
    if (viewport.contains_row(y)) canvas.store_span(pixel_offset(box.left, y), width, colour);
  }
  // The vertical edges, both in one pass down the rows.
  const bool first_edge = viewport.contains_column(p.x);
  const bool second_edge = viewport.contains_column(q.x);
  const std::size_t rows = static_cast<std::size_t>(box.bottom - box.top) + 1;
  if (first_edge && second_edge) {
    canvas.store_column_pair(pixel_offset(p.x, box.top), pixel_offset(q.x, box.top), rows, colour);
  } else if (first_edge || second_edge) {
    canvas.store_column(pixel_offset(first_edge ? p.x : q.x, box.top), rows, colour);
  }
}

}  // namespace

PixelArea fill_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour) {
  const PixelArea box = viewport.clamp(p, q);
  if (box.empty()) return PixelArea{};
  // Row by row from the top, each row one span.
  canvas.store_rows(pixel_offset(box.left, box.top),
                    static_cast<std::size_t>(box.right - box.left) + 1,
                    static_cast<std::size_t>(box.bottom - box.top) + 1, colour);
  return box;
}

std::uint16_t draw_segment(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q,
                           Colour colour, std::uint16_t style) {
  if (!clip_segment(viewport, p, q)) return style;
  assert(viewport.contains(p.x, p.y) && viewport.contains(q.x, q.y));
  if (style == solid_style) {
    trace_solid(canvas, p, q, colour);
    return style;
  }
  return trace_patterned(canvas, p, q, colour, style);
}

void draw_box(Canvas& canvas, const Viewport& viewport, Point16 p, Point16 q, Colour colour,
              std::uint16_t style) {
  if (style == solid_style) {
    solid_box(canvas, viewport, p, q, colour);
    return;
  }
  style = draw_segment(canvas, viewport, Point16{p.x, q.y}, q, colour, style);
  style = draw_segment(canvas, viewport, p, Point16{q.x, p.y}, colour, style);
  style = draw_segment(canvas, viewport, Point16{q.x, p.y}, q, colour, style);
  draw_segment(canvas, viewport, p, Point16{p.x, q.y}, colour, style);
}

void draw_line(GraphicsScreen& screen, std::int16_t colour, std::uint16_t style,
               std::int16_t shape) {
  const LineFigure figure = take_line_figure(screen.state, colour);
  Canvas& canvas = screen.canvas;
  const Viewport& viewport = screen.state.viewport;
  draw_shape(
      static_cast<LineShape>(shape),
      [&] { draw_segment(canvas, viewport, figure.p, figure.q, figure.colour, style); },
      [&] { draw_box(canvas, viewport, figure.p, figure.q, figure.colour, style); },
      [&] { fill_box(canvas, viewport, figure.p, figure.q, figure.colour); });
}

}  // namespace vtx
