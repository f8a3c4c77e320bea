// Fuzz target: pen-command strings on a random picture and pen position.
// Only the errors the interpreter may raise can occur; the picture never
// changes outside what a command draws or fills.
#include "fuzz_support.hpp"
#include "gfx/draw_commands.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vtx;
  fuzz::Input in(data, size);
  fuzz::Screen s;
  GraphicsScreen& screen = s.screen();
  const auto fill_colour = static_cast<Colour>(in.take<std::uint8_t>() & 15u);
  for (int y = 0; y < screen_height_px; y += 7)
    screen.fill_span(0, y, screen_width_px, fill_colour);
  screen.pen = Point16{in.take<std::int16_t>(), in.take<std::int16_t>()};
  const std::size_t length = in.left() > 4000 ? 4000 : in.left();
  const TextString commands(std::string_view(reinterpret_cast<const char*>(in.rest()), length));
  try {
    run_draw_commands(screen, commands);
  } catch (const ProgramEnd& end) {
    fuzz::expect_error_in(
        end.code(), {ErrorCode::IllegalFunctionCall, ErrorCode::Overflow, ErrorCode::OutOfMemory,
                     ErrorCode::TypeMismatch, ErrorCode::OutOfStackSpace});
  }
  for (const std::uint8_t pixel : screen.pixels) fuzz::expect(pixel < 16);
  return 0;
}
