// run_draw_commands: the interpreter of pen-command strings.
#pragma once

#include <cstddef>

#include "gfx/graphics_screen.hpp"
#include "gfx/variables.hpp"
#include "runtime/text_string.hpp"

namespace vtx {

// How many X commands may be in progress inside one another; one more
// stops the program with "Out of stack space".
inline constexpr std::size_t draw_command_nesting_limit = 64;

// Carries out the pen commands of commands; the pen, the pen-command state
// and the drawing colour reflect every command carried out, also when a
// later one fails. Error 5 in text mode, before any command. variables
// holds what "=" and X references name; with nullptr every reference names
// no variable.
void run_draw_commands(GraphicsScreen& screen, const TextString& commands,
                       const VariableTable* variables);

inline void run_draw_commands(GraphicsScreen& screen, const TextString& commands) {
  run_draw_commands(screen, commands, nullptr);
}

}  // namespace vtx
