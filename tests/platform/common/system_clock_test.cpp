// The system clock's local time of day, converted once a second.
#include "platform/common/system_clock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vtx {
namespace {

// Runs the test body in a given time zone and puts the old one back.
class InTimeZone {
 public:
  // Sets TZ and has the C library take it up with tzset, so local time conversions follow the
  // given zone.
  explicit InTimeZone(const char* zone) {
    // The value is copied first, because setenv may invalidate the pointer that getenv gave.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // Restores TZ, or removes it if there was none, then calls tzset again so that later tests see
  // the old zone.
  ~InTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  InTimeZone(const InTimeZone&) = delete;
  InTimeZone& operator=(const InTimeZone&) = delete;

 private:
  // Empty when TZ was not set at all.
  std::optional<std::string> old_;
};

struct Reading {
  std::time_t utc_second;
  long nanoseconds;
  TimeOfDay expected;
};

// Gives the readings to one clock in list order, so each conversion follows the ones before it.
void expect_readings(SystemClock& clock, std::initializer_list<Reading> readings) {
  for (const Reading& r : readings) {
    const TimeOfDay t = clock.time_of_day_at(timespec{r.utc_second, r.nanoseconds});
    EXPECT_EQ(t.hour, r.expected.hour) << r.utc_second;
    EXPECT_EQ(t.minute, r.expected.minute) << r.utc_second;
    EXPECT_EQ(t.second, r.expected.second) << r.utc_second;
    EXPECT_EQ(t.hundredths, r.expected.hundredths) << r.utc_second << " " << r.nanoseconds;
  }
}

// 2026-03-29 01:00:00 UTC: central European summer time begins.
constexpr std::time_t summer_time_starts = 1774746000;
// 2026-12-29 00:00:00 UTC.
constexpr std::time_t december_midnight_utc = 1798502400;

TEST(SystemClock, ExactAcrossAnOffsetChangeAndAcrossMidnight) {
  // In this POSIX form CET-1 means one hour ahead of UTC. The change dates are in the string, so
  // no zone file is needed.
  const InTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  SystemClock clock;
  // Across the change 00:59:59 UTC is 01:59:59 local, and the next second is 03:00:00. Hundredths
  // are cut, not rounded: 9'999'999 ns gives 0, 10'000'000 gives 1.
  expect_readings(clock, {
                             {summer_time_starts - 1, 999'999'999, {1, 59, 59, 99}},
                             {summer_time_starts, 0, {3, 0, 0, 0}},
                             {summer_time_starts, 123'456'789, {3, 0, 0, 12}},
                             // Midnight local time is 23:00 UTC in winter.
                             {december_midnight_utc - 3601, 990'000'000, {23, 59, 59, 99}},
                             {december_midnight_utc - 3600, 9'999'999, {0, 0, 0, 0}},
                             {december_midnight_utc - 3600, 10'000'000, {0, 0, 0, 1}},
                         });
}

TEST(SystemClock, ClockSetBackIsFollowed) {
  const InTimeZone zone("UTC0");
  SystemClock clock;
  // The clock goes back almost two hours, then returns to a second it has already converted.
  expect_readings(clock, {
                             {december_midnight_utc + 7200, 500'000'000, {2, 0, 0, 50}},
                             {december_midnight_utc + 60, 0, {0, 1, 0, 0}},
                             {december_midnight_utc + 7200, 0, {2, 0, 0, 0}},
                         });
}

TEST(SystemClock, ReadsTheRealClock) {
  SystemClock clock;
  // Taken before the clock's reading, so the difference below counts forward.
  const std::time_t before = std::time(nullptr);
  const TimeOfDay t = clock.time_of_day();
  std::tm local{};
  ::localtime_r(&before, &local);
  EXPECT_LT(t.hour, 24);
  EXPECT_LT(t.minute, 60);
  EXPECT_LT(t.second, 60);
  EXPECT_LT(t.hundredths, 100);
  // Within a few seconds of the C library's own reading.
  const int seconds = (t.hour * 60 + t.minute) * 60 + t.second;
  const int expected = (local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec;
  // Adding a day before the remainder carries the difference over midnight: 86399 followed by 0
  // gives 1.
  EXPECT_LE((seconds - expected + 86400) % 86400, 2);
}

}  // namespace
}  // namespace vtx
