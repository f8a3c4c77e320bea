// The frame schedule on a clock of the test's own: no drift over a minute,
// no burst after a stall, "max", a key that ends a wait, and the steps of
// the speed keys.
#include "platform/common/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace vtx {
namespace {

using namespace std::chrono_literals;
using Nanoseconds = FramePacer::Nanoseconds;

class FramePacerTest : public testing::Test {
 protected:
  FramePacer pacer(std::uint32_t fps) {
    return FramePacer(FrameSpeed{fps}, [this] { return now_; });
  }
  // What a host does at a key poll: waits as long as asked (plus how late
  // it woke), then begins the frame and spends `work` drawing it.
  void run_frame(FramePacer& p, Nanoseconds late = 0ns, Nanoseconds work = 0ns) {
    const Nanoseconds wait = p.wait();
    if (wait > 0ns) now_ += wait + late;
    p.frame_begins();
    now_ += work;
  }
  Nanoseconds now_ = 1000s;
};

TEST_F(FramePacerTest, FramesKeepTheirScheduleWithoutDrift) {
  std::mt19937 random(7);
  for (const std::uint32_t fps : {1u, 7u, 60u, 144u, 1000u, 33333u, 1000000u}) {
    FramePacer p = pacer(fps);
    // One minute of frames (ten seconds at the two highest speeds); the
    // host wakes up to a millisecond late, and each frame takes up to
    // half its period.
    const std::uint64_t frames = fps >= 33333 ? std::uint64_t{fps} * 10 : std::uint64_t{fps} * 60;
    const std::int64_t period_ns = 1'000'000'000 / fps;
    std::uniform_int_distribution<std::int64_t> late(0,
                                                     std::min<std::int64_t>(1'000'000, period_ns));
    std::uniform_int_distribution<std::int64_t> work(0, period_ns / 2);
    const Nanoseconds start = now_;
    for (std::uint64_t i = 0; i < frames; ++i) {
      run_frame(p, Nanoseconds(late(random)), Nanoseconds(work(random)));
    }
    run_frame(p);  // the first frame after them begins on time
    const double seconds = std::chrono::duration<double>(now_ - start).count();
    const double expected = static_cast<double>(frames) / fps;
    EXPECT_NEAR(seconds, expected, expected * 0.001) << fps << " frames/s";
  }
}

TEST_F(FramePacerTest, AStallStartsTheScheduleAgainInsteadOfABurst) {
  FramePacer p = pacer(60);
  for (int i = 0; i < 10; ++i) run_frame(p);
  now_ += 3s;  // suspended, or the window dragged
  EXPECT_EQ(p.wait(), 0ns);
  p.frame_begins();
  // The next frame comes a whole period after the late one, not at once.
  EXPECT_EQ(p.wait(), Nanoseconds(16'666'666));
  // A small delay within the catch-up limit keeps the schedule.
  run_frame(p, 10ms);
  EXPECT_EQ(p.wait(), Nanoseconds(16'666'666 - 10'000'000 + 1));
}

TEST_F(FramePacerTest, AtHighSpeedsLateWakingIsCaughtUpWithinTheLimit) {
  // 100,000 frames a second, with sleeps that always last 60 us: the rate
  // still holds, since frames within 20 ms of their time may run at once.
  FramePacer p = pacer(100000);
  const Nanoseconds start = now_;
  for (int i = 0; i < 100000; ++i) {
    if (p.wait() > 0ns) now_ += 60us;
    p.frame_begins();
    now_ += 3us;
  }
  EXPECT_NEAR(std::chrono::duration<double>(now_ - start).count(), 1.0, 0.01);
}

TEST_F(FramePacerTest, AKeyThatEndsTheWaitEarlyBeginsTheFrameAndTheSchedule) {
  FramePacer p = pacer(10);
  run_frame(p);
  now_ += 30ms;  // a key arrived 30 ms into the 100 ms wait
  p.frame_begins();
  EXPECT_EQ(p.wait(), 100ms);
}

TEST_F(FramePacerTest, UnpacedNeverWaits) {
  FramePacer p(FrameSpeed{0}, [this] { return now_; });
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(p.wait(), 0ns);
    p.frame_begins();
  }
  p.set_speed(FrameSpeed{50});
  run_frame(p);
  EXPECT_EQ(p.wait(), 20ms);
}

