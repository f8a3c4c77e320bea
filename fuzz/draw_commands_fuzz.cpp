// Fuzz target: pen-command strings on a random picture, from a random pen
// position and pen-command state (scale, angle, carries, colour), with a few
// variables of every kind (strings among them, so that X nests, also into
// itself) for "=" and X to refer to. Only the errors the interpreter may
// raise can occur, and every pixel stays a colour of the picture.
#include <cmath>

#include "fuzz_support.hpp"
#include "gfx/draw_commands.hpp"

namespace {

// The pen-command state as the S, A and TA commands leave it.
void random_pen_state(vtx::GraphicsScreen& screen, vtx::fuzz::Input& in) {
  vtx::PenCommandState& state = screen.state.pen_commands;
  if (in.take_bool()) state.scale = in.take<std::uint8_t>();
  if (in.take_bool()) {
    const float angle = static_cast<float>(in.take_below(361)) * 0.017453292f;
    const float aspect = static_cast<float>(screen.state.circle_aspect) / 256.0f;
    state.cos_coefficient = std::cos(angle);
    state.tan_coefficient = -std::sin(angle) * aspect;
    state.sin_coefficient = std::sin(angle) / aspect;
  }
  if (in.take_bool()) {
    state.carry_x = in.take<std::uint8_t>();
    state.carry_y = in.take<std::uint8_t>();
  }
  screen.state.drawing_colour = static_cast<vtx::Colour>(in.take<std::uint8_t>() & 15u);
}

// Up to eight variables, handles 0 upwards; string values are pen-command
// strings from the input, and may refer to any variable, themselves too.
void random_variables(vtx::VariableTable& table, vtx::fuzz::Input& in) {
  const unsigned count = in.take<std::uint8_t>() % 9u;
  for (unsigned i = 0; i < count; ++i) {
    switch (in.take<std::uint8_t>() % 4u) {
      case 0:
        table.add_integer(in.take<std::int16_t>());
        break;
      case 1:
        table.add_single(std::bit_cast<float>(in.take<std::uint32_t>()));
        break;
      case 2:
        table.add_double(std::bit_cast<double>(in.take<std::uint64_t>()));
        break;
      default:
        table.add_string(vtx::TextString(in.take_bytes(in.take<std::uint8_t>() % 48u)));
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  fuzz::Input in(data, size);
  GraphicsScreen& screen = fuzz::fresh_screen();
  fuzz::random_picture(screen, in, 4);
  screen.state.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  random_pen_state(screen, in);
  VariableTable variables;
  random_variables(variables, in);
  const TextString commands(in.take_bytes(4000));
  try {
    run_draw_commands(screen, commands, &variables);
  } catch (const ProgramEnd& end) {
    fuzz::expect_error_in(
        end.code(), {ErrorCode::IllegalFunctionCall, ErrorCode::Overflow, ErrorCode::OutOfMemory,
                     ErrorCode::TypeMismatch, ErrorCode::OutOfStackSpace});
  }
  fuzz::expect(fuzz::all_pixels_are_colours(screen));
  return 0;
}
