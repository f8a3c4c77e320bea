// The host's local time of day.
#include "platform/common/system_clock.hpp"

#include <ctime>

namespace vtx {

TimeOfDay SystemClock::time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  TimeOfDay t;
  t.hour = static_cast<std::uint8_t>(local.tm_hour);
  t.minute = static_cast<std::uint8_t>(local.tm_min);
  t.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  t.hundredths = static_cast<std::uint8_t>(now.tv_nsec / 10000000);
  return t;
}

}  // namespace vtx
