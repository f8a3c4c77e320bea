// Fuzz target: pen-command strings on a random picture, from a random pen
// position and pen-command state (scale, angle, carries, colour). Only the
// errors the interpreter may raise can occur, and every pixel stays a
// colour of the picture.
#include <cmath>

#include "fuzz_support.hpp"
#include "gfx/draw_commands.hpp"

namespace {

// The pen-command state as the S, A and TA commands leave it.
void random_pen_state(vtx::GraphicsScreen& screen, vtx::fuzz::Input& in) {
  vtx::PenCommandState& state = screen.pen_commands;
  if (in.take_bool()) state.scale = in.take<std::uint8_t>();
  if (in.take_bool()) {
    const float angle = static_cast<float>(in.take_below(361)) * 0.017453292f;
    const float aspect = static_cast<float>(screen.circle_aspect) / 256.0f;
    state.cos_coefficient = std::cos(angle);
    state.tan_coefficient = -std::sin(angle) * aspect;
    state.sin_coefficient = std::sin(angle) / aspect;
  }
  if (in.take_bool()) {
    state.carry_x = in.take<std::uint8_t>();
    state.carry_y = in.take<std::uint8_t>();
  }
  screen.drawing_colour = static_cast<vtx::Colour>(in.take<std::uint8_t>() & 15u);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  fuzz::random_picture(screen, in, 4);
  screen.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  random_pen_state(screen, in);
  const TextString commands(in.take_bytes(4000));
  try {
    run_draw_commands(screen, commands);
  } catch (const ProgramEnd& end) {
    fuzz::expect_error_in(
        end.code(), {ErrorCode::IllegalFunctionCall, ErrorCode::Overflow, ErrorCode::OutOfMemory,
                     ErrorCode::TypeMismatch, ErrorCode::OutOfStackSpace});
  }
  fuzz::expect(fuzz::all_pixels_are_colours(screen));
  return 0;
}
