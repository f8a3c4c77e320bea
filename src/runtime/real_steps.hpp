// The real-number steps the animation uses: exact conversion, floor,
// comparison and rounding to a 16-bit integer.
#pragma once

#include <cstdint>

namespace vtx {

// Reals are carried in binary64, which gives the same results as a 64-bit
// significand for every value the programs compute.
using Real = double;

enum class RealOrder : std::int8_t { Less = -1, Equal = 0, Greater = 1 };

Real int_to_real(std::int16_t value);
Real floor_real(Real value);
RealOrder compare_reals(Real a, Real b);
// Nearest, ties to even; error 6 outside -32768..32767.
std::int16_t round_to_int(Real value);
// a / b; error 11 for a zero divisor, error 6 for an invalid or overflowing result.
Real divide_reals(Real a, Real b);
// a * b and a + b; error 6 for an invalid or overflowing result.
Real multiply_reals(Real a, Real b);
Real add_reals(Real a, Real b);

}  // namespace vtx
