// The program's main flow in turns on the host's thread: it runs until it
// waits, comes back when its wait is over or news comes (a key, a stop
// request), passes after a slice when it never waits, and what it throws
// comes out of the turn; a whole program runs and ends that way.
#include "platform/common/program_turns.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/variant_profile.hpp"
#include "platform/common/system_clock.hpp"
#include "platform/common/threaded_host.hpp"
#include "support/console_streams.hpp"
#include "support/picture_fixture.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;
using Steady = KeyBuffer::Steady;

TEST(ProgramTurns, AWaitGivesTheThreadBackUntilItsDeadlineOrAKey) {
  KeyBuffer keys;
  std::vector<int> steps;
  Steady::time_point deadline;
  ProgramTurns turns([&] {
    steps.push_back(1);
    deadline = Steady::now() + 40ms;
    keys.wait_until(deadline);
    steps.push_back(2);
    const std::optional<KeyEvent> key = keys.wait_key();
    steps.push_back(key ? key->character : -1);
  });
  keys.take_turns(&turns);

  turns.run_turn();
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_EQ(turns.next_turn(), deadline);
  // Resumed early, the program looks and gives the thread back again.
  turns.run_turn();
  EXPECT_EQ(steps, (std::vector<int>{1}));
  std::this_thread::sleep_until(deadline);
  turns.run_turn();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  // Waiting for a key: no turn is due until one comes.
  EXPECT_EQ(turns.next_turn(), Steady::time_point::max());
  ASSERT_TRUE(keys.push(KeyEvent{'k', 0x25}));
  EXPECT_LE(turns.next_turn(), Steady::now());
  turns.run_turn();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 'k'}));
  EXPECT_TRUE(turns.ended());
}

TEST(ProgramTurns, AStopRequestEndsAWaitForAKey) {
  KeyBuffer keys;
  bool stopped = false;
  ProgramTurns turns([&] { stopped = !keys.wait_key().has_value(); });
  keys.take_turns(&turns);
  turns.run_turn();
  EXPECT_FALSE(turns.ended());
  keys.request_stop(0);
  EXPECT_LE(turns.next_turn(), Steady::now());
  turns.run_turn();
  EXPECT_TRUE(turns.ended());
  EXPECT_TRUE(stopped);
}

TEST(ProgramTurns, AProgramThatNeverWaitsPassesAfterASlice) {
  KeyBuffer keys;
  int passes = 0;
  ProgramTurns turns([&] {
    while (!keys.stop_requested()) {
      keys.pass_turn();
      ++passes;
    }
  });
  keys.take_turns(&turns);
  const auto start = Steady::now();
  turns.run_turn();
  EXPECT_GE(Steady::now() - start, ProgramTurns::slice);
  EXPECT_FALSE(turns.ended());
  // Its next turn is due at once.
  EXPECT_LE(turns.next_turn(), Steady::now());
  const int after_one = passes;
  turns.run_turn();
  EXPECT_GT(passes, after_one);
  keys.request_stop(0);
  turns.run_turn();
  EXPECT_TRUE(turns.ended());
}

TEST(ProgramTurns, WhatTheProgramThrowsComesOutOfItsTurn) {
  KeyBuffer keys;
  ProgramTurns turns([&] {
    keys.wait_until(Steady::now() + 1ms);
    throw std::runtime_error("failed");
  });
  keys.take_turns(&turns);
  turns.run_turn();
  std::this_thread::sleep_for(2ms);
  EXPECT_THROW(turns.run_turn(), std::runtime_error);
  EXPECT_TRUE(turns.ended());
}

// A whole program in turns: vortenix-auto starts on Enter, draws its
// picture, and ends with status 0 when its host ends it.
TEST(ProgramTurns, AWholeProgramRunsInTurnsAndEndsWhenAskedTo) {
  test::SilentBell bell;
  SystemClock clock;
  test::ConsoleStreams streams;
  ThreadedHost host(clock, streams, bell, FrameSpeed{});
  host.start(vortenix_auto_profile(), nullptr, {}, ThreadedHost::ProgramRuns::InTurns);
  ASSERT_NE(host.turns(), nullptr);
  ASSERT_TRUE(host.keys().push(KeyEvent{'\r', 0x1C}));
  Picture picture{};
  const auto end = Steady::now() + 10s;
  int frames = 0;
  while (frames < 10 && Steady::now() < end) {
    std::this_thread::sleep_until(std::min(host.turns()->next_turn(), Steady::now() + 20ms));
    host.turns()->run_turn();
    host.handover().request();
    if (!host.handover().take(picture).empty()) ++frames;
  }
  EXPECT_EQ(frames, 10);
  // The frame loop draws the border in colour 1 around the picture.
  EXPECT_EQ(picture[pixel_offset(10, 200)] & 15, 1);
  EXPECT_FALSE(host.finished().load());
  EXPECT_EQ(host.join(), 0);
  EXPECT_TRUE(host.finished().load());
}

}  // namespace
}  // namespace vtx
