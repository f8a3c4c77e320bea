// The key names that scripted runs take (the simulator's --key option,
// the web page's keys parameter).
#pragma once

#include <optional>
#include <string_view>

#include "runtime/key_event.hpp"

namespace vtx {

// One character, or a name: ENTER, ESC, SPACE, TAB, BACKSPACE, F1..F12, UP,
// DOWN, LEFT, RIGHT, HOME, END, INS, DEL, CTRL+letter, ALT+letter,
// CTRL+BREAK. Empty for an unknown name.
std::optional<KeyEvent> key_from_name(std::string_view name);

}  // namespace vtx
