// Scale, rotation and carries of pen-command movements.
#include "gfx/draw_command_motion.hpp"

#include <bit>
#include <cassert>
#include <cmath>

namespace vtx {

namespace {

// The single-precision value nearest to pi / 180.
constexpr float radians_per_degree = std::bit_cast<float>(std::uint32_t{0x3C8EFA35u});

// Half of a pixel in 1/256, so the next rotated step rounds to the nearest pixel: a fraction of
// 128 or more reaches 256 in step and moves one pixel further.
constexpr std::uint8_t carry_after_absolute_move = 128;

// The scale counts in quarters, so 4 leaves d as it is, and 0 means no scaling. The product wraps
// to 16 bits before the division: 200 at scale 255 is 51000, which wraps to -14536 and gives
// -3634.
std::int16_t scaled(std::int16_t d, std::uint8_t scale) {
  if (scale == 0) return d;
  const auto product = static_cast<std::int16_t>(static_cast<std::uint16_t>(d) * scale);
  return static_cast<std::int16_t>(product / 4);  // truncates toward zero
}

// One rotated coordinate in 1/256 pixel, rounded to nearest, ties to even.
std::int32_t in_256ths(long double value) {
  // The tie rule holds under the default rounding mode, which nearbyint follows.
  const long double fixed = std::nearbyint(value * 256.0L);
  assert(fixed >= -2147483648.0L && fixed <= 2147483647.0L);
  return static_cast<std::int32_t>(fixed);
}

// Adds a whole-pixel step to a coordinate and a fraction to its carry.
std::int16_t step(std::int16_t from, std::int32_t whole, std::uint8_t fraction,
                  std::uint8_t& carry) {
  const unsigned sum = unsigned{fraction} + carry;
  if (sum >= 256) ++whole;
  carry = static_cast<std::uint8_t>(sum & 0xFFu);
  // Unsigned addition makes the target wrap: 32767 plus 1 gives -32768.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(from) +
                                   static_cast<std::uint32_t>(whole));
}

}  // namespace

// Angle 0 counts as a rotation too: c is then 1.0, encoded 0x3F800000, whose third byte is 0x80.
bool rotation_in_force(const PenCommandState& state) {
  const auto c_bits = std::bit_cast<std::uint32_t>(state.cos_coefficient);
  const auto s_bits = std::bit_cast<std::uint32_t>(state.sin_coefficient);
  return (state.cos_coefficient > 0.0f && ((c_bits >> 16) & 0xFFu) != 0) || (s_bits >> 16) != 0;
}

PenMove relative_move(const PenCommandState& state, Point16 pen, std::int16_t dx, std::int16_t dy) {
  dx = scaled(dx, state.scale);
  dy = scaled(dy, state.scale);
  std::int32_t whole_x = dx;
  std::int32_t whole_y = dy;
  std::uint8_t fraction_x = 0;
  std::uint8_t fraction_y = 0;
  if (rotation_in_force(state)) {
    const long double c = state.cos_coefficient;
    const long double t = state.tan_coefficient;
    const long double s = state.sin_coefficient;
    const std::int32_t fx = in_256ths(dx * c + dy * s);
    const std::int32_t fy = in_256ths(dy * c + dx * t);
    whole_x = fx >> 8;  // floor, also for negative values
    whole_y = fy >> 8;
    // The low byte is the distance above the floor for either sign: -100 splits into whole -1 and
    // fraction 156, since -256 + 156 = -100.
    fraction_x = static_cast<std::uint8_t>(fx & 0xFF);
    fraction_y = static_cast<std::uint8_t>(fy & 0xFF);
  }
  // The state is const here; the new carries only travel in the result, so the caller can drop
  // them together with the target. Without rotation the fractions are 0 and the carries pass
  // through unchanged.
  PenMove move{pen, state.carry_x, state.carry_y};
  move.target.x = step(pen.x, whole_x, fraction_x, move.carry_x);
  move.target.y = step(pen.y, whole_y, fraction_y, move.carry_y);
  return move;
}

PenMove absolute_move(Point16 target) {
  return PenMove{target, carry_after_absolute_move, carry_after_absolute_move};
}

void set_pen_angle(PenCommandState& state, int degrees, std::uint16_t aspect_256) {
  assert(degrees >= 0 && degrees <= 360);
  const long double theta = static_cast<long double>(degrees) * radians_per_degree;
  const long double sine = std::sin(theta);
  const long double aspect = aspect_256 / 256.0L;
  state.cos_coefficient = static_cast<float>(std::cos(theta));
  // The aspect converts between horizontal and vertical distances, hence the product here and the
  // quotient below. With aspect_256 128 and 90 degrees, t is -0.5 and s is 2, so 10 pixels right
  // become 5 rows up.
  state.tan_coefficient = static_cast<float>(-sine * aspect);
  state.sin_coefficient = static_cast<float>(sine / aspect);
}

}  // namespace vtx
