// run_draw_commands: the interpreter of pen-command strings.
#pragma once

#include "console/text_string.hpp"
#include "gfx/graphics_screen.hpp"

namespace vtx {

// Carries out the pen commands of commands; the pen, the pen-command state
// and the drawing colour reflect every command carried out, also when a
// later one fails.
void run_draw_commands(GraphicsScreen& screen, const TextString& commands);

}  // namespace vtx
