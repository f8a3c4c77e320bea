// Fuzz target: draw_line with end points across the whole 16-bit range, any
// style, colour and shape (the three valid ones and others). Only errors 5
// and 6 can occur, the pen always ends at the second point, and the style
// register is back at -1 after a call that ended normally.
#include "fuzz_support.hpp"
#include "gfx/line.hpp"

namespace {

void fuzz_line(vtx::GraphicsScreen& screen, vtx::fuzz::Input& in) {
  using namespace vtx;
  const bool first_given = in.take_bool();
  const Point16 first{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const Point16 second{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const auto colour = in.take<std::int16_t>();
  const auto style = in.take<std::int16_t>();
  const std::uint8_t shape_pick = in.take<std::uint8_t>();
  const std::int16_t shape =
      shape_pick < 240 ? static_cast<std::int16_t>(shape_pick % 3) : in.take<std::int16_t>();
  if (first_given) screen.set_first_point(first.x, first.y);
  screen.set_second_point(second.x, second.y);
  try {
    draw_line(screen, colour, style, shape);
    fuzz::expect(shape >= 0 && shape <= 2);
    fuzz::expect(screen.style_register == 0xFFFF);
    fuzz::expect(screen.drawing_colour == resolve_colour(colour));
  } catch (const ProgramEnd& end) {
    fuzz::expect_error_in(end.code(), {ErrorCode::IllegalFunctionCall, ErrorCode::Overflow});
    if (end.code() == ErrorCode::IllegalFunctionCall) fuzz::expect(shape < 0 || shape > 2);
    screen.style_register = 0xFFFF;
  }
  fuzz::expect(screen.pen == second);
  fuzz::expect(!screen.first_slot && !screen.second_slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  screen.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  for (int call = 0; call < 16 && in.left() > 0; ++call) {
    fuzz_line(screen, in);
  }
  return 0;
}
