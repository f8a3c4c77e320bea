// The bouncing points and their motion inside the field.
#pragma once

#include <cstdint>

namespace vtx {

struct MovingPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  friend bool operator==(const MovingPoint&, const MovingPoint&) = default;
};

// Moves one step and bounces off the field x 20..580, y 10..300.
void move_point(MovingPoint& point);

}  // namespace vtx
