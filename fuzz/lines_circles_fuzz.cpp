// Fuzz target: draw_line with end points across the whole 16-bit range, any
// style, colour and shape (the three valid ones and others), and
// draw_circle with any bit pattern as its radius and any colour around any
// centre. Only errors 5 and 6 occur, each exactly where its rule says; the
// pen ends at the line's second point or the circle's centre; a circle
// writes only its colour and only inside its bounding box.
#include <cmath>

#include "fuzz_support.hpp"
#include "gfx/circle.hpp"
#include "gfx/line.hpp"

namespace {

using namespace vtx;

void fuzz_line(GraphicsScreen& screen, fuzz::Input& in) {
  const bool first_given = in.take_bool();
  const Point16 first{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const Point16 second{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const auto colour = in.take<std::int16_t>();
  const auto style = in.take<std::uint16_t>();
  const std::uint8_t shape_pick = in.take<std::uint8_t>();
  const std::int16_t shape =
      shape_pick < 240 ? static_cast<std::int16_t>(shape_pick % 3) : in.take<std::int16_t>();
  if (first_given) screen.state.set_first_point(first.x, first.y);
  screen.state.set_second_point(second.x, second.y);
  try {
    draw_line(screen, colour, style, shape);
    fuzz::expect(shape >= 0 && shape <= 2);
    fuzz::expect(screen.state.drawing_colour == resolve_colour(colour));
  } catch (const ProgramEnd& end) {
    fuzz::expect_error_in(end.code(), {ErrorCode::IllegalFunctionCall, ErrorCode::Overflow});
    if (end.code() == ErrorCode::IllegalFunctionCall) fuzz::expect(shape < 0 || shape > 2);
  }
  fuzz::expect(screen.state.pen == second);
  fuzz::expect(!screen.state.first_slot && !screen.state.second_slot);
}

// One circle on the fresh (all colour 0) picture.
void fuzz_circle(GraphicsScreen& screen, fuzz::Input& in) {
  const bool centre_given = in.take_bool();
  const Point16 centre{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const auto radius = std::bit_cast<float>(in.take<std::uint32_t>());
  const auto colour = in.take<std::int16_t>();
  if (centre_given) screen.state.set_first_point(centre.x, centre.y);
  const Point16 expected_pen = centre_given ? centre : screen.state.pen;
  const bool refused = colour < -1 || std::signbit(radius);
  const bool too_large = !refused && !(radius < 32767.5f);
  try {
    draw_circle(screen, radius, colour);
    fuzz::expect(!refused && !too_large);
  } catch (const ProgramEnd& end) {
    fuzz::expect(end.code() == (refused ? ErrorCode::IllegalFunctionCall : ErrorCode::Overflow));
    fuzz::expect(refused || too_large);
  }
  fuzz::expect(screen.state.pen == expected_pen);
  fuzz::expect(!screen.state.first_slot);
  if (refused || too_large) {
    fuzz::expect(fuzz::all_pixels_are(screen, 0));
    return;
  }
  const Colour c = resolve_colour(colour);
  fuzz::expect(screen.state.drawing_colour == c);
  // R rounds to nearest, ties to even; the vertical half-axis is scaled.
  const long r = std::lrint(radius);
  const long ry = (static_cast<long>(screen.state.circle_aspect) * r + 128) >> 8;
  const long xlo = expected_pen.x - r, xhi = expected_pen.x + r;
  const long ylo = expected_pen.y - ry, yhi = expected_pen.y + ry;
  for (int y = 0; y < screen_height_px; ++y) {
    const std::uint8_t* row = screen.canvas.row(y);
    if (y < ylo || y > yhi) {
      fuzz::expect(fuzz::all_bytes_are(row, screen_width_px, 0));
      continue;
    }
    for (int x = 0; x < screen_width_px; ++x) {
      if (row[x] != 0) fuzz::expect(row[x] == c && x >= xlo && x <= xhi);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  const bool circle = in.take_bool();
  screen.state.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  if (circle) {
    fuzz_circle(screen, in);
    return 0;
  }
  for (int call = 0; call < 16 && in.left() > 0; ++call) fuzz_line(screen, in);
  return 0;
}
