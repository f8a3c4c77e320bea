// When a page's program lets the browser have its turn.
#include "platform/web/page_rhythm.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vtx {
namespace {

constexpr double display_frame_ms = 1000.0 / 60.0;

// Runs a paced page for some animation frames of the display, each frame
// of the program taking frame_cost_ms, and counts the frames drawn in each.
std::vector<int> frames_per_animation_frame(std::uint32_t speed, int animation_frames,
                                            double frame_cost_ms = 0.01, double jitter_ms = 0.0) {
  PageRhythm rhythm(FrameSpeed{speed}, PageRun::Interactive, 0.0);
  double now = 0;
  std::vector<int> counts;
  // The program's first frames run at once; then it waits.
  while (rhythm.frame_drawn(now) == PageStep::Continue) {
  }
  for (int i = 1; i <= animation_frames; ++i) {
    now = i * display_frame_ms + ((i % 2) ? jitter_ms : -jitter_ms);
    int drawn = 0;
    if (!rhythm.resumed(PageStep::AwaitAnimationFrame, now, now)) {
      counts.push_back(drawn);
      continue;
    }
    PageStep step = PageStep::Continue;
    while (step == PageStep::Continue && drawn < 100000) {
      now += frame_cost_ms;
      ++drawn;
      step = rhythm.frame_drawn(now);
    }
    EXPECT_EQ(step, PageStep::AwaitAnimationFrame);
    counts.push_back(drawn);
  }
  return counts;
}

int total(const std::vector<int>& counts, std::size_t from = 0) {
  int sum = 0;
  for (std::size_t i = from; i < counts.size(); ++i) sum += counts[i];
  return sum;
}

TEST(PageRhythm, PacedFramesFollowTheAnimationFrames) {
  // A frame is drawn at least once per resumption: the one that was due.
  const std::vector<int> sixty = frames_per_animation_frame(60, 120, 0.01, 1.0);
  for (std::size_t i = 0; i < sixty.size(); ++i) EXPECT_EQ(sixty[i], 1) << i;
  // After the first animation frame, which draws the one frame due then.
  EXPECT_EQ(total(frames_per_animation_frame(120, 60), 1), 59 * 2);
  EXPECT_EQ(total(frames_per_animation_frame(600, 60), 1), 59 * 10);
}

TEST(PageRhythm, SlowSpeedsSkipAnimationFrames) {
  // At 30 frames a second every other animation frame draws none.
  const std::vector<int> thirty = frames_per_animation_frame(30, 60);
  for (std::size_t i = 0; i + 1 < thirty.size(); ++i) {
    EXPECT_EQ(thirty[i] + thirty[i + 1], 1) << i;
  }
  EXPECT_EQ(total(frames_per_animation_frame(1, 600), 1), 10);
}

TEST(PageRhythm, AFastSpeedStillLetsTheBrowserIn) {
  // A million frames a second, at 0.01 ms a frame: the page draws for the
  // paced slice only, then waits.
  const std::vector<int> counts = frames_per_animation_frame(1000000, 4, 0.01);
  for (std::size_t i = 1; i < counts.size(); ++i) {
    EXPECT_NEAR(counts[i], PageRhythm::paced_slice_ms / 0.01, 2.0) << i;
  }
}

TEST(PageRhythm, AStalledPageDropsTheFramesItMissed) {
  PageRhythm rhythm(FrameSpeed{60}, PageRun::Interactive, 0.0);
  rhythm.frame_drawn(0.0);
  EXPECT_TRUE(rhythm.resumed(PageStep::AwaitAnimationFrame, display_frame_ms, display_frame_ms));
  rhythm.frame_drawn(display_frame_ms);
  // A hidden tab: the next animation frame comes ten seconds later.
  double now = 10000.0;
  EXPECT_TRUE(rhythm.resumed(PageStep::AwaitAnimationFrame, now, now));
  int burst = 1;
  while (rhythm.frame_drawn(now += 0.01) == PageStep::Continue) ++burst;
  EXPECT_LE(burst, 6);
  // Then one frame an animation frame again.
  for (int i = 1; i <= 10; ++i) {
    EXPECT_TRUE(rhythm.resumed(PageStep::AwaitAnimationFrame, 10000.0 + i * display_frame_ms,
                               10000.0 + i * display_frame_ms));
    EXPECT_EQ(rhythm.frame_drawn(10000.0 + i * display_frame_ms + 0.01),
              PageStep::AwaitAnimationFrame);
  }
}

TEST(PageRhythm, PollsWithNoFrameBetweenThemWaitForAKey) {
  PageRhythm rhythm(FrameSpeed{0}, PageRun::Interactive, 0.0);
  // The poll of every frame goes on at once (unpaced: within its slice).
  EXPECT_EQ(rhythm.key_poll_empty(0.1), PageStep::Continue);
  EXPECT_EQ(rhythm.frame_drawn(0.2), PageStep::Continue);
  EXPECT_EQ(rhythm.key_poll_empty(0.3), PageStep::Continue);
  // A prompt that polls over and over waits for the page's next key.
  EXPECT_EQ(rhythm.key_poll_empty(0.4), PageStep::AwaitInput);
  EXPECT_EQ(rhythm.key_poll_empty(0.5), PageStep::AwaitInput);
  // A key taken: the one poll after it goes on (the line editor draws its
  // cursor before it waits), the next waits again.
  rhythm.key_taken();
  EXPECT_EQ(rhythm.key_poll_empty(0.6), PageStep::Continue);
  EXPECT_EQ(rhythm.key_poll_empty(0.7), PageStep::AwaitInput);
}

TEST(PageRhythm, PacingStartsAgainAfterAWaitForAKey) {
  PageRhythm rhythm(FrameSpeed{60}, PageRun::Interactive, 0.0);
  rhythm.frame_drawn(0.0);
  // A pause of five seconds: one wait for the key, which comes back at an
  // animation frame.
  rhythm.key_poll_empty(0.0);
  EXPECT_EQ(rhythm.key_poll_empty(0.0), PageStep::AwaitInput);
  const double now = 5000.0;
  EXPECT_TRUE(rhythm.resumed(PageStep::AwaitInput, now, now));
  // The key came: the frames go on one per animation frame, no burst.
  EXPECT_EQ(rhythm.frame_drawn(now + 0.01), PageStep::AwaitAnimationFrame);
}

TEST(PageRhythm, UnpacedRunsDrawInSlices) {
  for (const PageRun run : {PageRun::Interactive, PageRun::Scripted}) {
    SCOPED_TRACE(static_cast<int>(run));
    // A scripted run is unpaced whatever the speed.
    PageRhythm rhythm(FrameSpeed{run == PageRun::Scripted ? 60u : 0u}, run, 0.0);
    EXPECT_EQ(rhythm.frame_drawn(5.0), PageStep::Continue);
    EXPECT_EQ(rhythm.frame_drawn(PageRhythm::slice_ms), PageStep::YieldBriefly);
    EXPECT_TRUE(rhythm.resumed(PageStep::YieldBriefly, PageRhythm::slice_ms + 0.1,
                               PageRhythm::slice_ms + 0.1));
    EXPECT_EQ(rhythm.frame_drawn(PageRhythm::slice_ms + 1.0), PageStep::Continue);
    // The picture is shown at every fourth yield, 25 times a second.
    EXPECT_TRUE(rhythm.show_before_brief_yield(10.0));
    rhythm.shown(10.0);
    EXPECT_FALSE(rhythm.show_before_brief_yield(10.0 + 3 * PageRhythm::slice_ms + 1.0));
    EXPECT_TRUE(rhythm.show_before_brief_yield(10.0 + 4 * PageRhythm::slice_ms + 0.5));
  }
}

// In a worker the slices are longer than a display frame: every second
// yield shows the picture, and a scripted run's polls yield at the same
// length.
TEST(PageRhythm, AWorkersSlicesShowThePictureAtEverySecondYield) {
  for (const PageRun run : {PageRun::Interactive, PageRun::Scripted}) {
    SCOPED_TRACE(static_cast<int>(run));
    constexpr double slice = PageRhythm::worker_slice_ms;
    PageRhythm rhythm(FrameSpeed{0}, run, 0.0, slice);
    double now = 0.0;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(rhythm.frame_drawn(now + PageRhythm::slice_ms), PageStep::Continue);
      now += slice + 0.01;
      EXPECT_EQ(rhythm.frame_drawn(now), PageStep::YieldBriefly);
      EXPECT_EQ(rhythm.show_before_brief_yield(now), i % 2 == 0) << i;
      if (i % 2 == 0) rhythm.shown(now);
      // The yield's own time.
      now += 0.5;
      EXPECT_TRUE(rhythm.resumed(PageStep::YieldBriefly, now, now));
    }
    if (run == PageRun::Scripted) {
      EXPECT_EQ(rhythm.key_poll_empty(now + slice - 0.1), PageStep::Continue);
      EXPECT_EQ(rhythm.key_poll_empty(now + slice), PageStep::YieldBriefly);
    }
  }
}

