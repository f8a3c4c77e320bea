// The host's local time of day, truncated to hundredths.
#pragma once

#include <ctime>

#include "runtime/host.hpp"

namespace vtx {

// Reads the clock once a call; the conversion to local hours, minutes and
// seconds runs only when the second changes, so a reading costs little more
// than the clock itself. Being exact at every second, it is exact across
// midnight and across a change of the local time's offset (which happens
// at a whole second). One thread at a time.
class SystemClock final : public Clock {
 public:
  TimeOfDay time_of_day() override;

  // The same for a given reading of the system clock (for tests).
  TimeOfDay time_of_day_at(const timespec& now);

 private:
  std::time_t cached_second_ = -1;
  TimeOfDay cached_{};
};

}  // namespace vtx
