// The arithmetic of pen-command movements and angles: scale, rotation with
// sub-pixel carries, and the rotation coefficients of an angle.
#pragma once

#include <cstdint>

#include "gfx/drawing_state.hpp"
#include "gfx/pen_command_state.hpp"

namespace vtx {

// Where a movement leads and the carries the pen keeps when it goes there.
struct PenMove {
  Point16 target;
  std::uint8_t carry_x;
  std::uint8_t carry_y;
};

// True when the coefficients rotate movements: c positive with the third
// byte of its little-endian encoding not 0, or s's upper 16 bits not 0.
// Neither holds after a reset; one of them holds after every angle setting.
bool rotation_in_force(const PenCommandState& state);

// A relative movement by (dx, dy) from pen: scaled, rotated when the
// rotation is in force, the fractions added to the carries, the target
// in 16-bit wrap-around.
PenMove relative_move(const PenCommandState& state, Point16 pen, std::int16_t dx, std::int16_t dy);

// An absolute movement to target: no scale, no rotation, carries 128.
PenMove absolute_move(Point16 target);

// Sets c, t and s for degrees 0..360 with the aspect given in 1/256.
void set_pen_angle(PenCommandState& state, int degrees, std::uint16_t aspect_256);

}  // namespace vtx
