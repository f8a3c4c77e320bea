// The time-of-day reading.
#include "runtime/timer.hpp"

#include <cstdint>

namespace vtx {

float seconds_of(const TimeOfDay& time) {
  const std::int32_t t =
      ((time.hour * 60 + time.minute) * 60 + time.second) * 100 + time.hundredths;
  // t / 100 correctly rounded to single: the double quotient is within half an
  // ulp of double, far finer than single's spacing, and t < 2^24 keeps the
  // double rounding exact except at exact single midpoints, which t / 100
  // never hits.
  return static_cast<float>(static_cast<double>(t) / 100.0);
}

float timer_seconds(Clock& clock) {
  return seconds_of(clock.time_of_day());
}

}  // namespace vtx
