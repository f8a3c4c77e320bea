// The time-of-day reading in seconds since midnight.
#pragma once

#include "runtime/host.hpp"

namespace vtx {

// Seconds since midnight as a single, from the host's reading in hundredths.
float timer_seconds(Clock& clock);

// The same conversion of one reading, for tests.
float seconds_of(const TimeOfDay& time);

}  // namespace vtx
