// Circle outlines: an integer midpoint loop over one octant, mirrored into
// the other seven, with the vertical offsets scaled by the circle aspect.
#include "gfx/circle.hpp"

#include <cassert>
#include <cmath>

#include "runtime/error.hpp"

namespace vtx {

namespace {

// The radius as an integer 0..32767: nearest, an exact half to the even
// neighbour. Error 5 for a set sign bit (-0.0 included), error 6 from 32768
// on (infinity and NaN included).
int integer_radius(float radius) {
  if (std::signbit(radius)) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  if (!(radius < 32768.0f)) raise_fatal_error(ErrorCode::Overflow);
  // Below 2^15 a float's fraction is exact, so floor and the difference are too.
  const float whole = std::floor(radius);
  const float fraction = radius - whole;
  int r = static_cast<int>(whole);
  if (fraction > 0.5f || (fraction == 0.5f && (r & 1) != 0)) ++r;
  if (r >= 32768) raise_fatal_error(ErrorCode::Overflow);
  return r;
}

// s(v): v scaled by the aspect in 1/256, an exact half rounded up. For
// v <= 32767 every aspect keeps the product and the result within 32 bits, so
// the scaling stays monotonic and the bounding-box test holds for all points.
int scaled(std::uint32_t aspect, int v) {
  return static_cast<int>((aspect * static_cast<std::uint32_t>(v) + 128u) >> 8);
}

// The eight mirrored points of one midpoint step. Coordinates are plain ints
// (a centre and radius each fit 16 bits, so their sums never overflow).
// Clipped keeps each point to the viewport; otherwise the caller has shown
// the whole outline lies inside it.
template <bool Clipped>
void plot_octants(Canvas& canvas, const Viewport& v, int xc, int yc, int x, int y, int sx, int sy,
                  Colour colour) {
  const int points[8][2] = {
      {xc + y, yc - sx}, {xc - x, yc - sy}, {xc - y, yc + sx}, {xc + x, yc + sy},
      {xc + x, yc - sy}, {xc - y, yc - sx}, {xc - x, yc + sy}, {xc + y, yc + sx},
  };
  for (const auto& p : points) {
    if constexpr (Clipped) {
      if (p[0] < v.xmin || p[0] > v.xmax || p[1] < v.ymin || p[1] > v.ymax) continue;
    }
    canvas.plot_pixel(p[0], p[1], colour);
  }
}

template <bool Clipped>
void midpoint_outline(Canvas& canvas, const Viewport& viewport, std::uint32_t aspect, int xc,
                      int yc, int radius, Colour colour) {
  int x = 0;
  int y = radius;
  int d = 1 - radius;
  for (;;) {
    plot_octants<Clipped>(canvas, viewport, xc, yc, x, y, scaled(aspect, x), scaled(aspect, y),
                          colour);
    if (x >= y) break;
    if (d >= 0) {
      d += 2 - 2 * y;
      --y;
    }
    d += 2 * x + 3;
    ++x;
  }
}

}  // namespace

void draw_circle(GraphicsScreen& screen, float radius, std::int16_t colour) {
  DrawingState& state = screen.state;
  state.screen_used = true;
  const TakenPoint centre = state.take_first_point();
  if (colour < -1) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  const int r = integer_radius(radius);
  const Colour c = resolve_colour(colour);
  state.drawing_colour = c;

  const Viewport& v = state.viewport;
  assert(v.xmin >= 0 && v.xmax < screen_width_px && v.ymin >= 0 && v.ymax < screen_height_px);
  const int xc = centre.x;
  const int yc = centre.y;
  const int ry = scaled(state.circle_aspect, r);
  const bool inside =
      xc - r >= v.xmin && xc + r <= v.xmax && yc - ry >= v.ymin && yc + ry <= v.ymax;
  if (inside) {
    midpoint_outline<false>(screen.canvas, v, state.circle_aspect, xc, yc, r, c);
  } else {
    midpoint_outline<true>(screen.canvas, v, state.circle_aspect, xc, yc, r, c);
  }
}

}  // namespace vtx
