// The real-number steps.
#include "runtime/real_steps.hpp"

#include <cmath>

#include "runtime/error.hpp"

namespace vtx {

namespace {

// Passes a finite arithmetic result through and turns an infinity or NaN into an Overflow error;
// add, multiply and divide all return through it.
Real checked(Real value) {
  if (!std::isfinite(value)) raise_fatal_error(ErrorCode::Overflow);
  return value;
}

}  // namespace

Real int_to_real(std::int16_t value) {
  return static_cast<Real>(value);
}

Real floor_real(Real value) {
  return std::floor(value);
}

RealOrder compare_reals(Real a, Real b) {
  if (a == b) return RealOrder::Equal;
  return a < b ? RealOrder::Less : RealOrder::Greater;
}

std::int16_t round_to_int(Real value) {
  // nearbyint rounds with the current mode, which is to nearest, ties to even.
  const Real rounded = std::nearbyint(value);
  // The negated test also catches NaN, which fails both comparisons. The range applies after
  // rounding: 32767.4 becomes 32767 and passes, 32767.5 ties to 32768 and fails.
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) raise_fatal_error(ErrorCode::Overflow);
  return static_cast<std::int16_t>(rounded);
}

Real divide_reals(Real a, Real b) {
  if (b == 0.0) {
    // With a zero divisor of either sign, only 0 / 0 and NaN / 0 count as Overflow.
    if (a == 0.0 || std::isnan(a)) raise_fatal_error(ErrorCode::Overflow);
    raise_fatal_error(ErrorCode::DivisionByZero);
  }
  return checked(a / b);
}

Real multiply_reals(Real a, Real b) {
  return checked(a * b);
}

Real add_reals(Real a, Real b) {
  return checked(a + b);
}

}  // namespace vtx
