// The mode switch and the clearing of the screen.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "gfx/graphics_screen.hpp"

namespace vtx {

// Only mode 9 (640 x 350, 16 colours) is offered; anything else is error 5.
// A switch to the mode already in force changes nothing.
void set_screen_mode(GraphicsScreen& screen, Console& console, std::int16_t mode);

// which: -1, 0 or 1 clear the whole picture; 2 the text scroll region's
// rows; any other value is error 5.
void clear_screen(GraphicsScreen& screen, Console& console, std::int16_t which);

}  // namespace vtx