TEST(PageRhythm, SpeedKeysStepTheSpeedOrSetTheFirstAgain) {
  PageRhythm paced(FrameSpeed{60}, PageRun::Interactive, 0.0);
  EXPECT_EQ(paced.step_speed(SpeedStep::Slower, 1.0).frames_per_second, 30u);
  EXPECT_EQ(paced.step_speed(SpeedStep::Faster, 2.0).frames_per_second, 60u);
  EXPECT_EQ(paced.step_speed(SpeedStep::Faster, 3.0).frames_per_second, 120u);
  EXPECT_EQ(paced.step_speed(SpeedStep::Initial, 4.0).frames_per_second, 60u);
  // From max, slowing starts below the rate drawn since the speed was set:
  // here 500 frames in 100 ms, 5,000 a second.
  PageRhythm unpaced(FrameSpeed{0}, PageRun::Interactive, 0.0);
  for (int i = 0; i < 500; ++i) unpaced.frame_drawn(0.1 * i);
  EXPECT_EQ(unpaced.step_speed(SpeedStep::Slower, 100.0).frames_per_second, 3840u);
  EXPECT_TRUE(unpaced.step_speed(SpeedStep::Initial, 101.0).unpaced());
  // A scripted run keeps its own.
  PageRhythm scripted(FrameSpeed{60}, PageRun::Scripted, 0.0);
  EXPECT_TRUE(scripted.step_speed(SpeedStep::Slower, 1.0).unpaced());
}

TEST(PageRhythm, ScriptedPollsNeverWaitForTheDisplay) {
  PageRhythm rhythm(FrameSpeed{60}, PageRun::Scripted, 0.0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(rhythm.key_poll_empty(0.01 * i), PageStep::Continue);
  EXPECT_EQ(rhythm.key_poll_empty(PageRhythm::slice_ms), PageStep::YieldBriefly);
}

}  // namespace
}  // namespace vtx
