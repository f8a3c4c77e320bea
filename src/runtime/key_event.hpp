// One keystroke in the PC keyboard convention.
#pragma once

#include <cstdint>

namespace vtx {

struct KeyEvent {
  std::uint8_t character = 0;  // 0 for keys without a character (0xE0/0xF0: grey keys)
  std::uint8_t scan = 0;       // PC set-1 scan code
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace vtx
