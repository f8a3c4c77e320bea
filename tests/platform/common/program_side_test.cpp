// The program thread's services of a threaded host: key polls paced at the
// frame speed, a key, a stop request or a new speed ending a frame's wait
// at once, no wait right after a wait for a key, and the picture published
// before every wait.
#include "platform/common/program_side.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/common/system_clock.hpp"
#include "support/console_streams.hpp"

namespace vtx {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

class ProgramSideTest : public testing::Test {
 protected:
  explicit ProgramSideTest(std::uint32_t fps = 50) : speed_(FrameSpeed{fps}) {}

  // Runs f on another thread after a delay, while the test's thread polls.
  template <typename F>
  void later(std::chrono::milliseconds delay, F f) {
    helper_ = std::thread([delay, f] {
      std::this_thread::sleep_for(delay);
      f();
    });
  }
  void TearDown() override {
    if (helper_.joinable()) helper_.join();
  }
  static double seconds_since(Steady::time_point start) {
    return std::chrono::duration<double>(Steady::now() - start).count();
  }

  KeyBuffer keys_;
  PictureHandover handover_;
  SystemClock clock_;
  test::ConsoleStreams streams_;
  SpeedControl speed_;
  ProgramSide side_{keys_, handover_, clock_, streams_, speed_};
  std::thread helper_;
};

TEST_F(ProgramSideTest, KeyPollsComeAtTheFrameSpeed) {
  const auto start = Steady::now();
  for (int i = 0; i < 11; ++i) EXPECT_EQ(side_.key_state(), KeyState::Empty);
  // Ten frame times of 20 ms after the first poll, which does not wait.
  EXPECT_GE(seconds_since(start), 0.199);
}

// Redirected input read through the program's services: a key poll of the
// frame loop takes one byte a frame, but the line that the start prompt
// reads comes at once (at one frame a second, 200 bytes of it would
// otherwise take minutes).
TEST(ProgramSideInput, KeyPollBytesComeAtTheFrameSpeedAndLineBytesAtOnce) {
  class Bytes final : public PollableStreams {
   public:
    bool input_is_console() const override { return false; }
    bool output_is_console() const override { return true; }
    int read_input_byte() override { return 'a'; }
    ErrorCode write_output(std::string_view) override { return ErrorCode::None; }
    void write_error(std::string_view) override {}
    bool input_ready(int) override { return true; }
  };
  KeyBuffer keys;
  PictureHandover handover;
  SystemClock clock;
  Bytes streams;
  SpeedControl speed(FrameSpeed{10});
  ProgramSide side(keys, handover, clock, streams, speed);
  auto start = Steady::now();
  for (int i = 0; i < 200; ++i) ASSERT_EQ(side.read_line_byte(), 'a');
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - start).count(), 0.5);
  start = Steady::now();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(side.read_input_byte(), 'a');
  // At least two frame times of 100 ms after the first poll.
  EXPECT_GE(std::chrono::duration<double>(Steady::now() - start).count(), 0.199);
}

class ProgramSideSlow : public ProgramSideTest {
 protected:
  ProgramSideSlow() : ProgramSideTest(1) {}
};

TEST_F(ProgramSideSlow, AKeyEndsAFramesWaitAtOnce) {
  side_.key_state();  // the first frame begins
  later(100ms, [this] { keys_.push(KeyEvent{'a', 0x1E}); });
  const auto start = Steady::now();
  EXPECT_EQ(side_.key_state(), KeyState::Waiting);
  EXPECT_LT(seconds_since(start), 0.9);
}

TEST_F(ProgramSideSlow, AStopRequestEndsAFramesWaitAtOnce) {
  side_.key_state();
  later(100ms, [this] { keys_.request_stop(0); });
  const auto start = Steady::now();
  EXPECT_EQ(side_.key_state(), KeyState::Stopping);
  EXPECT_LT(seconds_since(start), 0.9);
}

TEST_F(ProgramSideSlow, ANewSpeedEndsAFramesWaitAtOnce) {
  side_.key_state();
  later(100ms, [this] {
    speed_.step(SpeedStep::Faster);  // 2 frames a second
    speed_.step(SpeedStep::Faster);  // 4
    keys_.wake();
  });
  const auto start = Steady::now();
  side_.key_state();
  // The new speed's schedule starts at once.
  EXPECT_LT(seconds_since(start), 0.9);
  const auto next = Steady::now();
  side_.key_state();
  EXPECT_GE(seconds_since(next), 0.249);
  EXPECT_LT(seconds_since(next), 0.9);
}

TEST_F(ProgramSideSlow, ThePollAfterAWaitForAKeyDoesNotWait) {
  side_.key_state();
  later(50ms, [this] { keys_.push(KeyEvent{'a', 0x1E}); });
  ASSERT_EQ(side_.wait_key(), (KeyEvent{'a', 0x1E}));
  const auto start = Steady::now();
  EXPECT_EQ(side_.key_state(), KeyState::Empty);
  EXPECT_LT(seconds_since(start), 0.5);
}

TEST_F(ProgramSideSlow, ThePictureIsPublishedBeforeAFramesWait) {
  auto pixels = std::make_unique<Picture>();
  handover_.attach(pixels->data());
  auto taken = std::make_unique<Picture>();
  ASSERT_TRUE(handover_.take(*taken));
  side_.key_state();
  (*pixels)[500] = 4;  // drawn in the frame
  // Not asked for by the presenter, yet there during the wait.
  bool seen = false;
  later(200ms, [&] {
    seen = handover_.take(*taken) && (*taken)[500] == 4;
    keys_.request_stop(0);
  });
  side_.key_state();
  helper_.join();
  EXPECT_TRUE(seen);
}

TEST(ProgramSideUnpaced, MaxNeverWaits) {
  KeyBuffer keys;
  PictureHandover handover;
  SystemClock clock;
  test::ConsoleStreams streams;
  SpeedControl speed(FrameSpeed{0});
  ProgramSide side(keys, handover, clock, streams, speed);
  const auto start = Steady::now();
  for (int i = 0; i < 100000; ++i) side.key_state();
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - start).count(), 1.0);
}

}  // namespace
}  // namespace vtx
