// The program thread's services of a threaded host: frame boundaries paced
// at the frame speed while key polls and reads never wait, a key, a stop
// request or a new speed ending a frame's wait at once, no wait right after
// a wait for a key, and the picture's changed rows published before every
// wait.
#include "platform/common/program_side.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "gfx/canvas.hpp"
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

TEST_F(ProgramSideTest, FrameBoundariesComeAtTheFrameSpeed) {
  const auto start = Steady::now();
  for (int i = 0; i < 11; ++i) side_.end_frame();
  // Ten frame times of 20 ms after the first boundary, which does not wait.
  EXPECT_GE(seconds_since(start), 0.199);
}

// Key polls and bytes of redirected input never wait for the schedule:
// only the frame boundary does (at one frame a second, 200 polls or bytes
// would otherwise take minutes).
TEST(ProgramSideInput, KeyPollsAndInputBytesNeverWaitForTheSchedule) {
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
  SpeedControl speed(FrameSpeed{1});
  ProgramSide side(keys, handover, clock, streams, speed);
  side.end_frame();
  const auto start = Steady::now();
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(side.read_input_byte(), 'a');
    ASSERT_EQ(side.key_state(), KeyState::Empty);
  }
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - start).count(), 0.5);
}

class ProgramSideSlow : public ProgramSideTest {
 protected:
  ProgramSideSlow() : ProgramSideTest(1) {}
};

TEST_F(ProgramSideSlow, AKeyEndsAFramesWaitAtOnce) {
  side_.end_frame();  // the first frame begins
  later(100ms, [this] { keys_.push(KeyEvent{'a', 0x1E}); });
  const auto start = Steady::now();
  side_.end_frame();
  EXPECT_LT(seconds_since(start), 0.9);
  EXPECT_EQ(side_.key_state(), KeyState::Waiting);
}

TEST_F(ProgramSideSlow, AStopRequestEndsAFramesWaitAtOnce) {
  side_.end_frame();
  later(100ms, [this] { keys_.request_stop(0); });
  const auto start = Steady::now();
  side_.end_frame();
  EXPECT_LT(seconds_since(start), 0.9);
  EXPECT_EQ(side_.key_state(), KeyState::Stopping);
}

TEST_F(ProgramSideSlow, ANewSpeedEndsAFramesWaitAtOnce) {
  side_.end_frame();
  later(100ms, [this] {
    speed_.step(SpeedStep::Faster);  // 2 frames a second
    speed_.step(SpeedStep::Faster);  // 4
    keys_.wake();
  });
  const auto start = Steady::now();
  side_.end_frame();
  // The new speed's schedule starts at once.
  EXPECT_LT(seconds_since(start), 0.9);
  const auto next = Steady::now();
  side_.end_frame();
  EXPECT_GE(seconds_since(next), 0.249);
  EXPECT_LT(seconds_since(next), 0.9);
}

TEST_F(ProgramSideSlow, TheFrameBoundaryAfterAWaitForAKeyDoesNotWait) {
  side_.end_frame();
  later(50ms, [this] { keys_.push(KeyEvent{'a', 0x1E}); });
  ASSERT_EQ(side_.wait_key(), (KeyEvent{'a', 0x1E}));
  const auto start = Steady::now();
  side_.end_frame();
  EXPECT_LT(seconds_since(start), 0.5);
}

TEST_F(ProgramSideSlow, ThePictureIsPublishedBeforeAFramesWait) {
  auto pixels = std::make_unique<Canvas>();
  handover_.attach(pixels->pixels.data(), &pixels->changed_rows());
  auto taken = std::make_unique<Picture>();
  ASSERT_EQ(handover_.take(*taken), ChangedRows::all(screen_height_px));
  side_.end_frame();
  pixels->plot_pixel(20, 7, 4);  // drawn in the frame
  // Not asked for by the presenter, yet there during the wait.
  ChangedRows seen;
  later(200ms, [&] {
    seen = handover_.take(*taken);
    keys_.request_stop(0);
  });
  side_.end_frame();
  helper_.join();
  EXPECT_EQ(seen, (ChangedRows{7, 8}));
  EXPECT_EQ((*taken)[pixel_offset(20, 7)], 4);
}

TEST_F(ProgramSideSlow, ThePictureIsPublishedBeforeAWaitForAKey) {
  auto pixels = std::make_unique<Canvas>();
  side_.show_graphics(pixels->pixels.data(), pixels->changed_rows());
  auto taken = std::make_unique<Picture>();
  handover_.take(*taken);
  pixels->fill_span(0, 200, 10, 6);
  ChangedRows seen;
  later(100ms, [&] {
    seen = handover_.take(*taken);
    keys_.push(KeyEvent{'a', 0x1E});
  });
  side_.wait_key();
  helper_.join();
  EXPECT_EQ(seen, (ChangedRows{200, 201}));
  EXPECT_EQ((*taken)[pixel_offset(9, 200)], 6);
}

// A prompt drawn again over itself changes no pixel: after a while its
// frame boundaries rest longer, yet a key still ends the rest at once.
TEST_F(ProgramSideTest, AStillPictureRestsLongerYetAKeyEndsTheRestAtOnce) {
  auto pixels = std::make_unique<Canvas>();
  side_.show_graphics(pixels->pixels.data(), pixels->changed_rows());
  for (int i = 0; i <= ProgramSide::rest_after_still_frames; ++i) {
    pixels->fill_span(0, 340, 50, 7);  // the same prompt again
    side_.end_frame();
  }
  auto start = Steady::now();
  for (int i = 0; i < 3; ++i) side_.end_frame();
  EXPECT_GE(seconds_since(start), 0.299);  // three rests, not three frames of 20 ms
  later(50ms, [this] { keys_.push(KeyEvent{'a', 0x1E}); });
  start = Steady::now();
  side_.end_frame();
  EXPECT_LT(seconds_since(start), 0.09);
  // A changed picture ends the rest.
  ASSERT_TRUE(keys_.wait_key());
  helper_.join();
  pixels->plot_pixel(1, 1, 3);
  side_.end_frame();
  side_.end_frame();
  start = Steady::now();
  side_.end_frame();
  EXPECT_LT(seconds_since(start), 0.09);
}

TEST(ProgramSideUnpaced, MaxNeverWaits) {
  KeyBuffer keys;
  PictureHandover handover;
  SystemClock clock;
  test::ConsoleStreams streams;
  SpeedControl speed(FrameSpeed{0});
  ProgramSide side(keys, handover, clock, streams, speed);
  const auto start = Steady::now();
  for (int i = 0; i < 100000; ++i) side.end_frame();
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - start).count(), 1.0);
}

}  // namespace
}  // namespace vtx
