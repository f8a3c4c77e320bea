// Which colour codes the terminal gets: 24-bit colour or the 256-colour
// palette, chosen from the environment.
#pragma once

#include "platform/common/host_settings.hpp"
#include "platform/terminal/cell_renderer.hpp"

namespace vtx {

// setting: VORTENIX_TERMINAL_COLOURS, which wins unless automatic; else
// COLORTERM and TERM decide. Either of those may be null.
ColourMode choose_colour_mode(TerminalColours setting, const char* colorterm, const char* term);

}  // namespace vtx
