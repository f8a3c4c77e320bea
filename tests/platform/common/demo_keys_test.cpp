// Demo mode on the headless host with a scripted clock: the host answers
// the start prompt and, after the demo's pause on the program's clock, each
// pause prompt; as a screensaver the person's keys end nothing.
#include "platform/common/demo_keys.hpp"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.hpp"
#include "platform/script/run_script.hpp"
#include "run/run_program.hpp"

namespace vtx {
namespace {

struct DemoRun {
  int status = 0;
  std::uint64_t frames = 0;
  bool stopped_waiting = false;
};

// Runs profile in demo mode to frame `frames` (the clock goes on a
// hundredth at every reading); keys_before_start go into the buffer first.
DemoRun run_demo(const VariantProfile& profile, DemoSettings settings, std::uint64_t frames,
                 std::vector<KeyEvent> keys_before_start = {}) {
  HeadlessHost host;
  host.set_clock(TimeOfDay{23, 59, 58, 0}, 1);  // across midnight too
  host.set_empty_poll_limit(20000);
  for (const KeyEvent& key : keys_before_start) host.push_key(key);
  RunScript script;
  script.frames = frames;
  ScriptedFrames stop(script, host);
  DemoKeys demo(host, host, profile, settings, &stop);
  const Platform platform{host, demo, host, host, host};
  DemoRun run;
  run.status = run_program(profile, platform, &demo);
  run.frames = stop.frames_drawn();
  run.stopped_waiting = host.stopped_waiting();
  return run;
}

TEST(DemoKeys, PausesComeEveryPeriodOfThePausingProgramOnly) {
  EXPECT_FALSE(demo_frame_pauses(vortenix_profile(), 99));
  EXPECT_TRUE(demo_frame_pauses(vortenix_profile(), 100));
  EXPECT_TRUE(demo_frame_pauses(vortenix_profile(), 300));
  EXPECT_FALSE(demo_frame_pauses(vortenix_auto_profile(), 150));
  EXPECT_FALSE(demo_frame_pauses(vortenix_profile(), 0));
  // The frame counter starts again at 1 after 32766 frames.
  EXPECT_FALSE(demo_frame_pauses(vortenix_profile(), 32800));
  EXPECT_TRUE(demo_frame_pauses(vortenix_profile(), 32866));
}

TEST(DemoKeys, VortenixPassesItsPausesOnItsOwn) {
  const DemoRun run = run_demo(vortenix_profile(), {DemoMode::Demo, 300}, 300);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.frames, 300u);
  EXPECT_FALSE(run.stopped_waiting);
}

TEST(DemoKeys, ThePauseKeyWaitsForTheDemoPauseOnTheClock) {
  // A pause longer than the polls the host allows before it counts the run
  // as stuck: the key does not come at once, so the first pause is where
  // the run stops.
  const DemoRun run = run_demo(vortenix_profile(), {DemoMode::Demo, 30000}, 300);
  EXPECT_TRUE(run.stopped_waiting);
  EXPECT_EQ(run.frames, 99u);
}

TEST(DemoKeys, APersonsKeyEndsADemoButNotAScreensaver) {
  const std::vector<KeyEvent> x{KeyEvent{'x', 0x2D}};
  const DemoRun demo = run_demo(vortenix_auto_profile(), {DemoMode::Demo, 300}, 200, x);
  EXPECT_EQ(demo.status, 0);
  EXPECT_EQ(demo.frames, 0u);
  const DemoRun saver = run_demo(vortenix_auto_profile(), {DemoMode::Screensaver, 300}, 200, x);
  EXPECT_EQ(saver.status, 0);
  EXPECT_EQ(saver.frames, 200u);
}

}  // namespace
}  // namespace vtx
