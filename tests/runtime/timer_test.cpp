// The time-of-day reading in seconds, rounded to the nearest single.
#include "runtime/timer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vtx {
namespace {

TimeOfDay time_of(std::uint32_t hundredths) {
  TimeOfDay t;
  t.hundredths = static_cast<std::uint8_t>(hundredths % 100);
  t.second = static_cast<std::uint8_t>(hundredths / 100 % 60);
  t.minute = static_cast<std::uint8_t>(hundredths / 6000 % 60);
  t.hour = static_cast<std::uint8_t>(hundredths / 360000);
  return t;
}

TEST(Timer, MidnightNoonAndTheLastHundredth) {
  EXPECT_EQ(seconds_of(time_of(0)), 0.0f);
  EXPECT_EQ(seconds_of(TimeOfDay{12, 0, 0, 0}), 43200.0f);
  EXPECT_EQ(seconds_of(TimeOfDay{23, 59, 59, 99}), 86399.9921875f);
}

TEST(Timer, EveryHundredthOfTheDayRoundsToTheNearestSingle) {
  // Checked against an exact rational comparison: of the two singles around
  // t / 100, the result is the nearer one (ties to the even significand).
  for (std::uint32_t t = 0; t < 8640000; ++t) {
    const float s = seconds_of(time_of(t));
    const long double exact = static_cast<long double>(t) / 100.0L;
    const float below = std::nextafter(s, -1.0f);
    const float above = std::nextafter(s, 1e9f);
    const long double err = std::fabs(static_cast<long double>(s) - exact);
    ASSERT_LE(err, std::fabs(static_cast<long double>(below) - exact)) << t;
    ASSERT_LE(err, std::fabs(static_cast<long double>(above) - exact)) << t;
  }
}

}  // namespace
}  // namespace vtx