TEST_F(FramePacerTest, ANewSpeedOrARestartBeginsTheNextFrameAtOnce) {
  FramePacer p = pacer(1);
  run_frame(p);
  EXPECT_EQ(p.wait(), 1s);
  p.set_speed(FrameSpeed{2});
  EXPECT_EQ(p.wait(), 0ns);
  run_frame(p);
  EXPECT_EQ(p.wait(), 500ms);
  p.restart();  // after the program waited for a key
  EXPECT_EQ(p.wait(), 0ns);
}

TEST(FramePacerSteps, HalvingAndDoubling) {
  const auto slower = [](std::uint32_t fps, std::optional<double> rate = std::nullopt) {
    return FramePacer::slower(FrameSpeed{fps}, rate).frames_per_second;
  };
  const auto faster = [](std::uint32_t fps) {
    return FramePacer::faster(FrameSpeed{fps}).frames_per_second;
  };
  EXPECT_EQ(slower(60), 30u);
  EXPECT_EQ(slower(15), 8u);  // 7.5, rounded
  EXPECT_EQ(slower(8), 4u);
  EXPECT_EQ(slower(1), 1u);
  EXPECT_EQ(faster(8), 15u);
  EXPECT_EQ(faster(60), 120u);
  EXPECT_EQ(faster(491520), 983040u);
  EXPECT_EQ(faster(983040), 0u);  // past 1,000,000: max
  EXPECT_EQ(faster(1000000), 0u);
  EXPECT_EQ(faster(0), 0u);  // max stays max
  // A speed between the steps (VORTENIX_SPEED=100) goes to its neighbours.
  EXPECT_EQ(slower(100), 60u);
  EXPECT_EQ(faster(100), 120u);
  EXPECT_EQ(slower(7), 4u);
  EXPECT_EQ(faster(7), 8u);
  EXPECT_EQ(slower(1000000), 983040u);
  // max slows to the step below the rate measured at max.
  EXPECT_EQ(slower(0, 412345.0), 245760u);
  EXPECT_EQ(slower(0, 3e6), 983040u);
  EXPECT_EQ(slower(0, 1.0), 1u);
  EXPECT_EQ(slower(0, 0.0), 1u);
  EXPECT_EQ(slower(0), 983040u);
}

// From any speed, max included, the keys reach 60 again, and every step on
// the way down is at most half the one before (rounded), at least a
// third: a key press is always a visible change.
TEST(FramePacerSteps, SixtyIsReachedAgainFromEverywhere) {
  for (const FrameSpeed start : {FrameSpeed{0}, FrameSpeed{1}, FrameSpeed{7}, FrameSpeed{100},
                                 FrameSpeed{999999}, FrameSpeed{1000000}}) {
    FrameSpeed speed = FramePacer::slower(start, 379738.0);
    int presses = 1;
    while (speed.frames_per_second > 60 && presses < 40) {
      const FrameSpeed next = FramePacer::slower(speed, std::nullopt);
      EXPECT_LE(next.frames_per_second, (speed.frames_per_second + 1) / 2);
      EXPECT_GE(next.frames_per_second * 3, speed.frames_per_second);
      speed = next;
      ++presses;
    }
    while (speed.frames_per_second < 60 && presses < 40) {
      speed = FramePacer::faster(speed);
      ++presses;
    }
    EXPECT_EQ(speed, FrameSpeed{60}) << "from " << start.frames_per_second;
  }
  // Down to 1 and back up: the same steps both ways.
  std::vector<std::uint32_t> down{60};
  while (down.back() > 1)
    down.push_back(FramePacer::slower(FrameSpeed{down.back()}, {}).frames_per_second);
  EXPECT_EQ(down, (std::vector<std::uint32_t>{60, 30, 15, 8, 4, 2, 1}));
  std::vector<std::uint32_t> up{1};
  while (up.back() < 60) up.push_back(FramePacer::faster(FrameSpeed{up.back()}).frames_per_second);
  EXPECT_EQ(up, (std::vector<std::uint32_t>{1, 2, 4, 8, 15, 30, 60}));
}

}  // namespace
}  // namespace vtx
