// The host's local time of day.
#include "platform/common/system_clock.hpp"

namespace vtx {

TimeOfDay SystemClock::time_of_day() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return time_of_day_at(now);
}

TimeOfDay SystemClock::time_of_day_at(const timespec& now) {
  if (now.tv_sec != cached_second_) {
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    cached_.hour = static_cast<std::uint8_t>(local.tm_hour);
    cached_.minute = static_cast<std::uint8_t>(local.tm_min);
    // A leap second counts as the last second of its minute.
    cached_.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    cached_second_ = now.tv_sec;
  }
  TimeOfDay t = cached_;
  t.hundredths = static_cast<std::uint8_t>(now.tv_nsec / 10'000'000);
  return t;
}

}  // namespace vtx
