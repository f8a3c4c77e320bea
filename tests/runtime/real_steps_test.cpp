// The real-number steps and their errors.
#include "runtime/real_steps.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "app/periodic_refresh.hpp"
#include "runtime/error.hpp"
#include "support/program_end.hpp"

namespace vtx {
namespace {

using test::error_of;

// Checks the real-number steps at values where a tie, the 16-bit range or a zero divisor decides
// the result, then sweeps the period test against integer remainders. Steps that should fail run
// inside error_of, which gives back the error code to compare.
TEST(RealSteps, FloorAndRoundToNearestEven) {
  const struct {
    Real value;
    Real floor;
  } floors[] = {{2.5, 2}, {-2.5, -3}, {-2.0, -2}, {0.75, 0}, {-0.5, -1}, {7.0, 7}};
  for (const auto& c : floors) EXPECT_EQ(floor_real(c.value), c.floor) << c.value;

  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4. So -32768.5 becomes -32768 and still
  // fits.
  const struct {
    Real value;
    std::int16_t rounded;
  } rounds[] = {{2.5, 2},  {3.5, 4}, {-2.5, -2},         {0.5, 0},
                {-0.5, 0}, {1.5, 2}, {-32768.5, -32768}, {32767.4, 32767}};
  for (const auto& c : rounds) EXPECT_EQ(round_to_int(c.value), c.rounded) << c.value;
}

TEST(RealSteps, FailuresCarryTheirErrorNumbers) {
  // The range applies after rounding: this tie goes to 32768, one past the largest result.
  EXPECT_EQ(error_of([] { round_to_int(32767.5); }), ErrorCode::Overflow);
  EXPECT_EQ(error_of([] { round_to_int(-32769.0); }), ErrorCode::Overflow);
  EXPECT_EQ(error_of([] { round_to_int(std::numeric_limits<Real>::quiet_NaN()); }),
            ErrorCode::Overflow);
  EXPECT_EQ(error_of([] { divide_reals(1.0, 0.0); }), ErrorCode::DivisionByZero);
  // Zero over zero reports Overflow, so a zero divisor alone does not settle the error.
  EXPECT_EQ(error_of([] { divide_reals(0.0, 0.0); }), ErrorCode::Overflow);
  EXPECT_EQ(error_of([] { multiply_reals(1e300, 1e300); }), ErrorCode::Overflow);
  EXPECT_EQ(compare_reals(1.0, 2.0), RealOrder::Less);
  EXPECT_EQ(compare_reals(2.0, 2.0), RealOrder::Equal);
  EXPECT_EQ(int_to_real(-32768), -32768.0);
}

TEST(PeriodTest, HoldsExactlyAtMultiplesOfThePeriod) {
  for (const float period : {100.0f, 150.0f}) {
    const int p = static_cast<int>(period);
    for (int n = 1; n <= 32766; ++n) {
      ASSERT_EQ(period_test(static_cast<std::int16_t>(n), period), n % p == 0) << n << " / " << p;
    }
  }
}

}  // namespace
}  // namespace vtx
