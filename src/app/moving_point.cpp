// Point motion.
#include "app/moving_point.hpp"

namespace vtx {

namespace {

// 16-bit wrap-around addition, as the programs' integers behave.
std::int16_t add16(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}

std::int16_t negate16(std::int16_t a) {
  return static_cast<std::int16_t>(0u - static_cast<std::uint16_t>(a));
}

}  // namespace

void move_point(MovingPoint& point) {
  point.x = add16(point.x, point.dx);
  point.y = add16(point.y, point.dy);
  // The tests read 579 and 299 but set 580 and 300: a clamp into the field.
  if (point.x > 579) point.x = 580;
  if (point.x < 20) point.x = 20;
  if (point.y > 299) point.y = 300;
  if (point.y < 10) point.y = 10;
  if (point.x == 20 || point.x == 580) point.dx = negate16(point.dx);
  if (point.y == 10 || point.y == 300) point.dy = negate16(point.dy);
}

}  // namespace vtx
