// Which colour codes the terminal gets: 24-bit colour or the 256-colour
// palette, chosen from the environment.
#pragma once

#include "platform/terminal/cell_renderer.hpp"

namespace vtx {

// setting: VORTENIX_TERMINAL_COLOURS ("truecolor" or "256"), which wins;
// else COLORTERM and TERM decide. Any argument may be null.
ColourMode choose_colour_mode(const char* setting, const char* colorterm, const char* term);

}  // namespace vtx
