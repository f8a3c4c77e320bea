// The settings that pen-command strings keep from one call to the next.
#pragma once

#include <cstdint>

namespace vtx {

struct PenCommandState {
  std::uint8_t scale = 0;        // 0: no scaling
  bool no_draw = false;          // B: the next movement draws nothing
  bool no_move = false;          // N: the next movement leaves the pen
  float cos_coefficient = 0.0f;  // c
  float tan_coefficient = 0.0f;  // t = -sin * aspect
  float sin_coefficient = 0.0f;  // s = sin / aspect
  std::uint8_t carry_x = 128;    // sub-pixel pen part in 1/256
  std::uint8_t carry_y = 128;

  void reset() { *this = PenCommandState{}; }
};

}  // namespace vtx
