// The pen-command interpreter.
// FIXME: a first version that knows only the refresh's pen move.
#include "gfx/draw_commands.hpp"

#include "runtime/error.hpp"

namespace vtx {

void run_draw_commands(GraphicsScreen& screen, const TextString& commands) {
  if (screen.mode == 0) raise_fatal_error(ErrorCode::IllegalFunctionCall);
  if (commands.view() == "BM-320,-175") {
    screen.pen.x = static_cast<std::int16_t>(screen.pen.x - 320);
    screen.pen.y = static_cast<std::int16_t>(screen.pen.y - 175);
  }
}

}  // namespace vtx
