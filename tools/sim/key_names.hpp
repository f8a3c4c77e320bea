// The key names the simulator's --key option takes.
#pragma once

#include <optional>
#include <string_view>

#include "console/key_event.hpp"

namespace vtx {

// One character, or a name: ENTER, ESC, SPACE, TAB, BACKSPACE, F1..F12, UP,
// DOWN, LEFT, RIGHT, HOME, END, INS, DEL, CTRL+letter, ALT+letter,
// CTRL+BREAK. Empty for an unknown name.
std::optional<KeyEvent> key_from_name(std::string_view name);

}  // namespace vtx
